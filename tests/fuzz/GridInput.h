#pragma once
// A result grid filled from fuzz input the way a search fills it: lines end at line feeds, an
// empty line ends a file's result lines, and a file's first line is its header line.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "csv/SplitCsv.h"
#include "results/ResultGridModel.h"

namespace vantrel::fuzzing {

struct FilledGrid {
    std::vector<std::vector<std::string>> cells;  // of each row, as the splitter gives them
    std::vector<bool> titles;                     // whether each row is a title row
};

inline FilledGrid FillGrid(ResultGridModel& model, std::string_view input, bool usesystemcharset) {
    FilledGrid filled;
    std::vector<std::string> file;
    auto flush = [&] {
        const std::size_t added = model.AddResultLines(file, usesystemcharset);
        Check(added == (file.size() < 2 ? 0 : file.size()), "AddResultLines added another number of rows");
        if (added)
            for (std::size_t i = 0; i < file.size(); ++i) {
                filled.cells.push_back(SplitCsv(file[i], ','));
                filled.titles.push_back(i == 0);
            }
        file.clear();
    };
    for (;;) {
        const std::size_t lf = input.find('\n');
        const std::string_view line = input.substr(0, lf);
        if (line.empty()) flush();
        else file.emplace_back(line);
        if (lf == std::string_view::npos) break;
        input.remove_prefix(lf + 1);
    }
    flush();
    return filled;
}

// Reads text made of rows parted by `rowEnd`, each of cells parted by ",", each cell between
// quotes with inner quotes doubled (line ends inside cells are data); false when the text is not
// exactly that. An empty text has no rows.
inline bool ReadQuotedCsv(std::string_view text, std::string_view rowEnd, std::vector<std::vector<std::string>>& rows) {
    rows.clear();
    if (text.empty()) return true;
    rows.emplace_back();
    std::size_t i = 0;
    for (;;) {
        if (i >= text.size() || text[i] != '"') return false;
        std::string cell;
        for (++i;; ++i) {
            if (i >= text.size()) return false;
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
        if (i == text.size()) return true;
        if (text[i] == ',') {
            ++i;
        } else if (text.substr(i, rowEnd.size()) == rowEnd) {
            i += rowEnd.size();
            if (i == text.size()) return true;  // a last row end
            rows.emplace_back();
        } else {
            return false;
        }
    }
}

// The cells of a row from column 0 up to `width`, empty past the row's last cell.
// The width a copy gives a row: one cell per shown column, and every cell of a row wider than
// the grid shows.
inline std::size_t CopyWidth(const ResultGridModel& model, std::size_t row) {
    return std::max(model.ShownColumnCount(), model.CellCount(row));
}

inline std::vector<std::string> RowCells(const ResultGridModel& model, std::size_t row, std::size_t width) {
    std::vector<std::string> cells;
    for (std::size_t c = 0; c < width; ++c) cells.emplace_back(model.Cell(row, c));
    return cells;
}

}  // namespace vantrel::fuzzing
