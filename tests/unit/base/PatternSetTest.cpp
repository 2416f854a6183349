#include <gtest/gtest.h>

#include <string_view>

#include "base/PatternSet.h"

using namespace vantrel;

TEST(PatternSet, AnyPatternMatchesAndBrokenOnesAreLeftOut) {
    const PatternSet set({"(unclosed", "^b", "z$"});
    EXPECT_TRUE(set.MatchesAny("bar"));
    EXPECT_TRUE(set.MatchesAny("fizz"));
    EXPECT_FALSE(set.MatchesAny("(unclosed"));
    EXPECT_FALSE(set.MatchesAny("abc"));
    EXPECT_FALSE(set.MatchesAny(std::string_view()));  // no bytes at all, not even a pointer
    EXPECT_FALSE(set.MatchesAny("b\xFF"));            // not UTF-8: no match, no error
    EXPECT_TRUE(set.MatchesAny("b\xC3\xA9"));

    const PatternSet none({});
    EXPECT_FALSE(none.MatchesAny("anything"));
}
