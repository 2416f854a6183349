#include <gtest/gtest.h>

#include <string>

#include "csv/DetectSeparator.h"
#include "csv/SplitCsv.h"

#include "../../common/CaseName.h"

using namespace vantrel;

namespace {

struct DetectCase {
    std::string title;
    int custom;
    int expected;
};

class DetectSeparatorCases : public ::testing::TestWithParam<DetectCase> {};

void PrintTo(const DetectCase& c, std::ostream* os) {
    *os << vantrel::testing::CaseLabel(c.title, "custom", c.custom);
}

std::string DetectCaseName(const ::testing::TestParamInfo<DetectCase>& p) {
    return vantrel::testing::CaseName(p.index, p.param.title, "custom", p.param.custom);
}

TEST_P(DetectSeparatorCases, PicksTheSeparator) {
    const DetectCase& c = GetParam();
    EXPECT_EQ(DetectSeparator(c.title, c.custom), c.expected) << c.title << " custom " << c.custom;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DetectSeparatorCases,
    ::testing::Values(
        DetectCase{"a;b;c;d\te\tf\tg", 0, '\t'},   // 3 ; against 3 TAB: the tie goes to TAB
        DetectCase{"a,b,c;d;e", 0, ','},           // 2 against 2: the tie goes to the comma
        DetectCase{"a\tb,c", 0, ','},               // so does a tie of TAB and comma
        DetectCase{"a|b,c", 124, ','},              // and of the custom code and comma
        DetectCase{"a;b;c,d", 0, ';'},
        DetectCase{"a\tb\tc,d", 0, '\t'},
        DetectCase{"a\tb,c,d;e;f;g", 0, ';'},
        DetectCase{"", 0, ','},
        DetectCase{"Name Street City", 0, ','},
        DetectCase{"a|b|c,d", 124, 124},
        DetectCase{"a|b,c,d", 124, ','},
        DetectCase{"a|b|c;d;e", 124, 124},         // the custom code beats ; on a tie
        DetectCase{"a|b|c\td\te", 124, 124},       // ... and TAB
        DetectCase{"a\xC8" "b\xC8" "c", 200, ','}, // codes of 128 and above are never counted
        DetectCase{"a\xC8" "b\xC8" "c", -56, ','}, // nor are negative codes
        DetectCase{"a|b|c", 124 + 256, ','},
        // A custom ";" counts every semicolon twice, so ";" can no longer beat it and it wins.
        DetectCase{"a;b;c", ';', ';'},
        DetectCase{std::string("a\0,\0b\0,\0c\0", 10), 0, 0},  // two-byte text: the zero byte
        DetectCase{"a,b", 0, ','}),
    DetectCaseName);

TEST(CountSeparators, CountsEveryByteQuotedOrNot) {
    const SeparatorCounts n = CountSeparators("\"a,b\";c\t|,", '|');
    EXPECT_EQ(n.AsArray(), (std::array<int, 4>{2, 1, 1, 1}));
    EXPECT_EQ(CountSeparators("a;b", ';').AsArray(), (std::array<int, 4>{0, 1, 0, 1}));
    EXPECT_EQ(CountSeparators("a;b", 0).AsArray(), (std::array<int, 4>{0, 1, 0, 0}));
}

TEST(DetectSeparator, ZeroByteSeparatorThenSplitsTwoByteText) {
    const std::string title("a\0,\0b\0,\0c\0", 10);
    const int sep = DetectSeparator(title, 0);
    ASSERT_EQ(sep, 0);
    EXPECT_EQ(SplitCsv(title, sep), (std::vector<std::string>{"a", ",", "b", ",", "c", ""}));
}

}  // namespace
