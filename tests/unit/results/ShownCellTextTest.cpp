/*
 * Checks that ShownCellPart returns a prefix of the cell that starts at the cell's own bytes, is
 * no longer than kShownCellBytes, and stops before a UTF-8 character that would cross that limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "results/ShownCellText.h"

using namespace vantrel;

namespace {

struct Case {
    const char* name;
    std::string cell;
    std::size_t shown;  // bytes of the cell that are shown
};

}  // namespace

TEST(ShownCellPart, LongCellsAreCutBetweenCharacters) {
    const std::size_t n = kShownCellBytes;
    const std::string euro = "\xE2\x82\xAC";  // three bytes
    // With n the limit, a euro sign that starts at n-1 or n-2 would cross it, so the cut moves
    // back to just before it; continuation bytes with no lead byte are cut at n like plain bytes.
    const Case cases[] = {
        {"empty", "", 0},
        {"short", "Smith", 5},
        {"exactly the limit", std::string(n, 'x'), n},
        {"one byte more", std::string(n + 1, 'x'), n},
        {"megabytes", std::string(10u << 20, 'x'), n},
        {"cut after a whole character", std::string(n - 3, 'x') + euro + "yy", n},
        {"cut after its first byte", std::string(n - 1, 'x') + euro, n - 1},
        {"cut after its second byte", std::string(n - 2, 'x') + euro + "y", n - 2},
        {"stray continuation bytes are cut as bytes", std::string(n - 2, 'x') + std::string(8, '\x80'), n},
    };
    for (const Case& c : cases) {
        const std::string_view shown = ShownCellPart(c.cell);
        EXPECT_EQ(shown.size(), c.shown) << c.name;
        EXPECT_EQ(shown.data(), c.cell.data()) << c.name;
    }
}
