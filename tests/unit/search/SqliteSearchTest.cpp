// Whole searches with the lookup type "Sqlite" over a real index.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "IndexSearchFixture.h"
#include "base/QtfEscape.h"
#include "search/SearchReport.h"
#include "search/SqliteIndexLookup.h"

using namespace vantrel;
using vantrel::testing::Grid;
using vantrel::testing::IndexSearchFixture;
using vantrel::testing::Query;

namespace {

struct SqliteSearch : IndexSearchFixture {
    std::string home;
    std::unique_ptr<SqliteIndexLookup> sqlite;

    void SetUp() override {
        IndexSearchFixture::SetUp();
        home = dir.path() + "/home";
        std::filesystem::create_directories(home);
        sqlite = std::make_unique<SqliteIndexLookup>(index, home);
        sqlite->AttachTo(searcher);
    }
    // The file of a table, from filelist.
    std::string PathOf(const std::string& table) {
        auto rows = Query(index.build.dbfile, "SELECT fpath FROM filelist WHERE ftable = '" + table + "'");
        return rows.size() == 1 ? rows[0][0] : "<none>";
    }
    void ExpectStoppedWithControlsRestored() {
        EXPECT_TRUE(host.shown["searchbutton"]);
        EXPECT_FALSE(host.shown["stopbutton"]);
        EXPECT_TRUE(host.enabled["menu"]);
        // The end of the search did not run: no summary, no grid finish.
        EXPECT_TRUE(host.CallsStartingWith("finishgrid").empty());
    }
};

TEST_F(SqliteSearch, AConditionRunsOnEveryFile) {
    const std::string a = Write("a.csv", "Name,City\nAnn,Oslo\nBob,Rome\nAbe,Oslo\n");
    const std::string b = Write("b.csv", "Name,City,Zip\nAxel,Oslo,1\nCid,Oslo,2\n");
    Build();
    Run("name like 'a%' and city = 'Oslo'", kSqlite);
    Grid hits;
    for (const auto& row : GridRows())
        if (row[0] != "Source") hits.push_back(row);
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits, (Grid{{a, "1", "Ann", "Oslo"}, {a, "3", "Abe", "Oslo"}, {b, "1", "Axel", "Oslo", "1"}}));
    EXPECT_TRUE(host.messages.information.empty());
    EXPECT_TRUE(search.criterialist().empty());
}

// The rows of a statement over another table come from that table's file, under its titles,
// and the search ends after the first file.
TEST_F(SqliteSearch, ATableStatementRunsOnceWithTheTablesOwnPathAndTitles) {
    Write("a.csv", "Name,City\nAnn,Oslo\n");
    Write("b.csv", "Item,Price\npen,2\nink,5\n");
    Build();
    const std::string second = PathOf("table2");
    // "price" is a column of table2's file but not of the file being searched: it stays bare and
    // SQLite does not know it, which gives no rows and no message.
    Run("select * from table2 where price > 3", kSqlite);
    EXPECT_EQ(search.resultcount(), 0);
    EXPECT_TRUE(host.messages.information.empty());
    EXPECT_EQ(host.CallsStartingWith("label:prgress_label:Searching:").size(), 1u);

    host.calls.clear();
    Run("select * from table2 limit 1", kSqlite);
    EXPECT_EQ(host.CallsStartingWith("label:prgress_label:Searching:").size(), 1u);
    EXPECT_EQ(search.currentfile(), PathOf("table1"));
    ASSERT_EQ(host.gridFills.size(), 1u);
    const Grid rows = GridRows();
    const std::vector<std::string> titles = second.find("a.csv") != std::string::npos
                                                ? std::vector<std::string>{"Source", "Row", "Name", "City"}
                                                : std::vector<std::string>{"Source", "Row", "Item", "Price"};
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], titles);
    EXPECT_EQ(rows[1][0], second);
}

TEST_F(SqliteSearch, CompareListsTheRowsOfOneTableMissingFromTheOther) {
    Write("a.csv", "Name,City\nAnn,Oslo\nBob,Rome\n");
    Write("b.csv", "Name,City\nAnn,Oslo\nBob,Oslo\n");
    Build();
    Run("select table1 compare table2", kSqlite);
    const Grid rows = GridRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Source", "Row", "Name", "City"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{PathOf("table1"), "2", "Bob", "Rome"}));
    EXPECT_EQ(host.gridFills.size(), 1u);
}

TEST_F(SqliteSearch, SplitCommandSplitsAndStopsTheSearch) {
    std::string big = "Name,City\n";
    for (int i = 0; i < 60; ++i) big += "person" + std::to_string(i) + "," + std::string(60, 'c') + "\n";
    Write("big.csv", big);
    Build();
    host.statuses.clear();
    Run("select table1 split 2", kSqlite);
    const std::string folder = home + "/VTL-SPLIT/big_split";
    EXPECT_TRUE(std::filesystem::exists(folder + "/big_2.csv"));
    EXPECT_EQ(host.messages.information,
              std::vector<std::string>{"[* All Done! ] & Files were save in:- &" + QtfEscape(folder + "/")});
    EXPECT_TRUE(host.gridFills.empty());
    ExpectStoppedWithControlsRestored();
}

struct StopCase {
    const char* name;
    const char* criteria;
    const char* message;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class SqliteSearchStops : public SqliteSearch, public ::testing::WithParamInterface<StopCase> {};

// Each stops at the first file with its message, before anything enters the grid.
TEST_P(SqliteSearchStops, ShowsItsMessageAndStops) {
    Write("a.csv", "Name,City\nAnn,Oslo\n");
    Write("b.csv", "Name,City\nBob,Oslo\n");
    Build();
    Run(GetParam().criteria, kSqlite);
    EXPECT_EQ(host.messages.information, std::vector<std::string>{GetParam().message});
    EXPECT_TRUE(host.gridFills.empty());
    ExpectStoppedWithControlsRestored();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteSearchStops,
    ::testing::Values(
        StopCase{"SelectOne", "SELECT 1", "[* [@3 SQL Error ]] "},
        StopCase{"SyntaxError", "name = = 'Ann'", "near `\"`=`\"`: syntax error"},
        StopCase{"NoSuchTableToSplit", "select table99 split 3",
                 "[* [@3 table99 ] No such table! ] & Check the table info (Tools menu)."},
        StopCase{"AbsentTable", "select * from table77",
                 "[* [@3 table77 does not exist ]] & Check the table info (Tools menu)."},
        StopCase{"ColumnsDoNotMatch", "select table1 compare table9",
                 "[* [@3 table1 columns do not match table9 columns ]] & Check the table info (Tools menu)."}),
    [](const ::testing::TestParamInfo<StopCase>& p) { return std::string(p.param.name); });

TEST_F(SqliteSearch, MissingNamesAndNarrowAnswersGiveNoRowsAndNoMessage) {
    Write("a.csv", "Name,City\nAnn,Oslo\n");
    Write("b.csv", "Name,City\nBob,Oslo\n");
    Build();
    for (const char* criteria : {"vtl_nmae = 'Ann'", "select vtl_name from index", "select count( * ) from index"}) {
        SCOPED_TRACE(criteria);
        host.calls.clear();
        Run(criteria, kSqlite);
        EXPECT_EQ(search.resultcount(), 0);
        EXPECT_TRUE(host.messages.information.empty());
        // Both files were searched, and the search ended as usual.
        EXPECT_EQ(host.CallsStartingWith("finishgrid").size(), 1u);
    }
}

// Criteria emptied while the search runs: the next files have nothing to ask, and nothing is
// read past the end of an empty list of words.
TEST_F(SqliteSearch, CriteriaEmptiedDuringTheSearchSkipTheRemainingFiles) {
    Write("a.csv", "Name,City\nAnn,Oslo\n");
    Write("b.csv", "Name,City\nAnn,Rome\n");
    Build();
    host.onEvents = [&](int n) {
        if (n >= 2) host.criteria = "   ";
    };
    Run("name = 'Ann'", kSqlite);
    EXPECT_EQ(search.resultcount(), 1);
    EXPECT_TRUE(host.messages.information.empty());
}

TEST_F(SqliteSearch, TheCriteriaCannotChangeTheIndex) {
    Write("a.csv", "Name,City\nAnn,Oslo\n");
    Build();
    Run("1; DELETE FROM table1", kSqlite);
    Run("select * from index where 1; DROP TABLE filelist", kSqlite);
    EXPECT_EQ(Query(index.build.dbfile, "SELECT count(*) FROM table1")[0][0], "1");
    EXPECT_EQ(Query(index.build.dbfile, "SELECT count(*) FROM filelist")[0][0], "1");
}

struct HostileCase {
    const char* name;
    std::string criteria;  // "@" stands for a file in the test's folder
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class SqliteSearchHostile : public SqliteSearch, public ::testing::WithParamInterface<HostileCase> {};

// Whatever is typed, the index keeps every table, row and schema entry, and no other file is
// written or attached; each attempt ends in no rows or in the SQL Error box.
TEST_P(SqliteSearchHostile, TheCriteriaCanOnlyRead) {
    Write("a.csv", "Name,City\nAnn,Oslo\n");
    Build();
    const std::string before = Query(index.build.dbfile, "SELECT group_concat(sql, ';') FROM sqlite_master")[0][0];
    const std::string other = dir.path() + "/other.db";
    std::string criteria = GetParam().criteria;
    for (std::size_t at = criteria.find('@'); at != std::string::npos; at = criteria.find('@'))
        criteria.replace(at, 1, other);
    Run(criteria, kSqlite);
    EXPECT_EQ(Query(index.build.dbfile, "SELECT count(*) FROM table1")[0][0], "1");
    EXPECT_EQ(Query(index.build.dbfile, "SELECT count(*) FROM filelist")[0][0], "1");
    EXPECT_EQ(Query(index.build.dbfile, "SELECT group_concat(sql, ';') FROM sqlite_master")[0][0], before);
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_LE(host.messages.information.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteSearchHostile,
    ::testing::Values(
        HostileCase{"Delete", "delete from table1"},
        HostileCase{"SecondStatement", "select * from index; delete from table1"},
        HostileCase{"SecondStatementAfterCondition", "1; drop table filelist"},
        HostileCase{"Attach", "attach '@' as x"},
        HostileCase{"AttachAfterASelect", "select * from index; attach '@' as x"},
        HostileCase{"VacuumInto", "vacuum into '@'"},
        HostileCase{"VacuumIntoAfterASelect", "select * from index; vacuum into '@'"},
        HostileCase{"WritableSchema", "select * from index; pragma writable_schema = 1; delete from sqlite_master"},
        HostileCase{"QueryOnlyOff", "select * from index; pragma query_only = 0; delete from table1"},
        HostileCase{"LoadExtension", "select load_extension('@') from index"},
        HostileCase{"CteWithADelete", "with x as (select 1) delete from table1"},
        HostileCase{"SelectWithACteDelete", "select * from (with x as (select 1) delete from table1 returning *)"},
        HostileCase{"Trigger",
                    "select * from index; create trigger t after insert on filelist begin delete from table1; end"},
        HostileCase{"TempTable", "select * from index; create temp table t as select * from table1"},
        HostileCase{"CommentHidesTheRest", "1 /* ; */ ; delete from table1 -- "}),
    [](const ::testing::TestParamInfo<HostileCase>& p) { return std::string(p.param.name); });

// The statements typed by the user run on a session that SQLite itself keeps from writing.
TEST_F(SqliteSearch, TheUsersStatementRunsOnAReadOnlySession) {
    Write("a.csv", "Name,City\nAnn,Oslo\n");
    Build();
    Run("name = 'Ann'", kSqlite);  // gives the lookup its session for this search number
    host.criteria = "name = 'Ann'";
    const IndexStatement st = searcher.StatementFor(search, IndexedFile{"table1", "|frow|vtl_Name|vtl_City|"});
    ASSERT_NE(st.session, nullptr);
    ASSERT_NE(st.session, &index.Database());
    EXPECT_EQ(sqlite3_db_readonly(st.session->Handle(), "main"), 1);
    EXPECT_EQ(sqlite3_limit(st.session->Handle(), SQLITE_LIMIT_ATTACHED, -1), 0);
}

// A statement that would run for hours (a join of large tables without a condition, here a
// recursion of ten million steps) keeps the window answering, and CANCEL ends it like any search.
TEST_F(SqliteSearch, CancelEndsAStatementThatRunsOnAndOn) {
    Write("a.csv", "Name,City\nAnn,Oslo\n");
    Build();
    int eventsAtStart = -1, eventsAtCancel = -1;
    host.onEvents = [&](int n) {
        if (eventsAtStart < 0) eventsAtStart = n;
        // The first events come at the start of the file; later ones from inside the statement.
        if (n >= eventsAtStart + 3 && eventsAtCancel < 0) {
            eventsAtCancel = n;
            search.CancelSearch();
        }
    };
    Run("select * from index where vtl_name in (with recursive c(x) as (select 1 union all select x + 1 from c"
        " where x < 10000000) select x from c where x < 0)",
        kSqlite);
    EXPECT_EQ(search.resultcount(), 0);
    // The statement ended there: left to run, it would go on processing events for seconds.
    EXPECT_LE(host.events - eventsAtCancel, 2);
    // The cancellation report, not the database's "interrupted".
    EXPECT_EQ(host.messages.information, std::vector<std::string>{CancelMessage()});
    EXPECT_EQ(host.CallsStartingWith("finishgrid").size(), 1u);
}

}  // namespace
