/*
 * Checks the text helpers in search/SearchReport.h that build status lines and messages: plain
 * decimal numbers, seconds from milliseconds, the found and summary lines, and the limit and
 * cancel messages in their markup. Every test compares exact strings, so any change to spacing or
 * markup in the helpers fails here.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "search/SearchReport.h"

using namespace vantrel;

TEST(SearchReport, DecimalIsPlainDigitsWithoutTheLocale) {
    EXPECT_EQ(Decimal(0), "0");
    EXPECT_EQ(Decimal(1234567), "1234567");
    EXPECT_EQ(Decimal(-42), "-42");
    // The INT64_MIN case checks the one value whose magnitude does not fit in int64_t.
    EXPECT_EQ(Decimal(INT64_MAX), "9223372036854775807");
    EXPECT_EQ(Decimal(INT64_MIN), "-9223372036854775808");
}

TEST(SearchReport, SecondsDropTrailingZerosAndThePoint) {
    struct Case { std::int64_t ms; const char* text; };
    // Worked cases: 1050 ms gives 1.050, and the trailing zero drops to "1.05"; 2000 ms gives
    // 2.000, and both the zeros and the point go, leaving "2". Zero and negative input both print
    // "0".
    const Case cases[] = {{250, "0.25"}, {2000, "2"}, {1234, "1.234"}, {1050, "1.05"}, {5, "0.005"},
                          {0, "0"},      {-3, "0"},   {5000000123LL, "5000000.123"}};
    for (const Case& c : cases) EXPECT_EQ(FormatSeconds(c.ms), c.text) << c.ms;
}

TEST(SearchReport, StatusTexts) {
    EXPECT_EQ(FoundStatusText(0), " Found 0 matches.");
    EXPECT_EQ(SummaryStatusText(1200, 3, 250), "Searched 1200 records, and found 3 results in 0.25 seconds.");
    // Both counts are above INT32_MAX, so 64-bit counts must reach the text unchanged.
    EXPECT_EQ(SummaryStatusText(3000000000LL, 2147483648LL, 2000),
              "Searched 3000000000 records, and found 2147483648 results in 2 seconds.");
    // The index variant's expected text keeps two blanks after the count. With zero records, no
    // digits appear at all.
    EXPECT_EQ(IndexSummaryStatusText(5000, 7, 1000), "Searched 5000  records, and found 7 results in 1 seconds.");
    EXPECT_EQ(IndexSummaryStatusText(0, 0, 0), "Searched  records, and found 0 results in 0 seconds.");
}

TEST(SearchReport, LimitMessageListsEveryLimitPassed) {
    const std::string opening = "[* Your search is too wide.] &";
    // The fields are limit/figure pairs for depth, files, folders and results, in that order, as
    // the message for `all` shows. Here every figure stays under its limit, so only the opening is
    // left.
    LimitFigures none{20, 1, 20000, 3, 20000, 2, 320000, 5};
    EXPECT_EQ(LimitMessage(none), opening);

    LimitFigures results = none;
    results.maxresults = 100;
    results.resultcount = 150;
    EXPECT_EQ(LimitMessage(results),
              opening + "Maximum results allowed 100 ([* [@6 found >=150]] )&&&"
                        "[* Some results are not shown.] Try to narrow your search.&&");

    // Every figure is above its limit, so all four sections appear, always in depth, files,
    // folders, results order.
    LimitFigures all{1, 3, 2, 5, 1, 4, 10, 11};
    EXPECT_EQ(LimitMessage(all),
              opening +
                  "Maximum scan depth allowed 1 ([* [@6 found >=3]] )&[* Some folders were not scanned.]&&"
                  "Maximum files allowed 2 ([* [@6 found >=5]] )&[* Some files were not searched.]&&"
                  "Maximum folders allowed 1 ([* [@6 found >=4]] )&&&[* Some folders were not scanned.] &&"
                  "Maximum results allowed 10 ([* [@6 found >=11]] )&&&"
                  "[* Some results are not shown.] Try to narrow your search.&&");

    // Equal is not passed.
    LimitFigures equal{3, 3, 5, 5, 4, 4, 10, 10};
    // A figure equal to its limit adds nothing, so a limit counts as passed only when the figure
    // is strictly greater.
    EXPECT_EQ(LimitMessage(equal), opening);
    EXPECT_EQ(CancelMessage(), "Search cancelled by user &&[* Results are incomplete!] &&");
}
