#include <gtest/gtest.h>

#include "index/TitleCheck.h"

using namespace vantrel;

TEST(LooksLikeBadTitles, DatesNumbersAndLeadingDigitsButNotTitles) {
    struct Case { const char* line; bool data; };
    const Case cases[] = {
        {"Sales 12/05,Total", true},   // a date-like fragment anywhere
        {"Sales 1 / 5,Total", true},   // a blank allowed on each side of the slash
        {"Sales 1  / 5,Total", false}, // but only one
        {"a/b,c", false},
        {"12345", true},
        {"1", true},                   // starts with a digit
        {"2019 sales,x", true},
        {"Name,Age", false},
        {"Id,Amount 2023", false},
        {"", false},
        {"\xffName,1/2", false},       // not UTF-8: no pattern applies
        {"Größe,Preis", false},
    };
    for (const Case& c : cases) EXPECT_EQ(LooksLikeBadTitles(c.line), c.data) << c.line;
}
