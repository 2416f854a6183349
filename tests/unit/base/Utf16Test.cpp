/*
 * Checks the round trip between UTF-8 and UTF-16. Valid text maps to its code units, surrogate
 * pairs included. Invalid bytes survive the trip back unchanged, private-use characters stay
 * characters, and lone surrogates come back as three-byte sequences instead of being dropped.
 */
#include <gtest/gtest.h>

#include "base/Utf16.h"

using namespace vantrel;

TEST(Utf16, ConvertsValidText) {
    EXPECT_EQ(Utf8ToUtf16("A\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80"), (std::u16string{u'A', 0xE4, 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'A', 0xE4, 0x20AC, 0xD83D, 0xDE00}), "A\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80");
}

TEST(Utf16, KeepsEveryByteOfInvalidText) {
    const std::string cases[] = {"\xff", "a\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82(", "\x80\x80"};
    for (const std::string& c : cases) EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(c)), c);
    // The invalid byte 0xFF travels as the single unit 0xDCFF, and the way back restores it from
    // there.
    EXPECT_EQ(Utf8ToUtf16("\xff"), std::u16string(1, char16_t(0xDCFF)));
}

// Private-use characters are text like any other; they must not turn into raw bytes.
TEST(Utf16, KeepsPrivateUseCharacters) {
    const std::string cases[] = {"\xee\xba\x80", "/a\xee\xbb\xbf/b", "\xef\x9e\x80\xff"};
    for (const std::string& c : cases) EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(c)), c);
    // A private-use character stays one code unit, 0xEE80, not a run of byte units.
    EXPECT_EQ(Utf8ToUtf16("\xee\xba\x80"), std::u16string(1, char16_t(0xEE80)));
}

TEST(Utf16, LoneSurrogatesAreNotDropped) {
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xed\xa0\x80");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDC00), u'x'}), "\xed\xb0\x80x");
}
