// The session that runs the statements typed under "Sqlite" reads and does nothing else: every
// statement that would write, change the schema or the session, attach a file, load code or
// reach fts3_tokenizer() is refused, and the index file keeps every byte; one value can grow no
// larger than the index needs.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "../../common/FileContents.h"
#include "IndexSearchFixture.h"
#include "index/FoldingLike.h"
#include "search/SqliteIndexLookup.h"
#include "search/SqliteLookup.h"

using namespace vantrel;
using vantrel::testing::Entries;
using vantrel::testing::Slurp;
using vantrel::testing::IndexSearchFixture;
using vantrel::testing::PeakMemoryKiB;

namespace {

struct SqliteReadOnly : IndexSearchFixture {
    std::string other;  // a file no statement may create
    std::string indexBytes;

    void SetUp() override {
        IndexSearchFixture::SetUp();
        other = dir.path() + "/other.db";
        Write("a.csv", "Name,City\nAnn,Oslo\nBob,Rome\nabe,Oslo\n");
        Build();
        indexBytes = Slurp(index.build.dbfile);
        ASSERT_FALSE(indexBytes.empty());
    }
    std::string WithOther(std::string sql) const {
        for (std::size_t at = sql.find('@'); at != std::string::npos; at = sql.find('@')) sql.replace(at, 1, other);
        return sql;
    }
    // Typed under "Sqlite", each criteria text ends the search at its first file with the SQL
    // error box holding `error`, before anything enters the grid.
    void ExpectEachStopsWith(const std::vector<std::string>& criteria, const std::string& error) {
        SqliteIndexLookup sqlite(index, dir.path() + "/home");
        sqlite.AttachTo(searcher);
        host.reminders = false;  // the commas in these statements would bring the reminder first
        for (const std::string& text : criteria) {
            SCOPED_TRACE(text);
            host.messages.information.clear();
            host.gridFills.clear();
            Run(text, kSqlite);
            ASSERT_EQ(host.messages.information.size(), 1u);
            EXPECT_NE(host.messages.information[0].find(error), std::string::npos) << host.messages.information[0];
            EXPECT_TRUE(host.gridFills.empty());
            EXPECT_TRUE(host.shown["searchbutton"]);
        }
    }
    void ExpectIndexUntouched() {
        EXPECT_EQ(Slurp(index.build.dbfile), indexBytes) << "the index file changed";
        EXPECT_FALSE(std::filesystem::exists(other));
        EXPECT_FALSE(std::filesystem::exists(index.build.dbfile + "-journal"));
        EXPECT_FALSE(std::filesystem::exists(index.build.dbfile + "-wal"));
    }
};

struct RefusedCase {
    const char* name;
    const char* sql;  // "@" stands for a file beside the index
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class SqliteSessionRefuses : public SqliteReadOnly, public ::testing::WithParamInterface<RefusedCase> {};

// Each statement reaches SQLite exactly as written, and the authorizer turns it down while it is
// compiled, before anything runs.
TEST_P(SqliteSessionRefuses, AsNotAuthorized) {
    SqliteSession session;
    ASSERT_TRUE(OpenSqliteLookupSession(session, index.build.dbfile));
    const std::string sql = WithOther(GetParam().sql);
    SqliteStatement st = session.Prepare(sql);
    const bool ran = st.Valid() && st.Run();
    EXPECT_FALSE(ran);
    EXPECT_NE(session.LastError().find("not authorized"), std::string::npos) << session.LastError();
    st.Finalize();
    session.Close();
    ExpectIndexUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteSessionRefuses,
    ::testing::Values(
        RefusedCase{"TokenizerAddress", "SELECT fts3_tokenizer('simple')"},
        RefusedCase{"TokenizerReplaced", "SELECT fts3_tokenizer('simple', x'4141414141414141')"},
        RefusedCase{"TokenizerInACondition", "SELECT * FROM table1 WHERE fts3_tokenizer('simple') IS NOT NULL"},
        RefusedCase{"TokenizerInUpperCase", "SELECT FTS3_TOKENIZER('porter')"},
        RefusedCase{"LoadExtension", "SELECT load_extension('@')"},
        RefusedCase{"Insert", "INSERT INTO table1 (fid, frow) VALUES (1, '9')"},
        RefusedCase{"Update", "UPDATE table1 SET vtl_name = 'x'"},
        RefusedCase{"Delete", "DELETE FROM table1"},
        RefusedCase{"DeleteThroughACte", "WITH x AS (SELECT 1) DELETE FROM table1"},
        RefusedCase{"InsertThroughACte", "WITH x AS (SELECT 2) INSERT INTO table1 (fid) SELECT * FROM x"},
        RefusedCase{"Drop", "DROP TABLE filelist"},
        RefusedCase{"Create", "CREATE TABLE t (a)"},
        RefusedCase{"CreateTemp", "CREATE TEMP TABLE t AS SELECT * FROM table1"},
        RefusedCase{"CreateVirtual", "CREATE VIRTUAL TABLE temp.t USING fts3tokenize(simple)"},
        RefusedCase{"CreateIndex", "CREATE INDEX i ON table1 (vtl_name)"},
        RefusedCase{"CreateView", "CREATE TEMP VIEW v AS SELECT 1"},
        RefusedCase{"Trigger", "CREATE TEMP TRIGGER t AFTER INSERT ON filelist BEGIN DELETE FROM table1; END"},
        RefusedCase{"Alter", "ALTER TABLE table1 ADD vtl_x TEXT"},
        RefusedCase{"Attach", "ATTACH '@' AS x"},
        RefusedCase{"Detach", "DETACH temp"},
        RefusedCase{"WritableSchema", "PRAGMA writable_schema = 1"},
        RefusedCase{"JournalMode", "PRAGMA journal_mode = WAL"},
        RefusedCase{"QueryOnlyOff", "PRAGMA query_only = 0"},
        RefusedCase{"UserVersion", "PRAGMA user_version = 7"},
        RefusedCase{"PragmaFunction", "SELECT * FROM pragma_table_info('table1')"},
        RefusedCase{"Analyze", "ANALYZE"},
        RefusedCase{"Begin", "BEGIN IMMEDIATE"},
        RefusedCase{"Savepoint", "SAVEPOINT s"}),
    [](const ::testing::TestParamInfo<RefusedCase>& p) { return std::string(p.param.name); });

// Statements that SQLite runs without asking the authorizer still cannot write: the session is
// opened read-only and queries only. VACUUM fails; REINDEX has no index to rebuild.
TEST_F(SqliteReadOnly, WhatTheAuthorizerIsNotAskedChangesNothing) {
    SqliteSession session;
    ASSERT_TRUE(OpenSqliteLookupSession(session, index.build.dbfile));
    for (const char* sql : {"VACUUM", "VACUUM INTO '@'"}) {
        SCOPED_TRACE(sql);
        session.ClearError();
        EXPECT_FALSE(session.Execute(WithOther(sql)));
        EXPECT_TRUE(session.Failed());
    }
    session.Execute("REINDEX");
    session.Close();
    ExpectIndexUntouched();
}

// What the lookup and the user read is allowed: the folding like(), aggregates, recursion, the
// compare command's subqueries, the schema table and SQLite's ordinary functions.
TEST_F(SqliteReadOnly, OrdinarySelectsStillRun) {
    SqliteSession session;
    ASSERT_TRUE(OpenSqliteLookupSession(session, index.build.dbfile));
    RegisterFoldingLike(session);
    struct Read {
        const char* sql;
        const char* first;  // the first column of the first row
    };
    const Read reads[] = {
        {"SELECT count(*) FROM table1 WHERE vtl_name LIKE 'a%'", "2"},
        {"SELECT vtl_name FROM table1 WHERE vtl_name LIKE 'A\\_%' ESCAPE '\\' OR vtl_city = 'Rome'", "Bob"},
        {"SELECT * FROM 'filelist' WHERE ftable = 'table1';", "1"},
        {"SELECT group_concat(vtl_name, '+') FROM (SELECT vtl_name FROM table1 ORDER BY lower(vtl_name))", "abe+Ann+Bob"},
        {"SELECT vtl_city, count(*) AS n FROM table1 GROUP BY vtl_city HAVING n > 1", "Oslo"},
        {"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 10) SELECT sum(x) FROM c", "55"},
        {"SELECT DISTINCT * FROM table1 WHERE ( vtl_name NOT IN ( SELECT DISTINCT vtl_name FROM table1 WHERE "
         "vtl_city = 'Rome' ))",
         "1"},
        {"SELECT row_number() OVER (ORDER BY id DESC) FROM table1", "1"},
        {"SELECT upper(substr(vtl_name, 1, 2)) || printf('%03d', length(vtl_city)) FROM table1 WHERE id = 1", "AN004"},
        {"SELECT json_extract('{\"a\":[1,2]}', '$.a[1]')", "2"},
        {"SELECT coalesce(NULL, abs(-3), 0) + instr('abc', 'c') + (vtl_name GLOB 'A*') FROM table1 WHERE id = 1", "7"},
        {"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name LIKE 'table%'", "1"},
        {"SELECT date('2024-02-28', '+1 day')", "2024-02-29"},
    };
    for (const Read& read : reads) {
        SCOPED_TRACE(read.sql);
        session.ClearError();
        SqliteStatement st = session.Prepare(read.sql);
        ASSERT_TRUE(st.Next()) << session.LastError();
        EXPECT_EQ(st.Text(0), read.first);
        EXPECT_FALSE(session.Failed()) << session.LastError();
    }
    session.Close();
    ExpectIndexUntouched();
}

// Through the whole search: typed under "Sqlite", each is refused with the SQL error box, the
// search stops, and the index file keeps every byte.
TEST_F(SqliteReadOnly, TheSearchShowsTheRefusalAndStops) {
    ExpectEachStopsWith({"select fts3_tokenizer('simple') as a, 1, 2, 3 from index",
                         "select * from index where fts3_tokenizer('simple', x'4141414141414141') is not null",
                         "name = 'Ann' and fts3_tokenizer('porter') is not null",
                         "select * from index where load_extension('/nonexistent') is null"},
                        "not authorized");
    ExpectIndexUntouched();
}

// A statement that would make a value of a gigabyte ends at once with SQLite's "string or blob
// too big" in the SQL error box, without the memory: the process stays far below what any one of
// these values would take.
TEST_F(SqliteReadOnly, AValueCannotGrowPastTheLimit) {
    const long before = PeakMemoryKiB();
    ExpectEachStopsWith(
        {"select 1,2,'x',a as table1 from (select printf('%.*c', 999999999, 'x') as a, printf('%.*c', 999999999, "
         "'y') as b, printf('%.*c', 999999999, 'z') as c)",
         "select 1,2,'x',hex(randomblob(999999999)) as table1", "select 1,2,'x',length(zeroblob(999999999)) as table1",
         "select * from index where length(printf('%.*c', 999999999, vtl_name)) > 0"},
        "string or blob too big");
    EXPECT_LT(PeakMemoryKiB() - before, 64 * 1024) << "growth of the peak memory in KiB";
    // replace() grows its value step by step, and stops at the limit.
    ExpectEachStopsWith(
        {"select 1,2,'x',length(replace(printf('%.*c', 1000, 'x'), 'x', printf('%.*c', 999999, 'y'))) as table1"},
        "string or blob too big");
    ExpectIndexUntouched();
}

// The limit leaves room for everything the index can hold: a whole row of the longest line the
// build stores, and a sort key made from it. Only the user's session has it.
TEST_F(SqliteReadOnly, TheLimitIsAboveTheLongestLineTheIndexStores) {
    SqliteSession session;
    ASSERT_TRUE(OpenSqliteLookupSession(session, index.build.dbfile));
    const int limit = sqlite3_limit(session.Handle(), SQLITE_LIMIT_LENGTH, -1);
    EXPECT_GE(static_cast<std::size_t>(limit), 2 * kMaxIndexedLine);
    EXPECT_LT(limit, 999999999);
    // And the switches that guard the session besides the authorizer.
    for (const int setting : {SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION}) {
        int on = -1;
        sqlite3_db_config(session.Handle(), setting, -1, &on);
        EXPECT_EQ(on, 0) << setting;
    }
    int defensive = -1;
    sqlite3_db_config(session.Handle(), SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
    EXPECT_EQ(defensive, 1);
    // The session of the index itself keeps SQLite's own limit: the build writes rows up to it.
    EXPECT_GT(static_cast<std::size_t>(sqlite3_limit(index.Database().Handle(), SQLITE_LIMIT_LENGTH, -1)),
              2 * kMaxIndexedLine);
}

}  // namespace
