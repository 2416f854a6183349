/*
 * Maps a value out of a total onto a range, clamped to 0 and the range. A total of zero or below,
 * or a range of zero, gives 0.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "base/ProgressScale.h"

using namespace vantrel;

TEST(ProgressScale, ScalesAndClamps) {
    struct Case {
        int64_t value, total;
        int range, expected;
    };
    const Case cases[] = {
        {0, 100, 1000, 0},        {50, 100, 1000, 500},     {100, 100, 1000, 1000},
        {150, 100, 1000, 1000},   {-5, 100, 1000, 0},       {5, 0, 1000, 0},
        {5, -1, 1000, 0},         {5, 10, 0, 0},
        {INT64_MAX / 2, INT64_MAX, 1000, 499},
        {int64_t(3) << 40, int64_t(4) << 40, 1000, 750},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressPosition(c.value, c.total, c.range), c.expected) << c.value << "/" << c.total;
}
