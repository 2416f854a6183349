/*
 * Checks charset conversion in two layers: ConvertCharset between two named charsets, which
 * returns a success flag and fills an output and an error text, and the
 * ToSystemCharset/FromSystemCharset pair, which work under a system charset forced for the test by
 * ScopedCharset. On failure the output holds the input unchanged and the error is filled. Under
 * UTF-8 both directions pass every byte through, invalid ones included.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "base/SystemCharset.h"
#include "../../common/ScopedCharset.h"

using namespace vantrel;
using vantrel::testing::ScopedCharset;

TEST(ConvertCharset, ConvertsAndReportsFailures) {
    struct Case {
        const char* name;
        std::string text, to, from;
        bool ok;
        std::string expected;
    };
    const Case cases[] = {
        {"latin letters", "caf\xC3\xA9 \xC3\x9F", "ISO-8859-1", "UTF-8", true, "caf\xE9 \xDF"},
        {"back to UTF-8", "caf\xE9", "UTF-8", "ISO-8859-1", true, "caf\xC3\xA9"},
        {"unrepresentable becomes ?", "5 \xE2\x82\xAC", "ISO-8859-1", "UTF-8", true, "5 ?"},
        {"empty text", "", "ISO-8859-1", "UTF-8", true, ""},
        {"malformed input kept", "ab\xFF\xFE", "ISO-8859-1", "UTF-8", false, "ab\xFF\xFE"},
        {"unknown charset kept", "abc", "NO-SUCH-CHARSET", "UTF-8", false, "abc"},
    };
    for (const Case& c : cases) {
        // Both outputs start as "stale", so the checks prove that ConvertCharset overwrites the
        // output and clears the error on success rather than leaving old content.
        std::string out = "stale";
        std::string error = "stale";
        EXPECT_EQ(ConvertCharset(c.text, c.to, c.from, out, error), c.ok) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
        EXPECT_EQ(error.empty(), c.ok) << c.name << ": " << error;
    }
}

TEST(SystemCharset, Utf8SystemKeepsEveryByte) {
    ScopedCharset charset("UTF-8");
    EXPECT_TRUE(SystemCharsetIsUtf8());
    const std::string text = "\xC3\xA9 and a stray \xFF byte";
    std::string error = "stale";
    EXPECT_EQ(ToSystemCharset(text, &error), text);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(FromSystemCharset(text, &error), text);
    EXPECT_TRUE(error.empty());
}

TEST(SystemCharset, Latin1SystemConvertsBothWays) {
    ScopedCharset charset("ISO-8859-1");
    EXPECT_FALSE(SystemCharsetIsUtf8());
    EXPECT_EQ(SystemCharsetName(), "ISO-8859-1");
    EXPECT_EQ(ToSystemCharset("M\xC3\xBCller"), "M\xFCller");
    EXPECT_EQ(FromSystemCharset("M\xFCller"), "M\xC3\xBCller");

    std::string error;
    // A UTF-8 sequence cut short cannot be converted, so the input comes back as it was and the
    // optional error text is set.
    EXPECT_EQ(ToSystemCharset("bad \xC3", &error), "bad \xC3");
    EXPECT_FALSE(error.empty());
}
