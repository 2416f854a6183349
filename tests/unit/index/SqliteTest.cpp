/*
 * Exercises the SqliteSession and SqliteStatement wrappers against real database files in a
 * scratch folder made for each test: opening, read-only and create-new modes, preparing and
 * stepping bound statements, and reading columns by index or by name. Statements come from the
 * session's Prepare. The tests rely on a failure from the session or from one of its statements
 * being recorded on the session until ClearError is called. Open failures are checked with
 * IsStorageFailure, which the tests expect to accept SQLITE_CANTOPEN, SQLITE_NOTADB and
 * SQLITE_READONLY but not a failed column lookup.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "index/Sqlite.h"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

// Gives each test its own empty folder under the system temp directory, named after the process id
// and the test's name so that concurrent processes and different tests do not share files.
class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vantrel-sqlite-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes any folder left by an earlier run with the same process id and test name, so
        // each test starts with nothing in it.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // Owner permissions are put back first so that removal still works if the folder's
        // permissions were narrowed; the error_code overloads keep TearDown from throwing.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    std::string PathOf(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(SqliteTest, RoundTripsBytesAndIntegersThroughBoundStatements) {
    SqliteSession db;
    ASSERT_TRUE(db.Open(PathOf("a.db"))) << db.LastError();
    ASSERT_TRUE(db.Execute("CREATE TABLE t (id INTEGER primary key, v TEXT, n INTEGER)"));
    // Bytes that are not UTF-8, a zero byte, an apostrophe and the empty text must come back as stored.
    const std::string values[] = {std::string("a\0b", 3), "\xff\xfe", "O'Brien", ""};
    SqliteStatement ins = db.Prepare("INSERT INTO t (v, n) VALUES (?, ?)");
    ASSERT_TRUE(ins.Valid());
    int64_t n = 0;
    for (const std::string& v : values) {
        // Reset comes before each bind so the one prepared INSERT can be stepped again for every
        // value.
        ins.Reset();
        ASSERT_TRUE(ins.Bind(1, v));
        // Bit 40 makes the value need more than 32 bits, so Bind must keep the full int64; the low
        // bits carry the loop index, e.g. the third value stores 2^40 | 2 = 1099511627778.
        ASSERT_TRUE(ins.Bind(2, int64_t{1} << 40 | n));
        ASSERT_EQ(ins.Step(), SqliteStatement::StepResult::Done);
        // Ids in an empty table start at 1, so after the pre-increment the n-th insert must report
        // id n.
        EXPECT_EQ(db.LastInsertId(), ++n);
    }
    // The NULL AS z column adds a fourth column that is NULL in every row, to check IsNull and
    // that Text gives empty text for NULL.
    SqliteStatement sel = db.Prepare("SELECT id, v, n, NULL AS z FROM t ORDER BY id");
    ASSERT_EQ(sel.ColumnCount(), 4);
    EXPECT_EQ(sel.ColumnIndex("V"), 1);  // names compare regardless of ASCII case
    EXPECT_EQ(sel.ColumnIndex("missing"), -1);
    int i = 0;
    // Next steps the statement and returns false once the rows run out; four rows are expected, in
    // id order.
    while (sel.Next()) {
        EXPECT_EQ(sel.Text(1), values[i]);
        EXPECT_EQ(sel.Text("v"), values[i]);
        EXPECT_EQ(sel.Int("n"), (int64_t{1} << 40) | i);
        EXPECT_EQ(sel.Int(0), i + 1);
        EXPECT_FALSE(sel.IsNull(1));
        EXPECT_TRUE(sel.IsNull(3));
        EXPECT_EQ(sel.Text(3), "");
        ++i;
    }
    EXPECT_EQ(i, 4);
    EXPECT_FALSE(db.Failed()) << db.LastError();
}

TEST_F(SqliteTest, PrepareCompilesOnlyTheFirstStatement) {
    SqliteSession db;
    ASSERT_TRUE(db.Open(PathOf("a.db")));
    ASSERT_TRUE(db.Execute("CREATE TABLE t (v TEXT)"));
    // Only the first statement of this text takes effect: had the DROP run, t would be gone and
    // the count below could not be read. Execute still reports success.
    ASSERT_TRUE(db.Execute("INSERT INTO t VALUES ('x'); DROP TABLE t; INSERT INTO t VALUES ('y')"));
    SqliteStatement sel = db.Prepare("SELECT count(*) FROM t");
    ASSERT_TRUE(sel.Next());
    EXPECT_EQ(sel.Int(0), 1);
}

// The session's error is sticky: Failed, LastErrorCode and LastError keep the first failure
// through later successful calls until ClearError empties them.
TEST_F(SqliteTest, ErrorsAreKeptUntilCleared) {
    SqliteSession db;
    ASSERT_TRUE(db.Open(PathOf("a.db")));
    EXPECT_FALSE(db.Failed());
    // A failed Prepare hands back an invalid statement and records SQLite's code and message on
    // the session.
    EXPECT_FALSE(db.Prepare("SELECT * FROM nowhere").Valid());
    EXPECT_TRUE(db.Failed());
    EXPECT_EQ(db.LastErrorCode(), SQLITE_ERROR);
    EXPECT_NE(db.LastError().find("no such table"), std::string::npos) << db.LastError();
    // A later success does not hide the failure.
    EXPECT_TRUE(db.Execute("CREATE TABLE t (v TEXT)"));
    EXPECT_TRUE(db.Failed());
    db.ClearError();
    EXPECT_FALSE(db.Failed());
    EXPECT_EQ(db.LastError(), "");

    EXPECT_FALSE(db.Execute("ALTER TABLE t ADD v TEXT"));
    EXPECT_NE(db.LastError().find("duplicate column"), std::string::npos) << db.LastError();
    db.ClearError();

    SqliteStatement sel = db.Prepare("SELECT v FROM t");
    // An unknown column name gives empty text and marks the session failed, with a code that
    // IsStorageFailure does not count as a storage failure.
    EXPECT_EQ(sel.Text("nope"), "");
    EXPECT_TRUE(db.Failed());
    EXPECT_FALSE(IsStorageFailure(db.LastErrorCode()));
}

TEST_F(SqliteTest, OpenFailuresAreStorageFailures) {
    SqliteSession db;
    // A path whose folders do not exist gives SQLITE_CANTOPEN and leaves the session closed.
    EXPECT_FALSE(db.Open(PathOf("no/such/folder/a.db")));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.LastErrorCode(), SQLITE_CANTOPEN);
    EXPECT_TRUE(IsStorageFailure(db.LastErrorCode()));

    std::ofstream(PathOf("text.db")) << "this is not a database, and it is long enough to have a header\n";
    // Open fails here with SQLITE_NOTADB, so it must read the file's header before returning
    // rather than leave that to the first query.
    EXPECT_FALSE(db.Open(PathOf("text.db")));
    EXPECT_EQ(db.LastErrorCode(), SQLITE_NOTADB) << db.LastError();
    EXPECT_TRUE(IsStorageFailure(db.LastErrorCode()));

    EXPECT_FALSE(db.Execute("SELECT 1"));  // nothing open: a failure, not a crash
    EXPECT_TRUE(db.Failed());
}

// A read-only session opens an existing file but fails any write with SQLITE_READONLY, and unlike
// Open it does not create a missing file.
TEST_F(SqliteTest, ReadOnlySessionRefusesWrites) {
    {
        // The writer lives in its own scope so its session is gone before the read-only session
        // opens the same file.
        SqliteSession w;
        ASSERT_TRUE(w.Open(PathOf("a.db")));
        ASSERT_TRUE(w.Execute("CREATE TABLE t (v TEXT)"));
    }
    SqliteSession db;
    ASSERT_TRUE(db.OpenReadOnly(PathOf("a.db")));
    EXPECT_FALSE(db.Execute("INSERT INTO t VALUES ('x')"));
    EXPECT_EQ(db.LastErrorCode(), SQLITE_READONLY);
    EXPECT_TRUE(IsStorageFailure(db.LastErrorCode()));
    EXPECT_FALSE(db.OpenReadOnly(PathOf("missing.db")));
}

TEST_F(SqliteTest, EmptyTextIsNoStatementAndNoFailure) {
    SqliteSession db;
    ASSERT_TRUE(db.Open(PathOf("a.db")));
    // Text holding only blanks and a comment compiles to no statement: Prepare gives an invalid
    // statement without recording a failure, and Execute of empty text succeeds.
    EXPECT_FALSE(db.Prepare("  -- nothing\n").Valid());
    EXPECT_FALSE(db.Failed());
    EXPECT_TRUE(db.Execute(""));
}


// A new database is made new: neither a file nor a link already at the name is opened, and the
// link's target stays as it was.
TEST_F(SqliteTest, CreateNewNeverOpensWhatIsThere) {
    SqliteSession db;
    ASSERT_TRUE(db.CreateNew(PathOf("new.db"))) << db.LastError();
    EXPECT_TRUE(db.Execute("CREATE TABLE t(a)"));
    db.Close();
    // The file made by the first CreateNew now exists, so a second CreateNew at that name is
    // refused with SQLITE_CANTOPEN instead of opening it.
    EXPECT_FALSE(db.CreateNew(PathOf("new.db")));
    EXPECT_EQ(db.LastErrorCode(), SQLITE_CANTOPEN);

    std::ofstream(PathOf("victim.txt")) << "keep me";
    fs::create_symlink(PathOf("victim.txt"), PathOf("link.db"));
    EXPECT_FALSE(db.CreateNew(PathOf("link.db")));
    EXPECT_FALSE(db.IsOpen());
    std::ifstream in(PathOf("victim.txt"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep me");
}

// SQLite's process-wide memory statistics take a global mutex on every allocation; the session
// layer turns them off before SQLite first runs, so they stay at zero however much is stored.
TEST_F(SqliteTest, NoGlobalMemoryStatisticsAreKept) {
    SqliteSession db;
    ASSERT_TRUE(db.Open(PathOf("a.db"))) << db.LastError();
    ASSERT_TRUE(db.Execute("CREATE TABLE t (v TEXT)"));
    ASSERT_TRUE(db.Execute("INSERT INTO t SELECT hex(zeroblob(1000)) FROM (SELECT 1 UNION SELECT 2)"));
    sqlite3_int64 used = -1, highwater = -1;
    // sqlite3_status64 reports current and peak use; with statistics off both must stay 0 even
    // after storing two rows of 2000 hex characters each.
    ASSERT_EQ(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &highwater, 0), SQLITE_OK);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(highwater, 0);
    EXPECT_EQ(sqlite3_memory_used(), 0);
}

}  // namespace
