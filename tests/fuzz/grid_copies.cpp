// The result grid model and the texts of its copy commands: every line of a file's results
// becomes one row of exactly the cells the splitter gives, and "Copy All" and "Copy Selected
// Rows" read back, with a strict CSV reader, into the grid's cells, one per column.
//
// Input: one flag byte, then files' result lines (lines end at line feeds; an empty line ends a
// file, whose first line is its header).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "csv/SplitCsv.h"
#include "results/ClipboardText.h"
#include "results/ResultGridModel.h"
#include "results/ShownCellText.h"
#include "FuzzCheck.h"

using namespace vantrel;
using vantrel::fuzzing::Check;

namespace {

// Reads text made of rows joined by CR LF, each of cells joined by ",", each cell between quotes
// with inner quotes doubled; nullopt when the text is not exactly that.
std::optional<std::vector<std::vector<std::string>>> ReadStrictCsv(std::string_view text) {
    std::vector<std::vector<std::string>> rows(1);
    std::size_t i = 0;
    if (text.empty()) return std::vector<std::vector<std::string>>{};
    for (;;) {
        if (i >= text.size() || text[i] != '"') return std::nullopt;
        std::string cell;
        for (++i;; ++i) {
            if (i >= text.size()) return std::nullopt;
            if (text[i] != '"') {
                cell.push_back(text[i]);
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                cell.push_back('"');
                ++i;
            } else {
                ++i;
                break;
            }
        }
        rows.back().push_back(cell);
        if (i == text.size()) return rows;
        if (text[i] == ',') {
            ++i;
        } else if (text.substr(i, 2) == "\r\n") {
            i += 2;
            rows.emplace_back();
        } else {
            return std::nullopt;
        }
    }
}

// The row as a copy must give it: one cell per grid column.
std::vector<std::string> Padded(const ResultGridModel& m, std::size_t row) {
    std::vector<std::string> cells;
    for (std::size_t c = 0; c < m.ColumnCount(); ++c) cells.emplace_back(m.Cell(row, c));
    return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    ResultGridModel model;
    std::vector<std::vector<std::string>> expected;  // cells of each row
    std::vector<bool> titles;
    std::vector<std::string> file;
    auto flush = [&] {
        const std::size_t added = model.AddResultLines(file, flags & 1);
        Check(added == (file.size() < 2 ? 0 : file.size()), "AddResultLines added another number of rows");
        if (added)
            for (std::size_t i = 0; i < file.size(); ++i) {
                expected.push_back(SplitCsv(file[i], ','));
                titles.push_back(i == 0);
            }
        file.clear();
    };
    for (;;) {
        const std::size_t lf = rest.find('\n');
        const std::string_view line = rest.substr(0, lf);
        if (line.empty()) flush();
        else file.emplace_back(line);
        if (lf == std::string_view::npos) break;
        rest.remove_prefix(lf + 1);
    }
    flush();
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

    const auto all = ReadStrictCsv(AllRowsAsCsv(model));
    Check(all.has_value(), "Copy All is not quoted CSV");
    Check(all->size() == model.RowCount(), "Copy All has another number of rows");
    for (std::size_t r = 0; r < model.RowCount(); ++r)
        Check((*all)[r] == Padded(model, r), "Copy All does not read back into the cells");

    // A selection in any order, with repeats and rows past the end.
    std::vector<std::size_t> chosen;
    std::set<std::size_t> wanted;
    for (std::size_t i = 1; i < size && i < 12; ++i) {
        chosen.push_back(data[i] % (model.RowCount() + 2));
        if (chosen.back() < model.RowCount()) wanted.insert(chosen.back());
    }
    const auto selected = ReadStrictCsv(RowsAsCsv(model, chosen));
    Check(selected.has_value() && selected->size() == wanted.size(), "Copy Selected Rows has other rows");
    std::size_t k = 0;
    for (std::size_t r : wanted) Check((*selected)[k++] == Padded(model, r), "a selected row does not read back");

    const std::optional<std::size_t> current =
        flags & 4 ? std::nullopt : std::optional<std::size_t>(flags % (model.RowCount() + 1));
    const RowWithTitlesCopy copy = CurrentRowWithTitles(model, current);
    if (copy.outcome == RowWithTitlesCopy::Outcome::Text)
        Check(current && *current < model.RowCount() && !model.IsTitleRow(*current),
              "a row with titles was copied from no hit row");
    return 0;
}
