// The result grid model and the texts of its copy commands: every line of a file's results
// becomes one row of exactly the cells the splitter gives, and "Copy All" and "Copy Selected
// Rows" read back, with a strict CSV reader, into the grid's cells, one per column.
//
// Input: one flag byte, then files' result lines (lines end at line feeds; an empty line ends a
// file, whose first line is its header).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "results/ClipboardText.h"
#include "results/ResultGridModel.h"
#include "results/ShownCellText.h"
#include "GridInput.h"

using namespace vantrel;
using namespace vantrel::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    ResultGridModel model;
    const FilledGrid filled = FillGrid(model, rest, flags & 1);
    const auto& expected = filled.cells;
    const auto& titles = filled.titles;
    if (flags & 2) model.FinishSearch();

    Check(model.RowCount() == expected.size(), "the grid has another number of rows");
    std::size_t widest = ResultGridModel::kDefaultColumnCount;
    for (std::size_t r = 0; r < expected.size(); ++r) {
        Check(model.IsTitleRow(r) == titles[r], "a row has the wrong kind");
        Check(model.CellCount(r) == expected[r].size(), "a row has another number of cells");
        widest = std::max(widest, expected[r].size());
        // Cells of hit rows may have been converted from the system character set.
        if (titles[r] || !(flags & 1))
            for (std::size_t c = 0; c < expected[r].size(); ++c)
                Check(model.Cell(r, c) == expected[r][c], "a cell holds other bytes");
        for (std::size_t c = 0; c < model.CellCount(r); ++c) {
            const std::string_view cell = model.Cell(r, c);
            const std::string_view shown = ShownCellPart(cell);
            Check(cell.substr(0, shown.size()) == shown && shown.size() <= kShownCellBytes,
                  "the shown part is not the start of the cell");
        }
    }
    Check(model.ColumnCount() == widest, "the grid is not as wide as its widest row");
    Check(model.ShownColumnCount() == std::min(widest, ResultGridModel::kMaxShownColumns),
          "the grid shows another number of columns");

    // A row end after the last row would read as one more, empty row: there is none.
    const std::string allText = AllRowsAsCsv(model);
    Check(allText.size() < 2 || allText.substr(allText.size() - 2) != "\r\n", "Copy All ends in a row end");
    std::vector<std::vector<std::string>> all;
    Check(ReadQuotedCsv(allText, "\r\n", all), "Copy All is not quoted CSV");
    Check(all.size() == model.RowCount(), "Copy All has another number of rows");
    for (std::size_t r = 0; r < model.RowCount(); ++r)
        Check(all[r] == RowCells(model, r, CopyWidth(model, r)), "Copy All does not read back into the cells");

    // A selection in any order, with repeats and rows past the end.
    std::vector<std::size_t> chosen;
    std::set<std::size_t> wanted;
    for (std::size_t i = 1; i < size && i < 12; ++i) {
        chosen.push_back(data[i] % (model.RowCount() + 2));
        if (chosen.back() < model.RowCount()) wanted.insert(chosen.back());
    }
    std::vector<std::vector<std::string>> selected;
    Check(ReadQuotedCsv(RowsAsCsv(model, chosen), "\r\n", selected) && selected.size() == wanted.size(),
          "Copy Selected Rows has other rows");
    std::size_t k = 0;
    for (std::size_t r : wanted)
        Check(selected[k++] == RowCells(model, r, CopyWidth(model, r)), "a selected row does not read back");

    const std::optional<std::size_t> current =
        flags & 4 ? std::nullopt : std::optional<std::size_t>(flags % (model.RowCount() + 1));
    const RowWithTitlesCopy copy = CurrentRowWithTitles(model, current);
    if (copy.outcome == RowWithTitlesCopy::Outcome::Text)
        Check(current && *current < model.RowCount() && !model.IsTitleRow(*current),
              "a row with titles was copied from no hit row");
    return 0;
}
