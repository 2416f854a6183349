// The rows of a file go into its table in their own order, each with the id and row number of
// its place, whatever their count, their length and the events between them: the build stores
// several rows at a time, and none of that may show in the table.
#include "IndexTestSupport.h"

#include <algorithm>

#include "base/QtfEscape.h"

using namespace vantrel;
using namespace vantrel::testing;
using Names = std::vector<std::string>;

namespace {

// A file of `rows` data rows over the titles n,q,c. Row i holds i, a quoted field with doubled
// quotes and "c" + i; the row at `shortAt` (1-based; 0 for none) lacks its last field. `expected`
// gets what its table must hold from frow on.
std::string NumberedRows(int rows, int shortAt, Rows& expected) {
    std::string text = "n,q,c\n";
    for (int i = 1; i <= rows; ++i) {
        const std::string n = std::to_string(i);
        text += n + ",\"say \"\"" + n + "\"\"\"";
        if (i != shortAt) text += ",c" + n;
        text += "\n";
        expected.push_back({n, n, "say \"" + n + "\"", i == shortAt ? "" : "c" + n});
    }
    return text;
}

// Ids, fid and frow of a table, in id order.
Rows Keys(const std::string& dbfile, const std::string& table) {
    return Query(dbfile, "SELECT id, fid, frow FROM " + table + " ORDER BY id");
}

// What Keys must give for `rows` rows stored in order by the file with filelist id `fid`.
Rows KeysInOrder(std::size_t rows, const std::string& fid) {
    Rows keys;
    for (std::size_t i = 1; i <= rows; ++i) keys.push_back({std::to_string(i), fid, std::to_string(i)});
    return keys;
}

class IndexRowsTest : public IndexBuildTest {
protected:
    std::string FileId(const std::string& path) {
        Rows r = Query(host.dbfile, "SELECT id FROM filelist WHERE fpath = '" + Escape(path) + "'");
        return r.size() == 1 ? r[0][0] : "<none>";
    }
};

// Every count of rows up to a few dozen, and around the 999 rows between two processings of
// events, in one build: files end at every place of a group of rows stored together, and the
// events fall at a different row of each file.
TEST_F(IndexRowsTest, EveryRowCountKeepsOrderIdsAndRowNumbers) {
    std::vector<int> counts;
    for (int n = 1; n <= 80; ++n) counts.push_back(n);
    for (int n : {998, 999, 1000, 1001, 1998, 2500}) counts.push_back(n);
    std::map<int, std::string> paths;
    std::map<int, Rows> expected;
    int64_t total = 0;
    for (int n : counts) {
        // One short row in each file, at a place that moves with the count: it is padded and
        // stored in its place.
        paths[n] = Write("n" + std::to_string(n) + "/f.csv", NumberedRows(n, n / 2 + 1, expected[n]));
        total += n;
    }
    // Whenever the window can look, every row read so far is in the count of stored rows.
    std::vector<std::pair<int64_t, int64_t>> atEvents;
    host.onEvents = [&] { atEvents.push_back({rowsprocessed, indexedrecords}); };
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);

    for (int n : counts) {
        SCOPED_TRACE(n);
        const std::string& path = paths[n];
        EXPECT_EQ(Keys(host.dbfile, TableOf(path)), KeysInOrder(static_cast<std::size_t>(n), FileId(path)));
        EXPECT_EQ(DataOf(path), expected[n]);
    }
    EXPECT_EQ(indexedrecords, total);
    EXPECT_EQ(rowsprocessed, total);
    ASSERT_EQ(atEvents.size(), static_cast<std::size_t>(1 + total / 999));
    for (std::size_t e = 1; e < atEvents.size(); ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(atEvents[e].first, static_cast<int64_t>(e * 999 - 1));
        EXPECT_EQ(atEvents[e].second, atEvents[e].first);
    }
    EXPECT_TRUE(host.messages.infos.empty());
}

// Rows past the length that is split at once, rows of megabytes, rows that are padded or
// skipped and rows whose extra fields add columns, mixed with plain ones in one file.
TEST_F(IndexRowsTest, LongPaddedSkippedAndWiderRowsKeepTheirPlaces) {
    const std::string null = "<null>";  // a column added after the row went in
    std::vector<std::string> lines;
    Rows expected;  // frow, a, b, c, C4, C5
    auto stored = [&](std::vector<std::string> fields) {
        fields.insert(fields.begin(), std::to_string(expected.size() + 1));
        expected.push_back(std::move(fields));
    };
    for (int i = 1; i <= 200; ++i) {
        const std::string n = std::to_string(i);
        // From row 120 on the file has a fourth field, from row 170 on a fifth: one step each.
        const std::size_t width = i < 120 ? 3 : i < 170 ? 4 : 5;
        std::vector<std::string> fields = {n, "b" + n, "c" + n, "d" + n, "e" + n};
        if (i % 23 == 0) fields[1] = std::string(i % 2 ? 5000 : 1200000, static_cast<char>('a' + i % 26));
        fields.resize(i == 41 ? 2 : i == 97 ? 1 : width);  // one step, then two
        std::string line;
        for (const std::string& f : fields) line += (line.empty() ? "" : ",") + f;
        lines.push_back(line);
        fields.resize(width);
        fields.resize(5, null);
        stored(fields);
    }
    // Five of the ten steps are spent: four more pad the next row; then a row that needs any
    // more is skipped.
    lines.push_back("x");
    stored({"x", "", "", "", ""});
    lines.push_back("y");
    lines.push_back("1,2,3,4,5");
    stored({"1", "2", "3", "4", "5"});
    lines.push_back("z");
    lines.push_back("last,2,3,4,5");
    stored({"last", "2", "3", "4", "5"});
    std::string text = "a,b,c\n";
    for (const std::string& l : lines) text += l + "\n";
    const std::string path = Write("f.csv", text);
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);

    EXPECT_EQ(TableColumns(host.dbfile, "table1"), (Names{"id", "fid", "frow", "vtl_a", "vtl_b", "vtl_c", "vtl_c4", "vtl_c5"}));
    const Rows data = DataOf(path);
    ASSERT_EQ(data.size(), expected.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(data[i], expected[i]);
    }
    EXPECT_EQ(Keys(host.dbfile, "table1"), KeysInOrder(expected.size(), "1"));
    EXPECT_EQ(indexedrecords, static_cast<int64_t>(expected.size()));
    EXPECT_EQ(rowsprocessed, static_cast<int64_t>(lines.size()));
    EXPECT_EQ(host.messages.infos, std::vector<std::string>{IndexReportText(" " + QtfEscape(path) + kReportRowCount)});
}

// Events also come inside a line of many megabytes; the rows before it are stored by then.
TEST_F(IndexRowsTest, RowsBeforeALineOfManyMegabytesAreStoredWhenEventsComeInsideIt) {
    Rows expected;
    const std::string path = Write("f.csv", NumberedRows(10, 0, expected));
    // Zero bytes without a line feed: one line, read in many blocks, that splits into one
    // empty field.
    fs::resize_file(path, fs::file_size(path) + (std::uintmax_t{48} << 20));
    std::vector<std::pair<int64_t, int64_t>> atEvents;
    host.onEvents = [&] { atEvents.push_back({rowsprocessed, indexedrecords}); };
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);

    ASSERT_GE(atEvents.size(), 2u);
    for (std::size_t e = 1; e < atEvents.size(); ++e) EXPECT_EQ(atEvents[e], (std::pair<int64_t, int64_t>{10, 10}));
    expected.push_back({"11", "", "", ""});
    EXPECT_EQ(DataOf(path), expected);
    EXPECT_EQ(indexedrecords, 11);
}

// A row that would need a column more than a table holds, after more rows than are stored at a
// time: the file goes out whole, the rows already stored with it, and the count with them; the
// files around it keep theirs.
TEST_F(IndexRowsTest, TooWideRowAfterManyRowsTakesItsWholeFileOut) {
    auto line = [](int fields, const std::string& prefix) {
        std::string text;
        for (int i = 1; i <= fields; ++i) text += (i > 1 ? "," : "") + prefix + std::to_string(i);
        return text + "\n";
    };
    Rows before, after;
    const std::string first = Write("a/f.csv", NumberedRows(150, 0, before));
    std::string wide = line(1997, "t");
    for (int i = 0; i < 150; ++i) wide += line(1997, std::to_string(i) + "_");
    wide += line(1998, "x") + line(1997, "y");
    const std::string dropped = Write("b/f.csv", wide);
    const std::string last = Write("c/f.csv", NumberedRows(150, 0, after));
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);

    EXPECT_EQ(DataOf(first), before);
    EXPECT_EQ(DataOf(last), after);
    EXPECT_EQ(Keys(host.dbfile, TableOf(last)), KeysInOrder(150, FileId(last)));
    EXPECT_EQ(FileId(dropped), "<none>");
    const auto at = std::find(scan.csvfiles.begin(), scan.csvfiles.end(), dropped);
    ASSERT_NE(at, scan.csvfiles.end());
    const std::string table = "table" + std::to_string(at - scan.csvfiles.begin() + 1);
    EXPECT_EQ(TableColumns(host.dbfile, table), (Names{"id", "fid", "frow"}));
    EXPECT_EQ(Query(host.dbfile, "SELECT count(*) FROM " + table), (Rows{{"0"}}));
    EXPECT_EQ(indexedrecords, 300);
    EXPECT_EQ(rowsprocessed, 150 + 151 + 150);
    EXPECT_EQ(host.messages.infos, std::vector<std::string>{IndexReportText(" " + QtfEscape(dropped) + kReportTooManyColumns)});
}

}  // namespace
