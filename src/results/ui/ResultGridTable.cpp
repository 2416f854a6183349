/*
 * Answers the wxGrid's questions about size, cell text, labels and colours straight from the
 * referenced ResultGridModel, so no cell is stored in the grid. A cell longer than ShownCellPart
 * allows is cut and ends in kCellEllipsis. Coloured cells share one read-only attribute per
 * colour, cached in attrs_ and released in the destructor.
 */
#include "results/ui/ResultGridTable.h"

#include <limits>

#include "base/ui/WxText.h"
#include "results/ShownCellText.h"

namespace vantrel {

namespace {

// wxGrid counts rows and columns in int, so larger model counts are capped at INT_MAX instead of
// wrapping negative.
int ClampToInt(std::size_t n) {
    return n > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                          : static_cast<int>(n);
}

}  // namespace

ResultGridTable::ResultGridTable(const ResultGridModel& model) : model_(model) {}

ResultGridTable::~ResultGridTable() {
    // Each cached attribute holds the one reference it was created with; this drops it.
    for (auto& [key, attr] : attrs_) attr->DecRef();
}

int ResultGridTable::GetNumberRows() { return ClampToInt(model_.RowCount()); }

int ResultGridTable::GetNumberCols() { return ClampToInt(model_.ShownColumnCount()); }

// The grid may ask for a cell between a change of the model and the notice of it.
bool ResultGridTable::Inside(int row, int col) const {
    return row >= 0 && col >= 0 && static_cast<std::size_t>(row) < model_.RowCount() &&
           static_cast<std::size_t>(col) < model_.ShownColumnCount();
}

bool ResultGridTable::IsEmptyCell(int row, int col) { return !Inside(row, col) || model_.Cell(row, col).empty(); }

wxString ResultGridTable::GetValue(int row, int col) {
    if (!Inside(row, col)) return wxString();
    const std::string_view cell = model_.Cell(row, col);
    const std::string_view shown = ShownCellPart(cell);
    // The whole cell fits, so it is converted directly, without building a copy.
    if (shown.size() == cell.size()) return ToWx(cell);
    std::string cut(shown);
    cut += kCellEllipsis;
    return ToWx(cut);
}

wxString ResultGridTable::GetColLabelValue(int col) {
    if (col < 0 || static_cast<std::size_t>(col) >= model_.ShownColumnCount()) return wxString();
    return ToWx(model_.ColumnLabel(col));
}

// Row labels count from 1: row 0 shows "1".
wxString ResultGridTable::GetRowLabelValue(int row) { return wxString::Format("%d", row + 1); }

wxGridCellAttr* ResultGridTable::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) {
    // nullptr leaves the cell at the grid's default look; `kind` is not consulted.
    if (!Inside(row, col)) return nullptr;
    const std::optional<GridColour> colour = model_.CellColour(row, col);
    if (!colour) return nullptr;
    // Packs the colour into 24 bits as the cache key, e.g. (255, 128, 0) gives 0xFF8000.
    const std::uint32_t key = (std::uint32_t{colour->red} << 16) | (std::uint32_t{colour->green} << 8) | colour->blue;
    wxGridCellAttr*& attr = attrs_[key];
    if (!attr) {
        attr = new wxGridCellAttr;
        attr->SetBackgroundColour(wxColour(colour->red, colour->green, colour->blue));
        attr->SetReadOnly();
    }
    // The grid releases each attribute it receives, so the caller gets its own reference while the
    // cache keeps one.
    attr->IncRef();
    return attr;
}

}  // namespace vantrel
