#include <gtest/gtest.h>

#include "base/Path.h"

using namespace vantrel;

TEST(JoinPath, PutsExactlyOneSlashBetween) {
    struct Case { const char* folder; const char* name; const char* expected; };
    const Case cases[] = {
        {"/home/u/include", "vantrel.cfg", "/home/u/include/vantrel.cfg"},
        {"/home/u/include/", "vantrel.cfg", "/home/u/include/vantrel.cfg"},
        {"/home/u/include//", "/xdg", "/home/u/include/xdg"},
        {"", "a.csv", "/a.csv"},
    };
    for (const Case& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.expected) << c.folder << " + " << c.name;
}

TEST(ToForwardSlashes, TurnsEveryBackslash) {
    EXPECT_EQ(ToForwardSlashes("C:\\data\\x.csv"), "C:/data/x.csv");
    EXPECT_EQ(ToForwardSlashes("/plain/path"), "/plain/path");
}
