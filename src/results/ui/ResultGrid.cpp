#include "results/ui/ResultGrid.h"

#include <dlfcn.h>
#include <glib-object.h>
#include <wx/menu.h>

#include <algorithm>

#include "base/QtfEscape.h"
#include "base/SystemCharset.h"
#include "results/ClipboardText.h"
#include "results/ui/ClipboardBytes.h"
#include "results/ui/ResultGridTable.h"

namespace vantrel {

namespace {

// GTK's overlay scroll bars show only while the pointer moves over the grid; real ones stay in
// sight, so a user sees at once that hits lie below or fields to the right of the visible part.
// The functions come from the GTK that wxWidgets has loaded, so building needs no GTK headers.
void KeepScrollBarsInSight(wxWindow* window) {
    using GetType = GType (*)();
    using SetOverlay = void (*)(void*, int);
    auto scrolledType = reinterpret_cast<GetType>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_type"));
    auto setOverlay = reinterpret_cast<SetOverlay>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_set_overlay_scrolling"));
    void* widget = window->GetHandle();
    if (!scrolledType || !setOverlay || !widget) return;
    if (!G_TYPE_CHECK_INSTANCE_TYPE(widget, scrolledType())) return;
    setOverlay(widget, 0);
}

}  // namespace

ResultGrid::ResultGrid(wxWindow* parent, wxWindowID id)
    : wxGrid(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_SUNKEN) {
    table_ = new ResultGridTable(model_);
    SetTable(table_, true, wxGridSelectRows);
    shownRows_ = GetNumberRows();
    shownCols_ = GetNumberCols();
    ApplyWidths();
    ApplyOptions();
    KeepScrollBarsInSight(this);

    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &ResultGrid::OnCellLeftClick, this);
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &ResultGrid::OnCellLeftDoubleClick, this);
    Bind(wxEVT_GRID_SELECT_CELL, &ResultGrid::OnSelectCell, this);
    // Headers neither sort nor select.
    Bind(wxEVT_GRID_LABEL_LEFT_CLICK, [](wxGridEvent&) {});
    Bind(wxEVT_GRID_LABEL_LEFT_DCLICK, [](wxGridEvent&) {});
    Bind(wxEVT_KEY_DOWN, &ResultGrid::OnKeyDown, this);
    GetGridWindow()->Bind(wxEVT_MOTION, &ResultGrid::OnGridMouse, this);
    GetGridWindow()->Bind(wxEVT_RIGHT_DOWN, &ResultGrid::OnGridMouse, this);
}

ResultGrid::~ResultGrid() {
    // The table reads the model, which goes before wxGrid's destructor would delete the table.
    SetTable(nullptr);
}

void ResultGrid::ApplyOptions() {
    SetSelectionMode(wxGridSelectRows);
    EnableEditing(false);
    DisableDragRowSize();
    DisableDragGridSize();
    EnableDragColMove(false);
    SetRowLabelSize(0);
    ShowScrollbars(wxSHOW_SB_ALWAYS, wxSHOW_SB_ALWAYS);
    SetCellHighlightPenWidth(1);
}

void ResultGrid::SetWidthScale(std::function<int(int)> scale) {
    widthScale_ = std::move(scale);
    ApplyWidths();
}

int ResultGrid::PixelWidth(int units) const { return widthScale_ ? widthScale_(units) : units; }

// Added columns take the grid's default width as they are appended, in one step however many
// there are: sizing them one by one costs the grid a pass over every column each time.
void ResultGrid::ApplyWidths() {
    BeginBatch();
    SetDefaultColSize(PixelWidth(ResultGridModel::kAddedColumnWidth), true);
    for (int c = 0; c < GetNumberCols(); ++c)
        if (model_.ColumnWidth(c) != ResultGridModel::kAddedColumnWidth) SetColSize(c, PixelWidth(model_.ColumnWidth(c)));
    EndBatch();
}

void ResultGrid::SyncWithModel() {
    const int rows = table_->GetNumberRows();
    const int cols = table_->GetNumberCols();
    if (rows < shownRows_) {
        wxGridTableMessage msg(table_, wxGRIDTABLE_NOTIFY_ROWS_DELETED, rows, shownRows_ - rows);
        ProcessTableMessage(msg);
    } else if (rows > shownRows_) {
        wxGridTableMessage msg(table_, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, rows - shownRows_);
        ProcessTableMessage(msg);
    }
    if (cols < shownCols_) {
        wxGridTableMessage msg(table_, wxGRIDTABLE_NOTIFY_COLS_DELETED, cols, shownCols_ - cols);
        ProcessTableMessage(msg);
    } else if (cols > shownCols_) {
        wxGridTableMessage msg(table_, wxGRIDTABLE_NOTIFY_COLS_APPENDED, cols - shownCols_);
        ProcessTableMessage(msg);
    }
    shownRows_ = rows;
    shownCols_ = cols;
    // Labels and colours are read from the model whenever they are drawn.
    if (!GetBatchCount()) {
        GetGridColLabelWindow()->Refresh();
        ForceRefresh();
    }
}

void ResultGrid::Reset() {
    BeginBatch();
    ClearSelection();
    model_.Reset();
    SyncWithModel();
    ApplyWidths();
    ApplyOptions();
    anchorRow_ = -1;
    cursorChosen_ = false;
    // Back to columns A to D: the grid keeps its sideways scroll position otherwise, and the
    // next results would open on empty columns far to the right.
    Scroll(0, 0);
    EndBatch();
}

std::size_t ResultGrid::AddResultLines(const std::vector<std::string>& lines, bool usesystemcharset,
                                       const std::function<void()>& between) {
    const std::size_t added = model_.AddResultLines(lines, usesystemcharset, between);
    if (added) SyncWithModel();
    return added;
}

void ResultGrid::FinishSearch() {
    model_.FinishSearch();
    SyncWithModel();
    if (model_.ColumnsCut() && messages_)
        messages_->Warning("[* Some rows have more fields than the grid shows.] &The grid shows their first " +
                           std::to_string(ResultGridModel::kMaxShownColumns) +
                           " columns; copies and exports keep every field.");
}

void ResultGrid::SetColumnLetters() {
    model_.SetColumnLetters();
    SyncWithModel();
}

std::optional<std::size_t> ResultGrid::CurrentRow() const {
    const int row = GetGridCursorRow();
    if (row < 0 || row >= GetNumberRows()) return std::nullopt;
    return static_cast<std::size_t>(row);
}

std::vector<std::size_t> ResultGrid::RowsToCopy() const {
    std::vector<std::size_t> rows;
    const int count = GetNumberRows();
    for (const wxGridBlockCoords& block : GetSelectedRowBlocks())
        for (int r = std::max(0, block.GetTopRow()); r <= block.GetBottomRow() && r < count; ++r)
            rows.push_back(static_cast<std::size_t>(r));
    // The grid puts its cursor on the first row by itself; only a row the user went to counts.
    if (auto current = CurrentRow(); current && cursorChosen_) rows.push_back(*current);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void ResultGrid::PutOnClipboard(const std::string& text) {
    ClipboardEncoding encoding = ClipboardEncoding::Utf8;
    std::string bytes;
    std::string error;
    if (systemCharset_ && systemCharset_() && !SystemCharsetIsUtf8()) {
        bytes = ToSystemCharset(text, &error);
        // Text that is not valid UTF-8 cannot be converted; it goes on the clipboard as it is.
        if (error.empty()) encoding = ClipboardEncoding::Locale;
    } else {
        bytes = text;
    }
    if (!PutClipboardText(bytes, encoding) && messages_) messages_->Warning("Unable to open the clipboard");
}

void ResultGrid::CopySelectedRows() {
    // With no row chosen there is nothing to copy: the clipboard keeps what the user put there,
    // and the program does not even take it.
    const std::vector<std::size_t> rows = RowsToCopy();
    if (rows.empty()) return;
    PutOnClipboard(RowsAsCsv(model_, rows));
}

void ResultGrid::CopyAllRows() { PutOnClipboard(AllRowsAsCsv(model_)); }

void ResultGrid::CopyCurrentRowWithTitles() {
    const RowWithTitlesCopy copy = CurrentRowWithTitles(model_, CurrentRow());
    switch (copy.outcome) {
        case RowWithTitlesCopy::Outcome::NoData:
            if (messages_) messages_->Information("No Data");
            break;
        case RowWithTitlesCopy::Outcome::TitleRow:
            break;
        case RowWithTitlesCopy::Outcome::Text:
            PutOnClipboard(copy.text);
            break;
    }
}

void ResultGrid::OpenSourceFile() {
    const std::optional<std::string> path = SourceFileOfRow(model_, CurrentRow());
    if (!path) return;
    std::string error;
    if (!launcher_->Open(*path, error) && messages_)
        messages_->Warning("Unable to open [* " + QtfEscape(*path) + "]&" + QtfEscape(error));
}

void ResultGrid::AppendCopyEntries(wxMenu& menu) {
    struct Entry {
        const char* label;
        void (ResultGrid::*copy)();
    };
    const Entry entries[] = {
        {"Copy Current Row (with titles)", &ResultGrid::CopyCurrentRowWithTitles},
        {"Copy Selected Rows", &ResultGrid::CopySelectedRows},
        {"Copy All", &ResultGrid::CopyAllRows},
    };
    for (const Entry& e : entries) {
        wxMenuItem* item = menu.Append(wxID_ANY, e.label);
        auto copy = e.copy;
        menu.Bind(wxEVT_MENU, [this, copy](wxCommandEvent&) { (this->*copy)(); }, item->GetId());
    }
}

void ResultGrid::ShowContextMenu(const wxPoint& position) {
    const wxGridCellCoords cell = XYToCell(CalcUnscrolledPosition(position));
    if (cell.GetRow() >= 0 && cell.GetRow() < GetNumberRows()) {
        // The copies act on the row clicked; a right click inside a selection keeps it.
        const bool inSelection = IsInSelection(cell.GetRow(), 0);
        if (!inSelection) ClearSelection();
        SetGridCursor(cell.GetRow(), std::max(0, cell.GetCol()));
        cursorChosen_ = true;
        if (!inSelection) SelectRow(cell.GetRow());
    }
    wxMenu menu;
    if (menuBuilder_)
        menuBuilder_(menu);
    else
        AppendCopyEntries(menu);
    if (menuPresenter_)
        menuPresenter_(menu);
    else
        GetGridWindow()->PopupMenu(&menu, position);
}

void ResultGrid::OnGridMouse(wxMouseEvent& event) {
    if (event.GetEventType() == wxEVT_RIGHT_DOWN) {
        GetGridWindow()->SetFocus();
        ShowContextMenu(event.GetPosition());
        return;
    }
    // A drag with the left button would select a run of rows; only the keyboard does that here.
    if (event.Dragging() && event.LeftIsDown()) return;
    event.Skip();
}

void ResultGrid::OnCellLeftClick(wxGridEvent& event) {
    const int row = event.GetRow();
    if (row < 0 || row >= GetNumberRows()) return;
    // A click, with or without Ctrl or Shift, makes the clicked row the only one.
    extending_ = false;
    ClearSelection();
    SetGridCursor(row, std::max(0, event.GetCol()));
    cursorChosen_ = true;
    SelectRow(row);
    anchorRow_ = row;
    MakeCellVisible(row, std::max(0, event.GetCol()));
    GetGridWindow()->SetFocus();
}

void ResultGrid::OnCellLeftDoubleClick(wxGridEvent& event) {
    if (event.ShiftDown() || event.ControlDown()) return;
    const int row = event.GetRow();
    if (row < 0 || row >= GetNumberRows()) return;
    if (row != GetGridCursorRow()) SetGridCursor(row, std::max(0, event.GetCol()));
    cursorChosen_ = true;
    if (doubleClick_)
        doubleClick_();
    else
        OpenSourceFile();
}

void ResultGrid::OnSelectCell(wxGridEvent& event) {
    if (!extending_) anchorRow_ = event.GetRow();
    event.Skip();
}

void ResultGrid::SelectCursorRowAfterKey(int rowBefore) {
    const std::optional<std::size_t> row = CurrentRow();
    if (!row || static_cast<int>(*row) == rowBefore) return;
    cursorChosen_ = true;
    const int r = static_cast<int>(*row);
    if (IsInSelection(r, 0)) return;
    ClearSelection();
    SelectRow(r);
}

void ResultGrid::MoveSelecting(int row) {
    const int rows = GetNumberRows();
    if (rows == 0) return;
    row = std::clamp(row, 0, rows - 1);
    const int current = CurrentRow() ? GetGridCursorRow() : 0;
    if (anchorRow_ < 0 || anchorRow_ >= rows) anchorRow_ = current;
    const int col = std::max(0, GetGridCursorCol());
    extending_ = true;
    SetGridCursor(row, col);
    extending_ = false;
    cursorChosen_ = true;
    MakeCellVisible(row, col);
    ClearSelection();
    SelectBlock(std::min(anchorRow_, row), 0, std::max(anchorRow_, row), std::max(0, GetNumberCols() - 1));
}

void ResultGrid::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (event.GetModifiers() == wxMOD_CONTROL && (key == 'C' || key == WXK_INSERT)) {
        CopySelectedRows();
        return;
    }
    if (event.GetModifiers() == wxMOD_SHIFT) {
        const int current = CurrentRow() ? GetGridCursorRow() : 0;
        const int page = std::max(1, GetGridWindow()->GetClientSize().y / std::max(1, GetDefaultRowSize()) - 1);
        switch (key) {
            case WXK_UP: case WXK_NUMPAD_UP: MoveSelecting(current - 1); return;
            case WXK_DOWN: case WXK_NUMPAD_DOWN: MoveSelecting(current + 1); return;
            case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: MoveSelecting(current - page); return;
            case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: MoveSelecting(current + page); return;
            case WXK_HOME: case WXK_NUMPAD_HOME: MoveSelecting(0); return;
            case WXK_END: case WXK_NUMPAD_END: MoveSelecting(GetNumberRows() - 1); return;
            default: break;
        }
    }
    // The grid itself moves only a frame around one cell; the whole row goes with the cursor,
    // as it does after a click. Only a key that moved the cursor does this: the grid also puts
    // its cursor on the first row of its own accord, and that must not look like a selection.
    const int rowBefore = CurrentRow() ? GetGridCursorRow() : -1;
    CallAfter([this, rowBefore] { SelectCursorRowAfterKey(rowBefore); });
    event.Skip();
}

}  // namespace vantrel
