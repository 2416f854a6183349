// printf() and format() with a bound: the same texts as SQLite's own, and an error at once for a
// width or precision past the length limit.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "index/BoundedPrintf.h"
#include "index/Sqlite.h"

using namespace vantrel;

namespace {

constexpr int kLimit = 1 << 20;

struct BoundedPrintfTest : ::testing::Test {
    SqliteSession bounded;
    SqliteSession plain;
    void SetUp() override {
        ASSERT_TRUE(bounded.Open(":memory:"));
        ASSERT_TRUE(plain.Open(":memory:"));
        sqlite3_limit(bounded.Handle(), SQLITE_LIMIT_LENGTH, kLimit);
        ASSERT_TRUE(RegisterBoundedPrintf(bounded));
    }
    // The value as text (NULL as "<null>"), or "error: " and the message.
    static std::string Value(SqliteSession& db, const std::string& sql) {
        db.ClearError();
        SqliteStatement st = db.Prepare(sql);
        if (!st.Next()) return "error: " + db.LastError();
        return st.IsNull(0) ? "<null>" : st.Text(0);
    }
};

TEST_F(BoundedPrintfTest, FormatsAsSqliteDoes) {
    for (const char* call : {
             "printf('%d|%5d|%-5d|%05d|%+d|%,d', 42, 42, 42, 42, 42, 1234567)",
             "printf('%x %X %o %#x', 255, 255, 8, 255)",
             "printf('%.3f %10.2e %g %!.3f', 3.14159, 12345.678, 0.0001, 2.5)",
             "printf('%s|%.2s|%10s|%-10s|', 'abc', 'abc', 'abc', 'abc')",
             "printf('%q %Q %Q %w', 'it''s', 'it''s', NULL, 'a\"b')",
             "printf('%c%c %.*c %*c', 'é', 'x', 3, 'y', 4, 'z')",
             "printf('%*.*f|%-*d|', 8, 2, 1.5, -4, 7)",
             "printf('%d %s', 1)",
             "printf('100%% %z', 'done')",
             "printf('%5%|%-3%|%l%|%d|%.*c', 7, 2, 'q')",
             "printf('%lld %lli', 9223372036854775807, -1)",
             "printf('%', 1)",
             "printf('%y %d', 1, 2)",
             "printf(NULL, 1)",
             "printf('no conversions')",
             "format('%s-%d', 'a', 3)",
             "printf('%.*c', 1000000, 'x') = printf('%.*c', 999999, 'x') || 'x'",
             "length(printf('%*d', 1048000, 1))",
             // SQLite keeps 31 bits of a width or precision.
             "printf('%.*c|%.*c|%*d', 4294967299, 'x', -9223372036854775808, 'y', 4294967298, 5)",
             "printf('%.4294967299c|%4294967298d', 'x', 5)",
         }) {
        SCOPED_TRACE(call);
        const std::string sql = std::string("SELECT ") + call;
        EXPECT_EQ(Value(bounded, sql), Value(plain, sql));
    }
}

// Each would run a billion steps (or ask for a gigabyte) inside one call; the bound answers at
// once with SQLite's own message for a value too long.
TEST_F(BoundedPrintfTest, RefusesWidthsAndPrecisionsPastTheLimit) {
    for (const char* call : {
             "printf('%.*c', 999999999, 'x')",
             "format('%.*c', 999999999, 'x')",
             "printf('%*d', 2000000, 1)",
             "printf('%*d', -2000000, 1)",
             "printf('%d %.*c', 1, 1048577, 'x')",
             "printf('%2000000d', 1)",
             "printf('%.2000000f', 1.0)",
             // A "%" with a width takes no argument: the precision is the next one.
             "printf('%5%%.*c', 999999999, 'x')",
             "printf('%l%%-0.*c', 999999999, 'x')",
         }) {
        SCOPED_TRACE(call);
        EXPECT_EQ(Value(bounded, std::string("SELECT ") + call), "error: string or blob too big");
    }
}

}  // namespace
