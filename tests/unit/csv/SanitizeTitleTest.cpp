/*
 * Runs SanitizeTitle over tables of a title and a replacement code, naming and printing each case
 * through the shared CaseName helpers. The Blanks cases show which codes may replace a blank: a
 * code in 33..125 works only if it is not itself a removed sign, so 35 is the lowest that works.
 * Any other code, 0 included, drops the blank. The Removal cases show punctuation and control
 * bytes dropped while letters, digits, @, #, $, _ and bytes from 128 up stay.
 */
#include <gtest/gtest.h>

#include <string>

#include "csv/SanitizeTitle.h"

#include "../../common/CaseName.h"

using namespace vantrel;

namespace {

// spaceReplace is the character code tried in place of each blank; the int allows out-of-range
// values such as -1 or 351.
struct SanitizeCase {
    std::string title;
    int spaceReplace;
    std::string expected;
};

class SanitizeTitleCases : public ::testing::TestWithParam<SanitizeCase> {};

// Lets gtest print a failing case as its title and code instead of raw bytes.
void PrintTo(const SanitizeCase& c, std::ostream* os) {
    *os << vantrel::testing::CaseLabel(c.title, "space", c.spaceReplace);
}

// Builds each instantiated test's name from its index, title and code, so names stay unique even
// when titles repeat.
std::string SanitizeCaseName(const ::testing::TestParamInfo<SanitizeCase>& p) {
    return vantrel::testing::CaseName(p.index, p.param.title, "space", p.param.spaceReplace);
}

TEST_P(SanitizeTitleCases, GivesTheName) {
    const SanitizeCase& c = GetParam();
    EXPECT_EQ(SanitizeTitle(c.title, c.spaceReplace), c.expected) << c.title << " / " << c.spaceReplace;
}

// The same title under many codes: 95 gives Last_Name, 45 and 46 are removed again, and 95+256 is
// not reduced to 95.
INSTANTIATE_TEST_SUITE_P(
    Blanks, SanitizeTitleCases,
    ::testing::Values(
        SanitizeCase{"Last Name", 0, "LastName"},
        SanitizeCase{"Last Name", 95, "Last_Name"},
        SanitizeCase{"Last Name", 45, "LastName"},   // "-" is removed again
        SanitizeCase{"Last Name", 46, "LastName"},   // so is "."
        SanitizeCase{"Last Name", 126, "LastName"},  // outside 33..125
        SanitizeCase{"Last Name", 32, "LastName"},
        SanitizeCase{"Last Name", 33, "LastName"},   // "!" is in the removal set
        SanitizeCase{"Last Name", 35, "Last#Name"},  // lowest usable code
        SanitizeCase{"Last Name", 64, "Last@Name"},
        SanitizeCase{"Last Name", 125, "LastName"},  // "}" is in range but removed
        SanitizeCase{"Last Name", -1, "LastName"},
        SanitizeCase{"Last Name", 200, "LastName"},  // no byte from 128 up replaces a blank
        SanitizeCase{"Last Name", 95 + 256, "LastName"},
        SanitizeCase{"  a  b  ", 95, "__a__b__"}),
    SanitizeCaseName);

// Every removable sign together leaves nothing, and bytes from 128 up, as in a UTF-8 letter, pass
// through untouched.
INSTANTIATE_TEST_SUITE_P(
    Removal, SanitizeTitleCases,
    ::testing::Values(
        SanitizeCase{"E-mail (home)", 0, "Emailhome"},
        SanitizeCase{"Price $", 0, "Price$"},
        SanitizeCase{"No.", 0, "No"},
        SanitizeCase{"a#b_c", 0, "a#b_c"},
        SanitizeCase{"?!", 0, ""},
        SanitizeCase{"", 0, ""},
        SanitizeCase{"a-b", 0, "ab"},
        SanitizeCase{"ab", 0, "ab"},
        SanitizeCase{"\r\n\t}{><\"-\\;':()!,/%&*+=.?[]`~|^", 0, ""},
        SanitizeCase{"x@y#z$_09AZaz", 0, "x@y#z$_09AZaz"},
        SanitizeCase{std::string("a\0b\x01" "c\x1f" "d\x7f" "e", 9), 0, "abcde"},
        SanitizeCase{"Gr\xC3\xB6\xC3\x9F" "e", 0, "Gr\xC3\xB6\xC3\x9F" "e"},
        SanitizeCase{"\x80\xFF\xFE", 0, "\x80\xFF\xFE"}),
    SanitizeCaseName);

}  // namespace
