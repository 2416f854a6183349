/*
 * Checks the clipboard text built from a ResultGridModel. Whole rows are copied as CSV with every
 * field in double quotes, inner quotes doubled and lines joined by CRLF with none after the last.
 * CurrentRowWithTitles pairs the current hit row with the nearest row above it that is flagged as
 * a title. TwoFiles gives a grid whose rows hold at most five cells while the grid keeps nine
 * columns, so each copied line carries four padding fields. The cases show that title rows are
 * found by their flag, not by a cell reading Source.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "results/ClipboardText.h"
#include "results/ResultGridModel.h"

using namespace vantrel;

namespace {

using Cells = std::vector<std::string>;

// Two files of hits in a grid of nine columns:
//   0 title /d/a.csv   1 hit   2 hit whose path holds "Source"   3 hit
//   4 title /d/b.csv   5 hit
ResultGridModel TwoFiles() {
    ResultGridModel m;
    m.AddRow(Cells{"Source", "Row", "Name", "Middle", "Town"}, RowKind::Title);
    m.AddRow(Cells{"/d/a.csv", "7", "Smith", "", "Leeds"}, RowKind::Hit);
    m.AddRow(Cells{"/Source/x.csv", "8", "say \"hi\"", "a\tb", " York "}, RowKind::Hit);
    m.AddRow(Cells{" /d/a.csv ", "9", "", "", "Hull"}, RowKind::Hit);
    m.AddRow(Cells{"Source", "Row", "Id"}, RowKind::Title);
    m.AddRow(Cells{"/d/b.csv", "1", "42"}, RowKind::Hit);
    return m;
}

// Four empty quoted fields that pad the five-cell rows of TwoFiles out to the grid's nine columns.
const std::string kEmpty4 = R"(,"","","","")";

}  // namespace

TEST(CopyRows, AllRowsGiveOneQuotedLinePerRowWithEveryColumn) {
    const ResultGridModel m = TwoFiles();
    const std::string expected =
        R"("Source","Row","Name","Middle","Town")" + kEmpty4 + "\r\n" +
        R"("/d/a.csv","7","Smith","","Leeds")" + kEmpty4 + "\r\n" +
        "\"/Source/x.csv\",\"8\",\"say \"\"hi\"\"\",\"a\tb\",\" York \"" + kEmpty4 + "\r\n" +
        R"(" /d/a.csv ","9","","","Hull")" + kEmpty4 + "\r\n" +
        R"("Source","Row","Id","","")" + kEmpty4 + "\r\n" +
        R"("/d/b.csv","1","42","","")" + kEmpty4;
    // The whole-grid copy keeps cells as they are, so " York " and " /d/a.csv " keep their blanks
    // here.
    EXPECT_EQ(AllRowsAsCsv(m), expected);
    // An empty grid copies as empty text, not as a line end.
    EXPECT_EQ(AllRowsAsCsv(ResultGridModel{}), "");
}

TEST(CopyRows, SelectedRowsInGridOrder) {
    const ResultGridModel m = TwoFiles();
    struct Case { const char* name; std::vector<std::size_t> rows; std::string expected; };
    const Case cases[] = {
        {"none", {}, ""},
        {"one row, no line end", {5}, R"("/d/b.csv","1","42","","")" + kEmpty4},
        {"sorted, repeats once", {5, 1, 5},
         R"("/d/a.csv","7","Smith","","Leeds")" + kEmpty4 + "\r\n" + R"("/d/b.csv","1","42","","")" + kEmpty4},
        {"past the end ignored", {4, 99}, R"("Source","Row","Id","","")" + kEmpty4},
    };
    // RowsAsCsv sorts the indexes, copies a repeated index once and skips any index past the last
    // row; a single row carries no trailing line end.
    for (const Case& c : cases) EXPECT_EQ(RowsAsCsv(m, c.rows), c.expected) << c.name;
}

TEST(CopyRows, WidenedGridGivesEveryRowItsColumns) {
    ResultGridModel m;
    m.AddRow(Cells{"a"}, RowKind::Hit);
    m.AddRow(Cells{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, RowKind::Hit);
    // A row narrower than the widest row is padded to that width, so the one-cell row gives ten
    // fields.
    EXPECT_EQ(RowAsCsv(m, 0), R"("a","","","","","","","","","")");
}

// Row 0 gives NoData although it is a title, while the later title at row 4 gives TitleRow; a hit
// gives the title line and the hit line with every column whose hit cell is empty left out of
// both, and with each cell trimmed, unlike the whole-row copies.
TEST(CopyCurrentRowWithTitles, Outcomes) {
    using Outcome = RowWithTitlesCopy::Outcome;
    const ResultGridModel m = TwoFiles();
    struct Case {
        const char* name;
        std::optional<std::size_t> row;
        Outcome outcome;
        std::string text;
    };
    const Case cases[] = {
        {"no current row", std::nullopt, Outcome::NoData, ""},
        {"first row", 0, Outcome::NoData, ""},
        {"past the end", 6, Outcome::NoData, ""},
        {"later title row", 4, Outcome::TitleRow, ""},
        // Empty cells leave their column out of both lines.
        {"hit row", 1, Outcome::Text,
         "\"Source\",\"Row\",\"Name\",\"Town\"\r\n\"/d/a.csv\",\"7\",\"Smith\",\"Leeds\""},
        // A path holding "Source" is a hit like any other; quotes are doubled, cells trimmed.
        {"path holding Source", 2, Outcome::Text,
         "\"Source\",\"Row\",\"Name\",\"Middle\",\"Town\"\r\n"
         "\"/Source/x.csv\",\"8\",\"say \"\"hi\"\"\",\"a\tb\",\"York\""},
        // The search upwards passes the hit row whose path holds "Source".
        {"below such a row", 3, Outcome::Text, "\"Source\",\"Row\",\"Town\"\r\n\"/d/a.csv\",\"9\",\"Hull\""},
        {"second file", 5, Outcome::Text, "\"Source\",\"Row\",\"Id\"\r\n\"/d/b.csv\",\"1\",\"42\""},
    };
    for (const Case& c : cases) {
        const RowWithTitlesCopy copy = CurrentRowWithTitles(m, c.row);
        EXPECT_EQ(copy.outcome, c.outcome) << c.name;
        EXPECT_EQ(copy.text, c.text) << c.name;
    }
}

// Hits with no title row anywhere above them give NoData.
TEST(CopyCurrentRowWithTitles, NoTitleRowAboveIsNoData) {
    ResultGridModel m;
    m.AddRow(Cells{"/d/a.csv", "1", "x"}, RowKind::Hit);
    m.AddRow(Cells{"/d/a.csv", "2", "y"}, RowKind::Hit);
    EXPECT_EQ(CurrentRowWithTitles(m, 1).outcome, RowWithTitlesCopy::Outcome::NoData);
}

// A row wider than the grid shows is copied whole; the other rows keep the grid's width.
TEST(CopyRows, RowWiderThanTheGridIsCopiedWhole) {
    const std::size_t wide = ResultGridModel::kMaxShownColumns + 500;
    Cells cells(wide, "");
    cells[0] = "/d/w.csv";
    cells[wide - 1] = "end";
    ResultGridModel m;
    m.AddRow(Cells{"Source", "Row", "Name"}, RowKind::Title);
    m.AddRow(cells, RowKind::Hit);
    // Fields are counted by commas, which holds here because no cell contains a comma.
    auto fields = [](const std::string& line) { return std::count(line.begin(), line.end(), ',') + 1; };
    const std::string all = AllRowsAsCsv(m);
    const std::size_t cut = all.find("\r\n");
    ASSERT_NE(cut, std::string::npos);
    EXPECT_EQ(fields(all.substr(0, cut)), static_cast<long>(ResultGridModel::kMaxShownColumns));
    const std::string row = all.substr(cut + 2);
    EXPECT_EQ(fields(row), static_cast<long>(wide));
    // The last field must be present, so the wide row is not cut to the shown width.
    EXPECT_EQ(row.substr(row.size() - 6), R"(,"end")");
    // Copying just the selected wide row gives the same text as its line in the whole-grid copy.
    EXPECT_EQ(RowsAsCsv(m, {1}), row);
}
