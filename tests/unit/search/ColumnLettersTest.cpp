/*
 * Checks the spreadsheet-style column names: the fixed list of two hundred from
 * BuildColumnLetters, the open-ended GridColumnName series, and TitleLetter, which gives a title's
 * position the name two places further on in that list.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "search/ColumnLetters.h"

using namespace vantrel;

namespace {

TEST(BuildColumnLetters, GivesTwoHundredSpreadsheetNames) {
    const std::vector<std::string> letters = BuildColumnLetters();
    ASSERT_EQ(letters.size(), 200u);
    // Names count in base 26 with no zero: 26 is the first two-letter name, 52 = 2 × 26 gives
    // "BA", and 199 + 1 = 200 = 7 × 26 + 18 gives G and R.
    const std::pair<std::size_t, const char*> expected[] = {
        {0, "A"}, {1, "B"}, {2, "C"}, {24, "Y"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"},
        {77, "BZ"}, {78, "CA"}, {199, "GR"}};
    for (const auto& [i, name] : expected) EXPECT_EQ(letters[i], name) << i;
    EXPECT_EQ(std::set<std::string>(letters.begin(), letters.end()).size(), letters.size());
}

TEST(GridColumnName, FollowsTheSeriesAndGoesOnPastZZ) {
    // There are 26 + 26 × 26 = 702 names of one or two letters, so 702 is "AAA". Adding 26³ gives
    // 18278, the first four-letter name.
    const std::pair<std::size_t, const char*> expected[] = {
        {0, "A"}, {8, "I"}, {29, "AD"}, {199, "GR"}, {200, "GS"}, {201, "GT"}, {701, "ZZ"},
        {702, "AAA"}, {703, "AAB"}, {727, "AAZ"}, {728, "ABA"}, {18277, "ZZZ"}, {18278, "AAAA"}};
    for (const auto& [i, name] : expected) EXPECT_EQ(GridColumnName(i), name) << i;
}

TEST(GridColumnName, NamesStayDistinctForWideGrids) {
    std::set<std::string> seen;
    for (std::size_t i = 0; i < 20000; ++i) EXPECT_TRUE(seen.insert(GridColumnName(i)).second) << i;
}

TEST(TitleLetter, IsTheLetterTwoOnOrAQuestionMark) {
    const std::vector<std::string> letters = BuildColumnLetters();
    // Position 0 reads index 2. Position 197 reads index 199, the last one. Position 198 would
    // need index 200, so it gets "?".
    EXPECT_EQ(TitleLetter(letters, 0), "C");
    EXPECT_EQ(TitleLetter(letters, 1), "D");
    EXPECT_EQ(TitleLetter(letters, 197), "GR");
    EXPECT_EQ(TitleLetter(letters, 198), "?");
    EXPECT_EQ(TitleLetter(letters, 199), "?");
    EXPECT_EQ(TitleLetter(letters, 100000), "?");
}

}  // namespace
