#pragma once
// The texts the grid's copy commands put on the clipboard. Each is CSV that reads back into the
// same cells: every cell between double quotes, a quote inside doubled, TABs and line feeds kept
// as they are, CR LF between rows and none after the last.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "results/ResultGridModel.h"

namespace vantrel {

// One quoted CSV line of the row: one cell per shown grid column, empty cells as "", and every
// further cell of a row wider than the grid shows.
std::string RowAsCsv(const ResultGridModel& model, std::size_t row);

// "Copy Selected Rows": the given rows in grid order (duplicates and rows past the end ignored).
// No rows give an empty text.
std::string RowsAsCsv(const ResultGridModel& model, std::vector<std::size_t> rows);

// "Copy All": every row, title rows included.
std::string AllRowsAsCsv(const ResultGridModel& model);

// "Copy Current Row (with titles)": two lines, the titles of the nearest title row above the
// current row and the current row's cells, both trimmed, leaving out every column whose cell is
// empty in the current row.
struct RowWithTitlesCopy {
    enum class Outcome {
        Text,      // `text` goes on the clipboard
        NoData,    // no current row, the first row, or no title row above: tell the user "No Data"
        TitleRow,  // the current row is a title row: nothing happens
    };
    Outcome outcome = Outcome::NoData;
    std::string text;
};
RowWithTitlesCopy CurrentRowWithTitles(const ResultGridModel& model, std::optional<std::size_t> currentRow);

}  // namespace vantrel
