/*
 * Unit tests for ResultGridModel, the table a search fills with quoted CSV result lines. Each test
 * builds a fresh model, fills it through AddResultLines or AddRow, and reads it back through the
 * cell, label, width and colour queries. Several checks depend on call order: added columns get
 * letters, and columns A and B get their finished colour, only after FinishSearch, while Reset
 * must bring back the nine default columns. Other tests check that odd bytes, very wide rows, very
 * long cells and many rows all come back unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../common/ScopedCharset.h"
#include "results/ResultGridModel.h"

using namespace vantrel;

namespace {

// Reads every column of a row, then drops trailing empty cells so a short row can be compared with
// a list of just its fields; e.g. a 3-cell row in the 9-column grid yields 3 strings, not 9.
std::vector<std::string> RowCells(const ResultGridModel& m, std::size_t row) {
    std::vector<std::string> cells;
    for (std::size_t c = 0; c < m.ColumnCount(); ++c) cells.emplace_back(m.Cell(row, c));
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    return cells;
}

// The state a new or reset model must have: no rows, nine columns lettered A to I, column A 60
// wide and the rest 140, and no column colour.
void ExpectDefaultState(const ResultGridModel& m) {
    EXPECT_EQ(m.RowCount(), 0u);
    ASSERT_EQ(m.ColumnCount(), 9u);
    const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
    for (std::size_t c = 0; c < 9; ++c) {
        EXPECT_EQ(m.ColumnLabel(c), letters[c]);
        EXPECT_EQ(m.ColumnWidth(c), c == 0 ? 60 : 140) << c;
        EXPECT_FALSE(m.ColumnColour(c).has_value()) << c;
    }
}

// Two files with hits, as a search hands them over.
const std::vector<std::string> kFileA = {
    R"("Source","Row","Name","Town")",
    R"("/d/a.csv","3","Smith","Leeds")",
    R"("/d/a.csv","7","Jones","York")",
};
const std::vector<std::string> kFileB = {
    R"("Source","Row","Id")",
    R"("/d/b.csv","1","42")",
};

}  // namespace

TEST(ResultGridModel, StartsAndResetsToDefaultColumns) {
    ResultGridModel m;
    ExpectDefaultState(m);
    // Path, row and ten fields make 12 cells, so the grid grows past its nine default columns and
    // Reset has something to undo.
    m.AddResultLines({R"("Source","Row","a","b","c","d","e","f","g","h","i","j")",
                      R"("/x.csv","1","1","2","3","4","5","6","7","8","9","10")"},
                     false);
    m.FinishSearch();
    ASSERT_GT(m.ColumnCount(), 9u);
    m.Reset();
    ExpectDefaultState(m);
}

TEST(ResultGridModel, FileWithoutHitsAddsNothing) {
    ResultGridModel m;
    // A file whose result holds only its title line, or no lines at all, adds 0 rows, not even a
    // title row, and leaves column A without the colour it gets while filling.
    EXPECT_EQ(m.AddResultLines({R"("Source","Row","Name")"}, false), 0u);
    EXPECT_EQ(m.AddResultLines({}, false), 0u);
    EXPECT_EQ(m.RowCount(), 0u);
    EXPECT_FALSE(m.ColumnColour(0).has_value());
}

TEST(ResultGridModel, FilesFollowEachOtherWithTheirTitleRows) {
    ResultGridModel m;
    // The return value counts the title row too: three for A's title and two hits, two for B's
    // title and one hit.
    EXPECT_EQ(m.AddResultLines(kFileA, false), 3u);
    EXPECT_EQ(m.AddResultLines(kFileB, false), 2u);
    ASSERT_EQ(m.RowCount(), 5u);

    const std::vector<std::vector<std::string>> expected = {
        {"Source", "Row", "Name", "Town"}, {"/d/a.csv", "3", "Smith", "Leeds"}, {"/d/a.csv", "7", "Jones", "York"},
        {"Source", "Row", "Id"},           {"/d/b.csv", "1", "42"},
    };
    // Only the first line of each file becomes a title row; row 3 is B's title although it sits in
    // the middle of the grid.
    const bool title[] = {true, false, false, true, false};
    for (std::size_t r = 0; r < expected.size(); ++r) {
        EXPECT_EQ(RowCells(m, r), expected[r]) << "row " << r;
        EXPECT_EQ(m.IsTitleRow(r), title[r]) << "row " << r;
    }
    // A row keeps its own cell count, 3 for B's title, and reading past it, at column 5, yields an
    // empty string rather than failing.
    EXPECT_EQ(m.CellCount(3), 3u);
    EXPECT_EQ(m.Cell(3, 5), "");
}

TEST(ResultGridModel, ColoursWhileFillingAndAfterTheSearch) {
    ResultGridModel m;
    m.AddResultLines(kFileA, false);
    // While filling: column A in the title colour, title rows in the title colour everywhere.
    EXPECT_EQ(m.ColumnColour(0), kTitleRowColour);
    EXPECT_FALSE(m.ColumnColour(1).has_value());
    EXPECT_EQ(m.CellColour(1, 0), kTitleRowColour);
    EXPECT_FALSE(m.CellColour(1, 2).has_value());

    m.FinishSearch();
    // Each case names a cell and the colour it must have after FinishSearch; nullopt means the
    // cell stays uncoloured.
    struct Case { std::size_t row, column; std::optional<GridColour> colour; };
    const Case cases[] = {
        // The title row's colour wins over the finished colour of columns A and B.
        {0, 0, kTitleRowColour}, {0, 1, kTitleRowColour}, {0, 2, kTitleRowColour}, {0, 8, kTitleRowColour},
        {1, 0, kFinishedColumnColour}, {1, 1, kFinishedColumnColour}, {1, 2, std::nullopt}, {2, 8, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(m.CellColour(c.row, c.column), c.colour) << c.row << "," << c.column;
}

TEST(ResultGridModel, WideRowsAddColumnsLetteredAtTheEnd) {
    ResultGridModel m;
    // Path, row and 12 fields: 14 cells in a grid of 9 columns.
    m.AddResultLines({R"("Source","Row","a","b","c","d","e","f","g","h","i","j","k","l")",
                      R"("/x.csv","1","1","2","3","4","5","6","7","8","9","10","11","12")"},
                     false);
    // 14 cells need 14 columns: five are added after I, 120 wide and unlabelled while the search
    // still runs.
    ASSERT_EQ(m.ColumnCount(), 14u);
    for (std::size_t c = 9; c < 14; ++c) {
        EXPECT_EQ(m.ColumnWidth(c), 120) << c;
        EXPECT_EQ(m.ColumnLabel(c), "") << c;
    }
    EXPECT_EQ(m.ColumnLabel(8), "I");
    // Letters are given to the added columns only now, continuing from J to N.
    m.FinishSearch();
    const char* letters[] = {"J", "K", "L", "M", "N"};
    for (std::size_t c = 9; c < 14; ++c) EXPECT_EQ(m.ColumnLabel(c), letters[c - 9]);
    EXPECT_EQ(m.Cell(1, 13), "12");
}

TEST(ResultGridModel, CellsKeepTheirBytes) {
    struct Case { const char* name; std::string line; std::vector<std::string> cells; };
    // Each hit line is parsed after the same four-field title and must give back exactly the field
    // bytes: doubled quotes become one, commas, tabs and line feeds inside quotes stay, invalid
    // UTF-8 passes unchanged, and a path containing Source does not turn the row into a title.
    const Case cases[] = {
        {"doubled quotes", R"("/d/q.csv","2","say ""hi""","x")", {"/d/q.csv", "2", "say \"hi\"", "x"}},
        {"comma inside", R"("/d/q.csv","2","Leeds, UK","x")", {"/d/q.csv", "2", "Leeds, UK", "x"}},
        {"tab and line feed", "\"/d/q.csv\",\"2\",\"a\tb\",\"c\nd\"", {"/d/q.csv", "2", "a\tb", "c\nd"}},
        {"invalid UTF-8", "\"/d/q.csv\",\"2\",\"\xFF\xC3(\"", {"/d/q.csv", "2", "\xFF\xC3("}},
        {"path holding Source", R"("/Source/a.csv","1","Row")", {"/Source/a.csv", "1", "Row"}},
    };
    for (const Case& c : cases) {
        ResultGridModel m;
        m.AddResultLines({R"("Source","Row","T1","T2")", c.line}, false);
        ASSERT_EQ(m.RowCount(), 2u) << c.name;
        EXPECT_EQ(RowCells(m, 1), c.cells) << c.name;
        EXPECT_FALSE(m.IsTitleRow(1)) << c.name;
    }
}

// Conversion from the system charset applies only when the second argument is true and only to hit
// rows; title rows keep their bytes either way.
TEST(ResultGridModel, SystemCharsetConvertsHitCellsOnly) {
    ResultGridModel m;
    {
        vantrel::testing::ScopedCharset charset("ISO-8859-1");
        // Rows 0 and 1, conversion on: the single Latin-1 byte in the hit must become the two
        // bytes C3 BC in row 1.
        m.AddResultLines({"\"Source\",\"Row\",\"Stra\xDF" "e\"", "\"/d/a.csv\",\"1\",\"M\xFCller\""}, true);
        // Same lines with conversion off fill rows 2 and 3.
        m.AddResultLines({"\"Source\",\"Row\",\"Stra\xDF" "e\"", "\"/d/a.csv\",\"1\",\"M\xFCller\""}, false);
    }
    {
        // With a UTF-8 system the setting changes nothing.
        vantrel::testing::ScopedCharset charset("UTF-8");
        // Rows 4 and 5: under a UTF-8 system charset the Latin-1 byte stays as it is even with
        // conversion on.
        m.AddResultLines({"\"Source\",\"Row\",\"T\"", "\"/d/a.csv\",\"1\",\"M\xFCller\""}, true);
    }

    EXPECT_EQ(m.Cell(0, 2), "Stra\xDF" "e");  // title cells stay as they are
    EXPECT_EQ(m.Cell(1, 2), "M\xC3\xBCller");
    EXPECT_EQ(m.Cell(3, 2), "M\xFCller");     // setting off: byte for byte
    EXPECT_EQ(m.Cell(5, 2), "M\xFCller");
}

TEST(ResultGridModel, ManyRowsStayAddressable) {
    // Enough rows to fill several storage blocks, plus rows larger than a block.
    ResultGridModel m;
    // A 3 MiB cell (3 << 20 bytes), placed in rows 5, 10005, 20005 and 30005, the values of i
    // where i % 10000 == 5.
    const std::string big(3 << 20, 'x');
    for (int i = 0; i < 40000; ++i) {
        const std::string n = std::to_string(i);
        if (i % 10000 == 5)
            m.AddRow(std::vector<std::string>{n, big}, RowKind::Hit);
        else
            m.AddRow(std::vector<std::string>{"/d/file" + n + ".csv", n, "", std::string(40, 'a' + i % 26)},
                     RowKind::Hit);
    }
    // Samples the first rows, both sides of big rows and the last row; big rows hold two cells,
    // the others four with an empty third.
    for (int i : {0, 1, 4, 5, 6, 9999, 10005, 23456, 39999}) {
        const std::string n = std::to_string(i);
        if (i % 10000 == 5) {
            EXPECT_EQ(m.Cell(i, 0), n);
            EXPECT_EQ(m.Cell(i, 1).size(), big.size());
        } else {
            EXPECT_EQ(m.Cell(i, 0), "/d/file" + n + ".csv");
            EXPECT_EQ(m.Cell(i, 1), n);
            EXPECT_EQ(m.Cell(i, 2), "");
            EXPECT_EQ(m.Cell(i, 3), std::string(40, 'a' + i % 26));
        }
    }
}

// A hit on a line of 300,000 separators: the grid shows its first columns, every cell stays, and
// each cell costs the model less than its three bytes in the quoted result line.
TEST(ResultGridModel, RowWiderThanTheShownColumnsKeepsEveryCell) {
    // Every cell except Name, Smith and last is empty, so the memory check below measures per-cell
    // cost rather than text.
    constexpr std::size_t kFields = 300000;
    std::string title = R"("Source","Row")";
    std::string hit = R"("/d/wide.csv","1")";
    for (std::size_t i = 0; i < kFields; ++i) {
        title += i == 0 ? R"(,"Name")" : R"(,"")";
        hit += i == 0 ? R"(,"Smith")" : (i == kFields - 1 ? R"(,"last")" : R"(,"")");
    }
    // A one-field model of the same shape; its memory is subtracted to leave only the cost of the
    // extra cells.
    ResultGridModel small;
    small.AddResultLines({R"("Source","Row","Name")", R"("/d/wide.csv","1","Smith")"}, false);
    ResultGridModel m;
    m.AddResultLines({title, hit}, false);

    // All 300,002 columns exist in the model even though the view shows at most kMaxShownColumns
    // of them, and ColumnsCut reports that some are hidden.
    EXPECT_EQ(m.ColumnCount(), kFields + 2);
    EXPECT_EQ(m.ShownColumnCount(), ResultGridModel::kMaxShownColumns);
    EXPECT_TRUE(m.ColumnsCut());
    EXPECT_FALSE(small.ColumnsCut());
    EXPECT_EQ(m.CellCount(1), kFields + 2);
    EXPECT_EQ(m.Cell(1, 2), "Smith");
    EXPECT_EQ(m.Cell(1, 3), "");
    EXPECT_EQ(m.Cell(1, kFields + 1), "last");
    EXPECT_EQ(m.Cell(0, 2), "Name");

    // Columns past the shown ones: no letter until the search ends, the added width, no colour.
    EXPECT_EQ(m.ColumnLabel(250000), "");
    EXPECT_EQ(m.ColumnWidth(250000), ResultGridModel::kAddedColumnWidth);
    // A colour set on a column past the shown ones is not kept.
    m.SetColumnColour(250000, kTitleRowColour);
    EXPECT_FALSE(m.ColumnColour(250000).has_value());
    m.FinishSearch();
    // Labels count like spreadsheet letters in base 26 with no zero: index 1999 is the 2000th
    // column, 2×676 + 24×26 + 24, hence B, X, X.
    EXPECT_EQ(m.ColumnLabel(1999), "BXX");
    EXPECT_EQ(m.ColumnLabel(2000), "BXY");

    // Two rows (the title row and the hit) of kFields cells each.
    const double perCell = static_cast<double>(m.MemoryUsed() - small.MemoryUsed()) / (2 * kFields);
    EXPECT_LT(perCell, 3.0);
    // Reset must also clear the cut flag and go back to the nine default columns.
    m.Reset();
    EXPECT_FALSE(m.ColumnsCut());
    EXPECT_EQ(m.ColumnCount(), 9u);
}

// Rows of 64 KiB and more keep their cell ends in two halves; cells on both sides of each 64 KiB
// mark come back whole.
TEST(ResultGridModel, CellsOfLongRowsStayWhole) {
    // Sizes below, just under and just above 65,536; with 150 cells every row runs from about 150
    // KB to 10.5 MB, so each one passes the 64 KiB mark.
    for (std::size_t cellSize : {std::size_t{1000}, std::size_t{65535}, std::size_t{70000}}) {
        SCOPED_TRACE(cellSize);
        std::vector<std::string> cells{"/d/long.csv", "1"};
        for (int i = 0; i < 150; ++i) cells.push_back(std::string(cellSize, static_cast<char>('a' + i % 26)));
        std::string line;
        for (const std::string& c : cells) {
            if (!line.empty()) line += ',';
            line += '"' + c + '"';
        }
        ResultGridModel m;
        // The same cells go in twice, parsed from a quoted line as row 1 and given directly as row
        // 2, and both copies must match cell for cell.
        m.AddResultLines({R"("Source","Row")", line}, false);
        m.AddRow(cells, RowKind::Hit);
        for (std::size_t row : {1u, 2u}) {
            ASSERT_EQ(m.CellCount(row), cells.size());
            for (std::size_t c = 0; c < cells.size(); ++c) ASSERT_EQ(m.Cell(row, c), cells[c]) << row << "," << c;
        }
    }
}

// The hook between lines runs every few thousand lines while a file's hits go in.
TEST(ResultGridModel, CallsBetweenLines) {
    std::vector<std::string> lines{R"("Source","Row","N")"};
    for (int i = 0; i < 10000; ++i) lines.push_back(R"("/d/a.csv",")" + std::to_string(i + 1) + R"(","x")");
    ResultGridModel m;
    std::vector<std::size_t> rowsAtCalls;
    // The third argument is called between lines; with 10,001 lines it fires after rows 4096 and
    // 8192, one call per 4096 rows, and never a third time because 12,288 is not reached.
    m.AddResultLines(lines, false, [&] { rowsAtCalls.push_back(m.RowCount()); });
    EXPECT_EQ(rowsAtCalls, (std::vector<std::size_t>{4096, 8192}));
    EXPECT_EQ(m.RowCount(), lines.size());
}
