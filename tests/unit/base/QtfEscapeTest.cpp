/*
 * Every markup character gets a backtick before it. A line feed becomes "&", and UTF-8 bytes pass
 * unchanged.
 */
#include <gtest/gtest.h>

#include "base/QtfEscape.h"

using namespace vantrel;

TEST(QtfEscape, MarksEveryMarkupCharacter) {
    EXPECT_EQ(QtfEscape("/data/a b.csv"), "`/data`/a b`.csv");
    EXPECT_EQ(QtfEscape("[* bold] `x` {1} @2 &"), "`[`* bold`] ``x`` `{1`} `@2 `&");
    EXPECT_EQ(QtfEscape("two\nlines"), "two&lines");
    EXPECT_EQ(QtfEscape("Gr\xC3\xB6\xC3\x9F" "e_1"), "Gr\xC3\xB6\xC3\x9F" "e`_1");
    EXPECT_EQ(QtfEscape(""), "");
}
