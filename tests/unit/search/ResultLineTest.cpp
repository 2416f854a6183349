#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "csv/SplitCsv.h"
#include "search/ResultLine.h"

using namespace vantrel;

TEST(ResultLine, HeaderLineQuotesSourceRowAndTitles) {
    EXPECT_EQ(BuildHeaderLine({"Name", "Age"}), "\"Source\",\"Row\",\"Name\",\"Age\"");
    EXPECT_EQ(BuildHeaderLine({""}), "\"Source\",\"Row\",\"\"");
}

TEST(ResultLine, ResultLineHoldsPathRowAndFields) {
    std::string line;
    BuildResultLine(line, "/d/a.csv", 3, {"Bob", "42"});
    EXPECT_EQ(line, "\"/d/a.csv\",\"3\",\"Bob\",\"42\"");
    BuildResultLine(line, "/d/b.csv", 12345678901LL, {});
    EXPECT_EQ(line, "\"/d/b.csv\",\"12345678901\"");
}

// Whatever a field holds, splitting the line at the comma gives back path, row and fields.
TEST(ResultLine, SplitsBackIntoExactlyTheFieldsThatWentIn) {
    const std::vector<std::vector<std::string>> cases = {
        {"plain", "two"},
        {"say \"hi\"", "next"},
        {"\"", "\"\"", "a\"b\"c"},
        {"comma, inside", ";semi;", "tab\there"},
        {"", "", ""},
        {"\"quoted whole\"", "end"},
        {"caf\xc3\xa9", "\xff\xfe invalid"},
    };
    const std::string path = "/data/we\"ird, path/x.csv";
    for (const auto& fields : cases) {
        std::string line;
        BuildResultLine(line, path, 7, fields);
        std::vector<std::string> expected = {path, "7"};
        expected.insert(expected.end(), fields.begin(), fields.end());
        EXPECT_EQ(SplitCsv(line, ','), expected) << line;
    }
    std::vector<std::string> titles = {"a \"b\"", "c,d"};
    std::vector<std::string> expected = {"Source", "Row", "a \"b\"", "c,d"};
    EXPECT_EQ(SplitCsv(BuildHeaderLine(titles), ','), expected);
}

// Built from the line itself, field by field, the lines are those built from its split fields.
TEST(ResultLine, FromTheLineEqualsFromItsFields) {
    const std::vector<std::pair<std::string, int>> lines = {
        {"a,\"b,c\",d", ','}, {"", ','}, {",,,", ','}, {"x;\"y\"\"z\";", ';'},
        {std::string("a\0b\0\"c\0d\"", 9), 0}, {"say \"hi\",\n,end", ','}, {"a|b", 200},
        // Lines without quotes, zero bytes or line feeds: the fields are slices between separators.
        {"Anna,Smith,,Leeds,", ','}, {",", ','}, {"plain text of more than sixteen bytes", ','},
        {"a;b,c;;d", ';'}, {"a\tb\t", '\t'}, {"a,b", '"'}, {"a,b", 0}, {"a,b", -1}, {"a\rb,c\r", ','},
        {"0123456789abcdef,0123456789abcdef\n", ','}, {"0123456789abcde\"", ','},
        {std::string("0123456789abcdefghij\0", 21), ','},
        // A line feed or zero byte among the first sixteen bytes, and a separator byte above 127
        // (which never separates).
        {"ab\ncd,efghijklmnopqrstuvwxyz", ','}, {std::string("ab\0cd,efghijklmnopqrstuvwxyz", 28), ','},
        {"a\xC8" "b,0123456789abcdef", 200},
    };
    for (const auto& [line, separator] : lines) {
        // The line in memory of its own size: a read past it is a fault the sanitizer sees.
        const std::vector<char> own(line.begin(), line.end());
        const std::string_view view(own.data(), own.size());
        EXPECT_EQ(BuildHeaderLine(view, separator), BuildHeaderLine(SplitCsv(line, separator))) << line;
        std::string fromLine;
        std::string fromFields;
        BuildResultLine(fromLine, "/d/a.csv", 4, view, separator);
        BuildResultLine(fromFields, "/d/a.csv", 4, SplitCsv(line, separator));
        EXPECT_EQ(fromLine, fromFields) << line;
    }
}
