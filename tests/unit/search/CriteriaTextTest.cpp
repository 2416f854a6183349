/*
 * Tests the helpers that prepare typed search criteria: what counts as blank, the stripping of URL
 * prefixes, when a reminder about comma-separated criteria is due, and the split at "//" into a
 * lower-cased list whose handling depends on the search mode.
 */
#include <gtest/gtest.h>

#include "search/CriteriaText.h"

using namespace vantrel;

// 0x08 and 0x0E lie just outside the 9 to 13 range, so they are not blank.
TEST(CriteriaText, BlankIsSpaceAndControlCharactersNineToThirteen) {
    EXPECT_TRUE(IsBlank(" \t\r\n"));
    EXPECT_TRUE(IsBlank(""));
    EXPECT_FALSE(IsBlank(" . "));
    EXPECT_FALSE(IsBlank("\x08"));
    EXPECT_FALSE(IsBlank("\x0e"));
}

TEST(CriteriaText, RemovesEveryUrlPrefix) {
    struct Case { const char* in; const char* out; bool changed; };
    const Case cases[] = {
        {"ftp://report", "report", true},
        {"http://a.b//https://c.d", "a.b//c.d", true},
        {"file://x http://y file://z", "x y z", true},
        {"HTTP://upper", "HTTP://upper", false},
        {"a//b", "a//b", false},
        {"httphttp://://", "http://", true},  // one pass per prefix, as a plain replace does
    };
    for (const Case& c : cases) {
        std::string crit = c.in;
        EXPECT_EQ(RemoveUrlPrefixes(crit), c.changed) << c.in;
        EXPECT_EQ(crit, c.out) << c.in;
    }
}

TEST(CriteriaText, CommaReminderOnlyForWhatLooksLikeCommaSeparatedCriteria) {
    struct Case { const char* crit; bool reminder; };
    const Case cases[] = {
        {"a,b", false},       // first comma at position 1
        {"ab,c", true},
        {"ab,c==x", false},   // a column list
        {"ab,c//d", false},   // already uses "//"
        {"x==ab,c", true},    // "==" before the comma does not count
        {"smith", false},
        {",ab", false},
        {"abc,", true},
    };
    // No reminder is due when the first comma is at position 1, when "==" follows the comma, or
    // when "//" is present. An "==" before the comma still gets the reminder.
    for (const Case& c : cases) EXPECT_EQ(NeedsCommaReminder(c.crit), c.reminder) << c.crit;
}

TEST(CriteriaText, CriteriaListSplitsAtDoubleSlashAndLowerCases) {
    using L = std::vector<std::string>;
    // Blanks around each piece are kept and empty pieces are dropped. In regex mode the case is
    // kept, while in soundex mode letters outside ASCII are lower-cased too, É to é and Σ to σ.
    EXPECT_EQ(BuildCriteriaList("Smith // JONES", kContains), (L{"smith ", " jones"}));
    EXPECT_EQ(BuildCriteriaList("a////b//", kExactMatch), (L{"a", "b"}));
    EXPECT_EQ(BuildCriteriaList("//", kContains), L{});
    EXPECT_EQ(BuildCriteriaList("*", kRegex), L{"*"});
    EXPECT_EQ(BuildCriteriaList("^Sm//C==(?i)X", kRegex), (L{"^Sm", "C==(?i)X"}));
    EXPECT_EQ(BuildCriteriaList("\xc3\x89LAN \xce\xa3", kSoundex), L{"\xc3\xa9lan \xcf\x83"});
    // Bytes that are not UTF-8 pass unchanged.
    EXPECT_EQ(BuildCriteriaList("A\xff" "B", kContains), L{"a\xff" "b"});
}
