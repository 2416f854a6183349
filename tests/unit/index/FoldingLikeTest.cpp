/*
 * Checks case-folding LIKE matching, first through LikePattern on its own and then through SQL
 * after RegisterFoldingLike has installed it on a session. Matching is driven by a parameterized
 * table in which each LikeCase supplies its pattern, its value and the expected result, with '\\'
 * as the escape character throughout. The table covers exact, prefix, suffix and contains matches,
 * underscores that count one code point, escapes, a trailing lone escape, and non-ASCII case
 * folding in either operand.
 */
#include <gtest/gtest.h>

#include "index/FoldingLike.h"
#include "index/Sqlite.h"

using namespace vantrel;

namespace {

// One table row; name serves as both the printed form of the case and the gtest parameter suffix,
// so it must be unique and made only of letters, digits and underscores.
struct LikeCase {
    const char* name;
    const char* pattern;
    const char* value;
    bool matches;
};

// Makes gtest print just the case name in failure messages instead of a raw dump of the struct's
// bytes.
std::ostream& operator<<(std::ostream& out, const LikeCase& c) { return out << c.name; }

class LikeTable : public ::testing::TestWithParam<LikeCase> {};

TEST_P(LikeTable, Matches) {
    const LikeCase& c = GetParam();
    std::string scratch;
    // The pattern is rebuilt for every case with '\\' as its escape; scratch is handed to Matches
    // by reference and begins empty each time.
    EXPECT_EQ(LikePattern(c.pattern, '\\').Matches(c.value, scratch), c.matches);
}

// The name generator at the end turns each case's name into the test's name, so a failure reads as
// FoldingLike/LikeTable.Matches/ContainsMiddle and not as an index.
INSTANTIATE_TEST_SUITE_P(
    FoldingLike, LikeTable,
    ::testing::Values(LikeCase{"ExactSameCase", "smith", "smith", true},
                      LikeCase{"ExactOtherCase", "smith", "SMITH", true},
                      LikeCase{"ExactLonger", "smith", "smiths", false},
                      LikeCase{"ContainsMiddle", "%mit%", "Smith", true},
                      LikeCase{"ContainsMissing", "%mix%", "Smith", false},
                      LikeCase{"StartsWith", "smi%", "Smith", true},
                      LikeCase{"StartsWithNot", "mit%", "Smith", false},
                      LikeCase{"EndsWith", "%ith", "Smith", true},
                      LikeCase{"EndsWithNot", "%smi", "Smith", false},
                      LikeCase{"EmptyPatternEmptyValue", "", "", true},
                      LikeCase{"EmptyPatternValue", "", "x", false},
                      LikeCase{"PercentMatchesEmpty", "%%", "", true},
                      LikeCase{"UnderscoreOneChar", "a_c", "abc", true},
                      LikeCase{"UnderscoreOneCodePoint", "a_c", "aéc", true},
                      LikeCase{"UnderscoreNotTwo", "a_c", "abbc", false},
                      LikeCase{"EscapedPercentLiteral", "%50\\%%", "up 50% off", true},
                      LikeCase{"EscapedPercentNotWildcard", "%50\\%%", "up 500 off", false},
                      LikeCase{"EscapedUnderscoreLiteral", "a\\_c", "abc", false},
                      LikeCase{"EscapedEscape", "a\\\\c", "a\\c", true},
                      LikeCase{"TrailingEscapeMatchesNothing", "a\\", "a\\", false},
                      LikeCase{"NonAsciiCapitalInValue", "école", "École", true},
                      LikeCase{"NonAsciiCapitalInPattern", "ÉCOLE", "école", true},
                      LikeCase{"NonAsciiContains", "%straße%", "GROSSE STRASSE, Straße 1", true},
                      // An ASCII pattern can match a value that holds no ASCII letter of it:
                      // the Kelvin sign lowers to "k".
                      LikeCase{"KelvinSignContains", "%ok%", "O\u212A", true},
                      LikeCase{"KelvinSignExact", "k", "\u212A", true},
                      LikeCase{"KelvinSignPrefix", "k%", "\u212Aa", true},
                      LikeCase{"AsciiContainsAfterNonAscii", "%ab%", "éAB", true},
                      LikeCase{"LaterSegmentsInOrder", "%a%b%c", "xaxbxc", true},
                      LikeCase{"LaterSegmentsOutOfOrder", "%a%b%c", "xbxaxc", false},
                      LikeCase{"LastSegmentRetried", "%ab", "abxab", true},
                      LikeCase{"UnderscoreInLastSegment", "%a_", "abab", true}),
    [](const ::testing::TestParamInfo<LikeCase>& p) { return std::string(p.param.name); });

// Exercises the registered function through SQLite itself, so the checks also cover how arguments,
// ESCAPE and NULL reach it.
TEST(FoldingLike, ReplacesLikeOnTheSession) {
    SqliteSession db;
    ASSERT_TRUE(db.Open(":memory:"));
    ASSERT_TRUE(RegisterFoldingLike(db));
    // Returns the first column as text, or the session's last error when no row comes back, so a
    // failure shows why.
    auto one = [&](const std::string& sql) {
        SqliteStatement st = db.Prepare(sql);
        return st.Next() ? st.Text(0) : "<none: " + db.LastError() + ">";
    };
    EXPECT_EQ(one("SELECT 'École' LIKE 'école'"), "1");
    EXPECT_EQ(one("SELECT 'École' LIKE 'ÉCOLE'"), "1");
    // Case folding does not drop accents: E and é stay different.
    EXPECT_EQ(one("SELECT 'Ecole' LIKE 'école'"), "0");
    EXPECT_EQ(one("SELECT 'abc' LIKE 'a\\_c' ESCAPE '\\'"), "0");
    EXPECT_EQ(one("SELECT 'a_c' LIKE 'a\\_c' ESCAPE '\\'"), "1");
    // A NULL operand gives a NULL result, which Text reads back as empty text.
    EXPECT_EQ(one("SELECT NULL LIKE 'a'"), "");
    EXPECT_EQ(one("SELECT 'a' NOT LIKE 'b'"), "1");
    // Clearing the error first means the later LastError check sees only the error from the bad
    // ESCAPE.
    db.ClearError();
    // An ESCAPE operand longer than one character is an error: no row comes back, and the error
    // text names ESCAPE.
    SqliteStatement bad = db.Prepare("SELECT 'a' LIKE 'a' ESCAPE 'xy'");
    EXPECT_FALSE(bad.Next());
    EXPECT_NE(db.LastError().find("ESCAPE"), std::string::npos);
}

}  // namespace
