// The index report and the record count, over indexes made by the real build.
#include "index/TableInfo.h"

#include "IndexTestSupport.h"
#include "index/IndexFormat.h"
#include "index/Sqlite.h"

#include <algorithm>
#include <map>

namespace vantrel::testing {

namespace {

// The report's fixed heading, blanks included; every report text starts with it.
const std::string kHeading = "     Database Table Information       \n\n";
// The rule that closes each entry made by TableInfoEntry.
const std::string kRule = "---------------------------------------------------------------------";

using TableInfoTest = IndexBuildTest;

}  // namespace

// TableInfoTitles turns a filelist ftitles value into the shown title line: it drops the frow
// field, strips vtl_ prefixes (repeated ones too, so vtl_vtl_C3 gives C3) and joins the titles
// with ", " after one leading blank. Text with no titles, or not in the |...| shape, gives empty
// text.
TEST(TableInfoTitlesTest, DropsPrefixesTheRowColumnAndTheEnds) {
    struct Case {
        std::string ftitles, expected;
    };
    const std::vector<Case> cases = {
        {"|frow|vtl_Id|vtl_FirstName|vtl_vtl_C3|", " Id, FirstName, C3"},
        {"|frow|vtl_A|", " A"},
        {"|frow|", ""},
        {"", ""},
        {"ab", ""},
        {"|frow|vtl_Größe|vtl_x_y|", " Größe, x_y"},
    };
    for (const Case& c : cases) EXPECT_EQ(TableInfoTitles(c.ftitles), c.expected) << c.ftitles;
}

TEST(TableInfoEntryTest, HasTheTableTitlesFileNameDigestAndRule) {
    // An entry is the table name with a trailing blank, the title line, a blank line, the source's
    // file name without its folder, the digest and the rule, then three line ends.
    EXPECT_EQ(TableInfoEntry("table2", "/data/sub/people.csv", "|frow|vtl_A|vtl_B|", "abc123"),
              "    Table: table2 \n A, B\n\n    Source: people.csv\n    sha1: abc123\n" + kRule + "\n\n\n");
}

// A closed session gives the no-info text, no entries and no total, and counts zero records rather
// than failing.
TEST(TableInfoReportTest, ClosedSessionShowsNoTableInfo) {
    SqliteSession db;
    const TableInfoReport r = MakeTableInfoReport(db);
    EXPECT_TRUE(r.entries.empty());
    EXPECT_FALSE(r.total.has_value());
    EXPECT_EQ(r.text, kHeading + " No table info available \n");
    EXPECT_EQ(CountIndexedRecords(db), 0);
}

// Before any build has run, an open database gives the same no-info report and zero records
// without marking the session failed.
TEST_F(TableInfoTest, NoFileListBeforeTheFirstBuild) {
    ASSERT_TRUE(host.db.Open(host.dbfile));
    const TableInfoReport r = MakeTableInfoReport(host.db);
    EXPECT_FALSE(r.total.has_value());
    EXPECT_EQ(r.text, kHeading + " No table info available \n");
    EXPECT_FALSE(host.db.Failed());
    EXPECT_EQ(CountIndexedRecords(host.db), 0);
}

TEST_F(TableInfoTest, OneFileWithOneTitle) {
    const std::string f = Write("only.csv", "A\n1\n2\n3\n");
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    const TableInfoReport r = MakeTableInfoReport(host.db);
    ASSERT_EQ(r.entries.size(), 1u);
    // Each entry is followed by one more line end, and the total line starts with its own, so five
    // line ends separate the rule from " Total Records".
    EXPECT_EQ(r.text, kHeading + "    Table: table1 \n A\n\n    Source: only.csv\n    sha1: " + Sha1sum(f) + "\n" +
                          kRule + "\n\n\n\n\n Total Records: 3\n");
    EXPECT_EQ(r.total, 3);
}

TEST_F(TableInfoTest, FilesOfTheSameNameShowTheSameSourceWithTheirOwnTablesAndDigests) {
    const std::string a = Write("a/people.csv", "Id,First Name\n1,Ann\n2,Bob\n");
    const std::string b = Write("b/people.csv", "Id,City\n1,Oslo\n");
    const std::string c = Write("sales.csv", "Item;Price\npen;2\ncup;3\nhat;4\n");
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    const TableInfoReport r = MakeTableInfoReport(host.db);
    ASSERT_EQ(r.entries.size(), 3u);
    // Entries follow filelist's order, which is the scan's (the folder listing's).
    const std::map<std::string, std::string> titles = {
        {a, "|frow|vtl_Id|vtl_FirstName|"}, {b, "|frow|vtl_Id|vtl_City|"}, {c, "|frow|vtl_Item|vtl_Price|"}};
    // The expected order is read back from filelist itself, because the folder listing's order is
    // not fixed; each expected entry is then rebuilt from that path's titles and digest.
    const std::vector<std::string> order = Column(Query(host.dbfile, "SELECT fpath FROM filelist ORDER BY id"));
    ASSERT_EQ(order.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(r.entries[i], TableInfoEntry(TableOf(order[i]), order[i], titles.at(order[i]), Sha1sum(order[i])));
    // Two files of the same name must still get separate tables, while both of their entries show
    // the same bare Source name.
    EXPECT_NE(TableOf(a), TableOf(b));
    EXPECT_EQ(std::count_if(r.entries.begin(), r.entries.end(),
                            [](const std::string& e) { return e.find("    Source: people.csv\n") != std::string::npos; }),
              2);
    EXPECT_EQ(r.text, kHeading + r.entries[0] + "\n" + r.entries[1] + "\n" + r.entries[2] + "\n" +
                          "\n Total Records: 6\n");
    EXPECT_EQ(r.total, 6);
}

// CountIndexedRecords sums the rows now held in each table that filelist names, passing over
// tables that no longer exist without failing: 2 + 1 + 3 = 6 after the build. Dropping a.csv's
// table and deleting one of c.csv's rows then leaves 1 + 2 = 3.
TEST_F(TableInfoTest, CountsTheRowsStoredNotTheRowsTheBuildReadAndPassesOverMissingTables) {
    Write("a.csv", "x,y\n1,2\n3,4\n");
    Write("b.csv", "x,y\n5,6\n");
    Write("c.csv", "x,y\n7,8\n9,0\n1,1\n");
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    EXPECT_EQ(CountIndexedRecords(host.db), 6);
    // Rows lost after the build, and a table named in filelist that is gone altogether.
    ASSERT_TRUE(host.db.Execute("DELETE FROM " + TableOf(search + "/c.csv") + " WHERE frow = 2"));
    ASSERT_TRUE(host.db.Execute("DROP TABLE " + TableOf(search + "/a.csv")));
    EXPECT_EQ(CountIndexedRecords(host.db), 3);
    EXPECT_FALSE(host.db.Failed());

    const TableInfoReport r = MakeTableInfoReport(host.db);
    EXPECT_EQ(r.entries.size(), 3u);  // the missing table keeps its entry
    EXPECT_EQ(r.total, 3);
    EXPECT_NE(r.text.find("\n Total Records: 3\n"), std::string::npos);
    EXPECT_FALSE(host.db.Failed());
}

// A table name that needs quoting in SQL is still counted, so the count has to quote the names it
// reads from filelist: a.csv's 1 row plus the odd table's 5 gives 6.
TEST_F(TableInfoTest, TableNamesThatAreNoPlainWordsAreCountedToo) {
    Write("a.csv", "x\n1\n");
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    ASSERT_TRUE(host.db.Execute("CREATE TABLE \"odd name\" (v)"));
    ASSERT_TRUE(host.db.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
                                "INSERT INTO \"odd name\" SELECT i FROM n"));
    ASSERT_TRUE(host.db.Execute("INSERT INTO filelist (ftable, fpath, fsha, frecs, ftitles) VALUES "
                                "('odd name', '/x/y.csv', 's', 'd', '|frow|vtl_v|')"));
    EXPECT_EQ(CountIndexedRecords(host.db), 6);
    const TableInfoReport r = MakeTableInfoReport(host.db);
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[1], TableInfoEntry("odd name", "/x/y.csv", "|frow|vtl_v|", "d"));
}

// Making a report must not change what the next one reads, so two reports in a row give the same
// text.
TEST_F(TableInfoTest, TwoReportsInARowAreTheSame) {
    Write("a.csv", "x,y\n1,2\n");
    Write("s/b.csv", "p\n1\n2\n");
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    const TableInfoReport first = MakeTableInfoReport(host.db);
    const TableInfoReport second = MakeTableInfoReport(host.db);
    EXPECT_EQ(first.text, second.text);
    EXPECT_EQ(second.entries.size(), 2u);
}

}  // namespace vantrel::testing
