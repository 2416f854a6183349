/*
 * Turns rows of the result grid into CSV text for the clipboard: AppendRow writes one row's quoted
 * cells, and the copy functions join rows with CR LF. CurrentRowWithTitles instead pairs one row
 * with the nearest title row above it.
 */
#include "results/ClipboardText.h"

#include <algorithm>

#include "base/Trim.h"
#include "csv/QuotedField.h"

namespace vantrel {

namespace {

constexpr std::string_view kRowEnd = "\r\n";

// One cell per grid column, as the grid shows the row; a row wider than the grid shows keeps
// every cell, but does not widen the others.
void AppendRow(std::string& out, const ResultGridModel& model, std::size_t row) {
    // With 3 shown columns, a 5-cell row writes 5 fields and a 2-cell row writes 3.
    const std::size_t width = std::max(model.ShownColumnCount(), model.CellCount(row));
    for (std::size_t c = 0; c < width; ++c) {
        if (c > 0) out += ',';
        AppendQuotedField(out, model.Cell(row, c));
    }
}

}  // namespace


std::string RowAsCsv(const ResultGridModel& model, std::size_t row) {
    std::string out;
    AppendRow(out, model, row);
    return out;
}

std::string RowsAsCsv(const ResultGridModel& model, std::vector<std::size_t> rows) {
    // Sorted, the rows come in grid order and repeats sit together for unique; the first row past
    // the end means every later one is too, hence the break.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::string out;
    bool first = true;
    for (std::size_t row : rows) {
        if (row >= model.RowCount()) break;
        if (!first) out += kRowEnd;
        first = false;
        AppendRow(out, model, row);
    }
    return out;
}

std::string AllRowsAsCsv(const ResultGridModel& model) {
    std::string out;
    for (std::size_t row = 0; row < model.RowCount(); ++row) {
        if (row > 0) out += kRowEnd;
        AppendRow(out, model, row);
    }
    return out;
}

RowWithTitlesCopy CurrentRowWithTitles(const ResultGridModel& model, std::optional<std::size_t> currentRow) {
    using Outcome = RowWithTitlesCopy::Outcome;
    if (!currentRow || *currentRow == 0 || *currentRow >= model.RowCount()) return {Outcome::NoData, {}};
    const std::size_t row = *currentRow;
    if (model.IsTitleRow(row)) return {Outcome::TitleRow, {}};
    std::optional<std::size_t> titleRow;
    // Walks r from row - 1 down to 0 without unsigned wrap-around.
    for (std::size_t r = row; r-- > 0;) {
        if (model.IsTitleRow(r)) {
            titleRow = r;
            break;
        }
    }
    if (!titleRow) return {Outcome::NoData, {}};

    std::string titles;
    std::string data;
    bool first = true;
    for (std::size_t c = 0; c < model.CellCount(row); ++c) {
        const std::string_view cell = TrimView(model.Cell(row, c));
        // A blank data cell drops its title too, so both lines stay aligned: cells "x", "", "y"
        // under "A", "B", "C" give "A","C" and "x","y".
        if (cell.empty()) continue;
        if (!first) {
            titles += ',';
            data += ',';
        }
        first = false;
        AppendQuotedField(titles, TrimView(model.Cell(*titleRow, c)));
        AppendQuotedField(data, cell);
    }
    return {Outcome::Text, titles + std::string(kRowEnd) + data};
}

}  // namespace vantrel
