/*
 * Checks that Trim and TrimView strip spaces and codes 9 to 13 from both ends only, leaving inner
 * blanks, other control codes, zero bytes and multi-byte blanks in place.
 */
#include <gtest/gtest.h>

#include "base/Trim.h"

using namespace vantrel;

TEST(Trim, RemovesBlanksAndControlCodes9To13AtBothEnds) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"  a b  ", "a b"},
        {"\t\n\v\f\r x \r\n", "x"},
        {std::string("\x01 x \x01", 5), std::string("\x01 x \x01", 5)},  // other control codes stay
        {"\xc2\xa0x\xc2\xa0", "\xc2\xa0x\xc2\xa0"},                       // so does a no-break space
        {"", ""},
        {" \t ", ""},
        {std::string("\0 x", 3), std::string("\0 x", 3)},
        {" \t\n\v\f\rab c\r\n ", "ab c"},
        {"\x08x\x0e", "\x08x\x0e"},                                      // 8 and 14: just outside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trim(c.in), c.out) << '"' << c.in << '"';
        // TrimView is compared as a string, so both entries must yield the same bytes.
        EXPECT_EQ(TrimView(c.in), c.out) << '"' << c.in << '"';
    }
}
