/*
 * Tests the QTF parser and its two outputs: plain text and markup with tags and entities. Parsing
 * yields paragraphs split at "&", each a list of runs. A new run starts wherever bold or colour
 * changes.
 */
#include <gtest/gtest.h>

#include "base/Qtf.h"

using namespace vantrel;

// Escaping then rendering must give back the exact text, control characters and markup characters
// included.
TEST(QtfEscape, EscapedTextRendersAsItself) {
    const std::string texts[] = {"tab\there\r", "/home/u/[data]/a&b.csv", "50% of {x} ^y^ @3 `q` \\1", "plain text", "::=_-*/"};
    for (const std::string& t : texts) EXPECT_EQ(QtfToPlainText(QtfEscape(t)), t);
}

TEST(Qtf, ParsesBoldColourAndParagraphs) {
    // The space between the inner and outer closing brackets stays bold with no colour. The space
    // after the outer one is plain again, so three runs come out.
    auto p = ParseQtf("[* [@6 Your search is too wide.] ] &Second [* bold]");
    ASSERT_EQ(p.size(), 2u);
    ASSERT_EQ(p[0].runs.size(), 3u);
    EXPECT_EQ(p[0].runs[0].text, "Your search is too wide.");
    EXPECT_TRUE(p[0].runs[0].bold);
    EXPECT_EQ(p[0].runs[0].color, 0xFF0000);
    EXPECT_EQ(p[0].runs[1].text, " ");
    EXPECT_TRUE(p[0].runs[1].bold);
    EXPECT_EQ(p[0].runs[1].color, -1);
    EXPECT_EQ(p[0].runs[2].text, " ");
    EXPECT_FALSE(p[0].runs[2].bold);
    ASSERT_EQ(p[1].runs.size(), 2u);
    EXPECT_EQ(p[1].runs[0].text, "Second ");
    EXPECT_FALSE(p[1].runs[0].bold);
    EXPECT_EQ(p[1].runs[1].text, "bold");
    EXPECT_TRUE(p[1].runs[1].bold);
}

TEST(Qtf, PlainTextOfTheProgramsMessages) {
    struct Case {
        const char* qtf;
        const char* plain;
    };
    // Each "&" becomes a line feed. Text between two \1 bytes passes through raw, unbalanced
    // brackets are dropped, and a lone trailing backtick disappears.
    const Case cases[] = {
        {"Search cancelled by user &&[* Results are incomplete!] &&", "Search cancelled by user \n\nResults are incomplete! \n\n"},
        {" Reminder & [* Commas are not used to separate criteria. ] &Use '//' (double forward slash).",
         " Reminder \n Commas are not used to separate criteria.  \nUse '//' (double forward slash)."},
        {"[* [@3 SQL Error ]] ", "SQL Error  "},
        {"Unable to open [ `/a`/b", "Unable to open /a/b"},           // a group without codes
        {"[@(0.128.0) green] text", "green text"},
        {"x ] y [* z", "x  y z"},                                         // unbalanced brackets
        {"\1[*raw]&\1!", "[*raw]&!"},
        {"[+150 big] [!Arial! font] [^http://x^ link]", "big font link"},
        {"", ""},
        {"trailing `", "trailing "},
    };
    for (const Case& c : cases) EXPECT_EQ(QtfToPlainText(c.qtf), c.plain) << c.qtf;
}

TEST(Qtf, Palette) {
    EXPECT_EQ(QtfPaletteColor(0), 0x000000);
    EXPECT_EQ(QtfPaletteColor(3), 0x800000);
    EXPECT_EQ(QtfPaletteColor(6), 0xFF0000);
    // An index past the palette gives -1. In "(300.2.3)", 300 is clamped to 255 for the red part.
    EXPECT_EQ(QtfPaletteColor(10), -1);
    auto p = ParseQtf("[@(300.2.3) x]");
    EXPECT_EQ(p[0].runs[0].color, 0xFF0203);
}

TEST(QtfMarkup, TagsAndEntities) {
    EXPECT_EQ(QtfToMarkup("[* [@6 Red <b> `& \"q\" 'a'] ]&next [/ it] [_ u]"),
              "<span foreground=\"#ff0000\"><b>Red &lt;b&gt; &amp; &quot;q&quot; &apos;a&apos;</b></span><b> </b>\n"
              "next <i>it</i> <u>u</u>");
}

// Lines break at spaces within the column count, a word longer than it is cut, and 0 means no
// wrapping. Columns count characters, not bytes, so two two-byte "ä" fill a line of 2.
TEST(QtfMarkup, WrapsLongLines) {
    struct Case {
        const char* qtf;
        size_t columns;
        const char* markup;
    };
    const Case cases[] = {
        {"aaa bbb ccc", 7, "aaa bbb\nccc"},
        {"aaa bbb ccc", 0, "aaa bbb ccc"},
        {"abcdefghij", 4, "abcd\nefgh\nij"},
        {"[* aaa bbb]", 4, "<b>aaa</b>\n<b>bbb</b>"},
        {"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4", 2, "\xc3\xa4\xc3\xa4\n\xc3\xa4\xc3\xa4"},
        {"short&&x", 3, "sho\nrt\n\nx"},
    };
    for (const Case& c : cases) EXPECT_EQ(QtfToMarkup(c.qtf, c.columns), c.markup) << c.qtf;
}
