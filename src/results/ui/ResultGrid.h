#pragma once
// The result grid widget: a wxGrid over a ResultGridModel, with whole-row selection, its copy
// commands, its context menu and the double click that opens a row's source file.
//
//   auto* grid = new ResultGrid(parent);
//   grid->SetMessageSink(&messages);                       // "No Data", launch failures
//   grid->SetSystemCharsetSetting([this] { return usesystemcharset; });
//   grid->SetMenuBuilder([this](wxMenu& m) { GridMenu(m); });   // else AppendCopyEntries
//   grid->SetDoubleClickHandler([this] { OpenSourceFile(); });  // else its own OpenSourceFile
//   grid->Reset();                                         // default columns, letters, options
//   grid->BeginBatch(); grid->AddResultLines(resultlines, usesystemcharset); ...
//   grid->FinishSearch(); grid->EndBatch();
#include <wx/grid.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/MessageSink.h"
#include "results/ResultGridModel.h"
#include "results/SourceFile.h"

class wxMenu;

namespace vantrel {

class ResultGridTable;

class ResultGrid : public wxGrid {
public:
    explicit ResultGrid(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~ResultGrid() override;

    ResultGridModel& Model() { return model_; }
    const ResultGridModel& Model() const { return model_; }

    // ---- Wiring by the window.
    void SetMessageSink(MessageSink* sink) { messages_ = sink; }
    void SetSystemCharsetSetting(std::function<bool()> setting) { systemCharset_ = std::move(setting); }
    // Widths of the model are layout units; this turns them into pixels (the window's zoom).
    void SetWidthScale(std::function<int(int)> scale);
    // Not owned; nullptr restores the desktop launcher.
    void SetLauncher(FileLauncher* launcher) { launcher_ = launcher ? launcher : &desktop_; }
    // Fills the context menu; the default puts the three copy entries in it.
    void SetMenuBuilder(std::function<void(wxMenu&)> builder) { menuBuilder_ = std::move(builder); }
    // What a double click on a row does once the cursor is on it (Shift and Ctrl held do
    // nothing); the default opens the row's source file.
    void SetDoubleClickHandler(std::function<void()> handler) { doubleClick_ = std::move(handler); }
    // Shows the filled context menu; the default pops it up at the mouse. Tests choose an entry.
    void SetMenuPresenter(std::function<void(wxMenu&)> presenter) { menuPresenter_ = std::move(presenter); }

    // ---- What the window and the search do with it.
    // The default state: no rows, nine lettered columns at their widths, no colours.
    void Reset();
    // One file's header and result lines (see ResultGridModel::AddResultLines); `between` runs
    // every few thousand lines, for the window to process events.
    std::size_t AddResultLines(const std::vector<std::string>& lines, bool usesystemcharset,
                               const std::function<void()>& between = {});
    // Letters on every column and the finished colours of columns A and B; a warning when some
    // row is wider than the columns the grid shows.
    void FinishSearch();
    void SetColumnLetters();
    // Tells the widget what changed in the model (rows, columns, widths of new columns).
    void SyncWithModel();

    // The row holding the cursor, if any.
    std::optional<std::size_t> CurrentRow() const;
    // The rows a "Copy Selected Rows" takes: the selected rows and the current row, in order;
    // none until the user has clicked a row or moved to one.
    std::vector<std::size_t> RowsToCopy() const;

    // Leaves the clipboard alone when RowsToCopy() is empty.
    void CopySelectedRows();
    void CopyAllRows();
    void CopyCurrentRowWithTitles();
    // Opens the current row's source file with the desktop's default handler.
    void OpenSourceFile();

    // The three copy entries, in their order, bound to the copies of this grid.
    void AppendCopyEntries(wxMenu& menu);
    // Builds the context menu for the row under `position` (grid window coordinates) and shows it.
    void ShowContextMenu(const wxPoint& position);

private:
    void ApplyOptions();
    void ApplyWidths();
    int PixelWidth(int units) const;
    void PutOnClipboard(const std::string& text);
    void OnCellLeftClick(wxGridEvent& event);
    void OnCellLeftDoubleClick(wxGridEvent& event);
    void OnSelectCell(wxGridEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnGridMouse(wxMouseEvent& event);
    void MoveSelecting(int row);
    void SelectCursorRowAfterKey(int rowBefore);

    ResultGridModel model_;
    ResultGridTable* table_ = nullptr;  // owned by wxGrid
    int shownRows_ = 0;
    int shownCols_ = 0;
    int anchorRow_ = -1;      // where a keyboard selection starts: the row last clicked
    bool extending_ = false;  // the cursor moves as part of a keyboard selection
    bool cursorChosen_ = false;  // the user put the cursor on a row since the last reset
    MessageSink* messages_ = nullptr;
    std::function<bool()> systemCharset_;
    std::function<int(int)> widthScale_;
    DesktopFileLauncher desktop_;
    FileLauncher* launcher_ = &desktop_;
    std::function<void(wxMenu&)> menuBuilder_;
    std::function<void(wxMenu&)> menuPresenter_;
    std::function<void()> doubleClick_;
};

}  // namespace vantrel
