#include "IndexTestSupport.h"

#include <algorithm>

#include "base/QtfEscape.h"

using namespace vantrel;
using namespace vantrel::testing;
using Names = std::vector<std::string>;

namespace {

std::string Rows750(const std::string& titles) {
    std::string text = titles + "\n";
    for (int i = 1; i <= 750; ++i) text += std::to_string(i) + ",x\n";
    return text;
}

// The schema text SQLite keeps for a table made by `statements`, run on a fresh database.
std::string SchemaAfter(const std::vector<std::string>& statements, const std::string& table) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    for (const std::string& sql : statements) EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    std::string text = "<none>";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT sql FROM sqlite_master WHERE name = '" + table + "'").c_str(), -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return text;
}

TEST_F(IndexBuildTest, WritesFileListNamesDigestsAndValues) {
    // The search folder's name holds an apostrophe, and so does a stored field.
    search = (root / "it's data").string();
    host.folder = search;
    const std::string path = Write("people.csv",
                                   "Id,First Name,,City\r\n"
                                   "1,Ann,,Oslo\r\n"
                                   "2,O'Brien,\"say \"\"hi\"\"\",Rome\r\n"
                                   "3, spaced ,x,\r\n");
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);

    Rows list = Query(host.dbfile, "SELECT id, ftable, fpath, fsha, frecs, ftitles FROM filelist");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0][0], "1");
    EXPECT_EQ(list[0][1], "table1");
    EXPECT_EQ(list[0][2], path);
    // fsha digests the path text: sha1sum of a file holding exactly those bytes.
    std::ofstream((root / "path.txt").string(), std::ios::binary) << path;
    EXPECT_EQ(list[0][3], "s" + Sha1sum((root / "path.txt").string()));
    EXPECT_EQ(list[0][4], Sha1sum(path));
    EXPECT_EQ(list[0][5], "|frow|vtl_Id|vtl_FirstName|vtl_vtl_C3|vtl_City|");

    EXPECT_EQ(TableColumns(host.dbfile, "table1"), (Names{"id", "fid", "frow", "vtl_id", "vtl_firstname", "vtl_vtl_c3", "vtl_city"}));
    // The tables are those of a CREATE followed by one ALTER per title, down to their schema text.
    const char* const tables[] = {"filelist", "table1"};
    for (const char* table : tables)
        EXPECT_EQ(Query(host.dbfile, std::string("SELECT sql FROM sqlite_master WHERE name = '") + table + "'"),
                  (Rows{{SchemaAfter({"CREATE TABLE IF NOT EXISTS filelist (id INTEGER primary key, ftable TEXT, fpath TEXT, "
                                      "fsha TEXT, frecs TEXT, ftitles TEXT )",
                                      "CREATE TABLE IF NOT EXISTS table1 (id INTEGER primary key autoincrement, fid INTEGER,frow TEXT);",
                                      "ALTER TABLE table1 ADD vtl_id TEXT", "ALTER TABLE table1 ADD vtl_firstname TEXT",
                                      "ALTER TABLE table1 ADD vtl_vtl_c3 TEXT", "ALTER TABLE table1 ADD vtl_city TEXT"},
                                     table)}}));
    EXPECT_EQ(Query(host.dbfile, "SELECT group_concat(id || ':' || typeof(fid) || ':' || fid || ':' || typeof(frow), ' ') "
                                 "FROM table1")[0][0],
              "1:integer:1:text 2:integer:1:text 3:integer:1:text");
    EXPECT_EQ(DataOf(path), (Rows{{"1", "1", "Ann", "", "Oslo"},
                                  {"2", "2", "O'Brien", "say \"hi\"", "Rome"},
                                  {"3", "3", " spaced ", "x", ""}}));
    EXPECT_EQ(Tables(), (Names{"filelist", "sqlite_sequence", "table1"}));

    EXPECT_EQ(indexedrecords, 3);
    EXPECT_EQ(rowsprocessed, 3);
    EXPECT_FALSE(folderchanged);
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_EQ(host.labels[Control::indexinfolabel], "");
    EXPECT_EQ(host.status, "");
    EXPECT_FALSE(host.shown[Control::prgress]);
    EXPECT_FALSE(host.shown[Control::prgress_label2]);
    EXPECT_TRUE(host.enabled[Control::searchbutton]);
    EXPECT_TRUE(host.enabled[Control::menu]);
    EXPECT_EQ(host.labels[Control::prgress_label], "Indexing:people");
    EXPECT_EQ(host.labels[Control::prgress_label2], "Files remaining: 1");
    EXPECT_TRUE(host.messages.warnings.empty());
    ASSERT_EQ(host.messages.infos.size(), 1u);
    EXPECT_EQ(host.messages.infos[0], IndexReportText(" " + QtfEscape(path) + kReportTemporaryTitles));
    EXPECT_FALSE(fs::exists(BuildingDatabaseFile(host.dbfile, ::getpid())));
}

TEST_F(IndexBuildTest, ReportTextIsExact) {
    const std::string path = Write("sales.csv", "Sales 12/05\nx\n");
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    ASSERT_EQ(host.messages.infos.size(), 1u);
    EXPECT_EQ(host.messages.infos[0],
              " [* [@6 The following files were not suitable for indexing. ] &"
              "The most common problems are bad or missing column titles. &"
              "You need to fix the errors or remove the files from the search folder. ] &&"
              " " + QtfEscape(path) + " & [* Bad or missing column titles? ] &&"
              " " + QtfEscape(path) + " & [* Column count error ] & Not a csv file?&&");
    // The path is data inside the markup: its "/" and "." are protected.
    EXPECT_NE(host.messages.infos[0].find("`/"), std::string::npos);
}

// One file per case, each in a folder of its own so that its checks can be told apart.
TEST_F(IndexBuildTest, TitleAndRowCountCases) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> columns;  // after id, fid, frow
        const char* ftitles;
        Rows data;                         // frow and the fields
        std::vector<const char*> report;   // fragments, in order
    };
    std::string twelveShort = "a,b,c\n";
    Rows twelveStored;
    for (int i = 1; i <= 12; ++i) twelveShort += std::to_string(i) + ",x\n";
    for (int i = 1; i <= 10; ++i) twelveStored.push_back({std::to_string(i), std::to_string(i), "x", ""});
    const Case cases[] = {
        {"short12", twelveShort, {"vtl_a", "vtl_b", "vtl_c"}, "|frow|vtl_a|vtl_b|vtl_c|", twelveStored, {kReportRowCount}},
        {"oneshort", "a,b,c\n1,2,3\n4,5\n6,7,8\n", {"vtl_a", "vtl_b", "vtl_c"}, "|frow|vtl_a|vtl_b|vtl_c|",
         {{"1", "1", "2", "3"}, {"2", "4", "5", ""}, {"3", "6", "7", "8"}}, {}},
        {"threeshort", "a,b,c,d\n1\n", {"vtl_a", "vtl_b", "vtl_c", "vtl_d"}, "|frow|vtl_a|vtl_b|vtl_c|vtl_d|",
         {{"1", "1", "", "", ""}}, {kReportRowCount}},
        // Extra fields get columns of their own; later rows are padded to the longer list.
        {"extra", "a,b,c\n1,2,3,4,5\n6,7,8\n", {"vtl_a", "vtl_b", "vtl_c", "vtl_c4", "vtl_c5"}, "|frow|vtl_a|vtl_b|vtl_c|",
         {{"1", "1", "2", "3", "4", "5"}, {"2", "6", "7", "8", "", ""}}, {kReportRowCount}},
        // An extra field whose made-up title a real title already has gets a name no title has:
        // the row keeps its data.
        {"extraclash", "C4,b,c\n1,2,3,4\n", {"vtl_c4", "vtl_b", "vtl_c", "vtl_c4_2"}, "|frow|vtl_C4|vtl_b|vtl_c|",
         {{"1", "1", "2", "3", "4"}}, {}},
        {"extraclashtwice", "C4,C4_2,c\n1,2,3,4\n", {"vtl_c4", "vtl_c4_2", "vtl_c", "vtl_c4_3"},
         "|frow|vtl_C4|vtl_C4_2|vtl_c|", {{"1", "1", "2", "3", "4"}}, {}},
        {"trailing", "a,b,c,\n1,2,3,4\n", {"vtl_a", "vtl_b", "vtl_c", "vtl_vtl_c4"}, "|frow|vtl_a|vtl_b|vtl_c|vtl_vtl_C4|",
         {{"1", "1", "2", "3", "4"}}, {kReportTemporaryTitles}},
        {"twins", "Name,NAME,x\nann,bob,1\n", {"vtl_name", "vtl_x"}, "|frow|vtl_Name|vtl_NAME|vtl_x|",
         {{"1", "ann", "1"}}, {}},
        // Titles that are no plain SQL words index like any other.
        {"marks", "No #;Größe;a@b;e$\n1;2;3;4\n", {"vtl_no#", "vtl_größe", "vtl_a@b", "vtl_e$"},
         "|frow|vtl_No#|vtl_Größe|vtl_a@b|vtl_e$|", {{"1", "1", "2", "3", "4"}}, {}},
        {"single", "Name\nann\n", {"vtl_name"}, "|frow|vtl_Name|", {{"1", "ann"}}, {kReportColumnCount}},
        {"empty", "", {"vtl_vtl_c1"}, "|frow|vtl_vtl_C1|", {}, {kReportColumnCount, kReportTemporaryTitles}},
        {"titlesonly", "a\tb\n", {"vtl_a", "vtl_b"}, "|frow|vtl_a|vtl_b|", {}, {}},
        {"digits", "12345\n1\n", {"vtl_12345"}, "|frow|vtl_12345|", {{"1", "1"}}, {kReportBadTitles, kReportColumnCount}},
        // A quoted field over two physical lines is two data lines.
        {"multiline", "a,b\n1,\"x\n2\",y\n", {"vtl_a", "vtl_b"}, "|frow|vtl_a|vtl_b|",
         {{"1", "1", "\"x"}, {"2", "2\",y", ""}}, {}},
        // Fields are stored as the split gives them: invalid UTF-8 stays, a zero byte goes.
        {"bytes", std::string("a,b\n\xff\xfe,x\0y\n", 11), {"vtl_a", "vtl_b"}, "|frow|vtl_a|vtl_b|",
         {{"1", "\xff\xfe", "xy"}}, {}},
        {"bom", "\xef\xbb\xbfId,v\n1,2\n", {"vtl_id", "vtl_v"}, "|frow|vtl_Id|vtl_v|",
         {{"1", "1", "2"}}, {}},
    };
    std::map<std::string, std::string> paths;
    for (const Case& c : cases) paths[c.name] = Write(std::string(c.name) + "/f.csv", c.text);
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    ASSERT_EQ(host.messages.infos.size(), 1u);
    const std::string& report = host.messages.infos[0];

    int64_t stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& path = paths[c.name];
        std::string table = TableOf(path);
        std::vector<std::string> expected = {"id", "fid", "frow"};
        expected.insert(expected.end(), c.columns.begin(), c.columns.end());
        EXPECT_EQ(TableColumns(host.dbfile, table), expected);
        EXPECT_EQ(Query(host.dbfile, "SELECT ftitles FROM filelist WHERE ftable = '" + table + "'")[0][0], c.ftitles);
        EXPECT_EQ(DataOf(path), c.data);
        stored += static_cast<int64_t>(c.data.size());
        std::string mine;
        for (const char* fragment : c.report) mine += " " + QtfEscape(path) + fragment;
        if (!mine.empty()) {
            EXPECT_NE(report.find(mine), std::string::npos) << report;
        }
        // No entry of this file beyond the expected ones.
        std::size_t count = 0;
        for (std::size_t at = report.find(QtfEscape(path)); at != std::string::npos;
             at = report.find(QtfEscape(path), at + 1))
            ++count;
        EXPECT_EQ(count, c.report.size());
    }
    EXPECT_EQ(indexedrecords, stored);
}

TEST_F(IndexBuildTest, SpaceReplaceAndCustomSeparatorReachTheColumns) {
    settings.spacereplace = '_';
    settings.customseparator = '|';
    const std::string path = Write("a.csv", "First Name|Last Name|x,y\nAnn|Lee|a,b\n");
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    EXPECT_EQ(separatorchar, '|');
    EXPECT_EQ(separatorcounts.custom, 2);
    EXPECT_EQ(TableColumns(host.dbfile, "table1"), (Names{"id", "fid", "frow", "vtl_first_name", "vtl_last_name", "vtl_xy"}));
    EXPECT_EQ(DataOf(path), (Rows{{"1", "Ann", "Lee", "a,b"}}));
}

TEST_F(IndexBuildTest, FileDeletedDuringTheBuildGetsAWarningAndNoFileListRow) {
    std::string big = "a,b\n";
    for (int i = 0; i < 1000; ++i) big += "1,2\n";
    for (const char* name : {"one", "two", "three"}) Write(std::string(name) + "/f.csv", big);
    std::string deleted;
    host.onEvents = [&] {
        // The first call comes before the scan; the second at the 999th row, inside the first file.
        if (host.events == 2) {
            deleted = scan.csvfiles.at(1);
            fs::remove(deleted);
        }
    };
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    ASSERT_FALSE(deleted.empty());
    ASSERT_EQ(host.messages.warnings.size(), 1u);
    EXPECT_EQ(host.messages.warnings[0], "Unable to open [ " + QtfEscape(deleted));
    EXPECT_EQ(Query(host.dbfile, "SELECT ftable, fpath FROM filelist ORDER BY id"),
              (Rows{{"table1", scan.csvfiles[0]}, {"table3", scan.csvfiles[2]}}));
    EXPECT_EQ(TableColumns(host.dbfile, "table2"), (Names{"id", "fid", "frow"}));
    EXPECT_TRUE(host.messages.infos.empty());  // the unreadable file is not in the report
    EXPECT_EQ(indexedrecords, 2000);
}

TEST_F(IndexBuildTest, EventsComeOnceBeforeTheScanAndAtEvery999thRowOfTheBuild) {
    Write("a/f.csv", Rows750("n,v"));
    Write("b/f.csv", Rows750("n,v"));
    std::vector<int> seen;
    std::vector<std::string> shown;
    host.onEvents = [&] {
        seen.push_back(rowsprocessed);
        shown.push_back(host.labels[Control::indexinfolabel]);
    };
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    // The second call comes while the 999th line (the second file's 249th) is being read, before
    // it is counted; the label shows what was read before it.
    EXPECT_EQ(seen, (std::vector<int>{0, 998}));
    EXPECT_EQ(shown, (Names{"", "Indexed Records 998"}));
    EXPECT_EQ(rowsprocessed, 1500);
    EXPECT_EQ(indexedrecords, 1500);
    EXPECT_EQ(host.progress[Control::prgress2], (std::pair<int64_t, int64_t>{2, 2}));
}

TEST_F(IndexBuildTest, RebuildOverFewerFilesLeavesNothingOfTheOldIndex) {
    Write("a/f.csv", "x,y\n1,2\n");
    Write("b/f.csv", "x,y\n1,2\n");
    Write("c/f.csv", "x,y\n1,2\n");
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    EXPECT_EQ(Tables(), (Names{"filelist", "sqlite_sequence", "table1", "table2", "table3"}));
    fs::remove_all(fs::path(search) / "a");
    fs::remove_all(fs::path(search) / "c");
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    EXPECT_EQ(Tables(), (Names{"filelist", "sqlite_sequence", "table1"}));
    EXPECT_EQ(Query(host.dbfile, "SELECT id, ftable, fpath FROM filelist"), (Rows{{"1", "table1", search + "/b/f.csv"}}));
    EXPECT_EQ(Query(host.dbfile, "SELECT count(*) FROM table1")[0][0], "1");
    // The window's session reads the new file, not the one the rename replaced.
    SqliteStatement st = host.db.Prepare("SELECT count(*) FROM filelist");
    ASSERT_TRUE(st.Next());
    EXPECT_EQ(st.Int(0), 1);
}

TEST_F(IndexBuildTest, EarlyEndsLeaveTheIndexAlone) {
    Write("f.csv", "x,y\n1,2\n");
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    const Rows before = Query(host.dbfile, "SELECT * FROM filelist");
    folderchanged = true;

    host.folder = (root / "missing").string();
    EXPECT_EQ(Build(), IndexBuildOutcome::NoFolder);
    EXPECT_EQ(host.messages.infos, std::vector<std::string>{"Choose a search folder"});
    EXPECT_EQ(indexedrecords, 0);

    host.folder = (root / "include").string();  // a folder without CSV files
    EXPECT_EQ(Build(), IndexBuildOutcome::NoCsvFiles);
    EXPECT_EQ(host.messages.infos.back(), "The current folder does not contain any CSV files.");

    EXPECT_TRUE(folderchanged);
    EXPECT_TRUE(host.enabled[Control::searchbutton]);
    EXPECT_TRUE(host.enabled[Control::menu]);
    EXPECT_EQ(Query(host.dbfile, "SELECT * FROM filelist"), before);
    EXPECT_EQ(host.refreshes, 1);
}

TEST_F(IndexBuildTest, UnreachableDatabaseEndsAtOnce) {
    Write("f.csv", "x,y\n1,2\n");
    host.dbfile = (root / "no such folder" / "csvindex.db").string();
    EXPECT_EQ(Build(), IndexBuildOutcome::NoDatabase);
    EXPECT_EQ(host.messages.infos, std::vector<std::string>{"CANNOT OPEN DATABASE!"});
    EXPECT_TRUE(host.enabled[Control::searchbutton]);
}

TEST_F(IndexBuildTest, DamagedIndexIsReplaced) {
    std::ofstream(host.dbfile) << std::string(4096, 'x');
    Write("f.csv", "x,y\n1,2\n");
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    EXPECT_EQ(Query(host.dbfile, "SELECT count(*) FROM table1")[0][0], "1");
    EXPECT_TRUE(host.db.IsOpen());
}

// A table holds 2000 columns, three of them the keys. A file that needs more is reported and
// left out whole rather than indexed without some of its columns.
TEST_F(IndexBuildTest, FileWithMoreColumnsThanATableHoldsIsReportedAndNotIndexed) {
    auto line = [](int fields, const char* prefix) {
        std::string text;
        for (int i = 1; i <= fields; ++i) text += (i > 1 ? "," : "") + std::string(prefix) + std::to_string(i);
        return text + "\n";
    };
    const std::string fits = Write("fits/f.csv", line(1997, "t") + line(1997, ""));
    const std::string wide = Write("wide/f.csv", line(1998, "t") + line(1998, ""));
    // Titles that fit, and a row whose extra field would need column 1998: its earlier row goes too.
    const std::string widerow = Write("widerow/f.csv", line(1997, "t") + line(1997, "") + line(1998, ""));
    const std::string small = Write("small/f.csv", "a,b\n1,2\n");
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);

    std::vector<std::string> columns = TableColumns(host.dbfile, TableOf(fits));
    ASSERT_EQ(columns.size(), 2000u);
    EXPECT_EQ(columns.back(), "vtl_t1997");
    EXPECT_EQ(Query(host.dbfile, "SELECT frow, vtl_t1, vtl_t1997 FROM " + TableOf(fits)), (Rows{{"1", "1", "1997"}}));
    EXPECT_EQ(DataOf(small), (Rows{{"1", "1", "2"}}));

    for (const std::string& path : {wide, widerow}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(Query(host.dbfile, "SELECT id FROM filelist WHERE fpath = '" + path + "'").empty());
        auto at = std::find(scan.csvfiles.begin(), scan.csvfiles.end(), path);
        ASSERT_NE(at, scan.csvfiles.end());
        const std::string table = "table" + std::to_string(at - scan.csvfiles.begin() + 1);
        EXPECT_EQ(TableColumns(host.dbfile, table), (Names{"id", "fid", "frow"}));
        EXPECT_EQ(Query(host.dbfile, "SELECT count(*) FROM " + table), (Rows{{"0"}}));
    }
    EXPECT_EQ(Query(host.dbfile, "SELECT count(*) FROM filelist"), (Rows{{"2"}}));
    EXPECT_EQ(indexedrecords, 2);
    EXPECT_EQ(rowsprocessed, 4);  // the rows of the file that is too wide from its titles on are not read
    std::string entries;
    for (const std::string& path : scan.csvfiles)
        if (path == wide || path == widerow) entries += " " + QtfEscape(path) + kReportTooManyColumns;
    EXPECT_EQ(host.messages.infos, std::vector<std::string>{IndexReportText(entries)});
    EXPECT_TRUE(host.messages.warnings.empty());
}

TEST_F(IndexBuildTest, StorageFailureKeepsThePreviousIndex) {
    Write("f.csv", "x,y\n1,2\n");
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    const Rows before = Query(host.dbfile, "SELECT * FROM filelist");
    Write("g.csv", "x,y\n1,2\n");
    // Where the new database would go is taken by a folder: it cannot be created.
    fs::create_directories(BuildingDatabaseFile(host.dbfile, ::getpid()));
    folderchanged = true;
    EXPECT_EQ(Build(), IndexBuildOutcome::Failed);
    ASSERT_EQ(host.messages.warnings.size(), 1u);
    EXPECT_EQ(host.messages.warnings[0].rfind("[* The index could not be built. ] &The previous index is kept. &", 0), 0u)
        << host.messages.warnings[0];
    EXPECT_EQ(Query(host.dbfile, "SELECT * FROM filelist"), before);
    EXPECT_EQ(indexedrecords, 1);  // still the count of the index in place
    EXPECT_TRUE(folderchanged);
    EXPECT_FALSE(host.shown[Control::prgress]);
    EXPECT_TRUE(host.enabled[Control::menu]);
}

}  // namespace
