/*
 * Checks that AppendQuotedField appends after whatever the output already holds. It wraps the cell
 * in double quotes and doubles each inner quote. Tabs, line breaks and zero bytes are kept as they
 * are.
 */
#include <gtest/gtest.h>

#include <string>

#include "csv/QuotedField.h"

using namespace vantrel;

TEST(AppendQuotedField, QuotesAndDoublesQuotes) {
    struct Case { std::string cell, expected; };
    const Case cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"\"", R"("""")"},
        {"a\"b\"\"c", R"("a""b""""c")"},
        {"\"starts and ends\"", R"("""starts and ends""")"},
        {"tab\tand\r\nline", "\"tab\tand\r\nline\""},
        {std::string("zero\0byte", 9), std::string("\"zero\0byte\"", 11)},
    };
    for (const Case& c : cases) {
        std::string out = "x";
        AppendQuotedField(out, c.cell);
        EXPECT_EQ(out, "x" + c.expected) << c.cell;
    }
}
