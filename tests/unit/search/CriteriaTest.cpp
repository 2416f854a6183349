#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/Criteria.h"

using namespace vantrel;

namespace {

// A criterion written out: "row:<text>" or "col:<refs separated by |>=<value>" with letter
// references marked by a leading '#'.
std::string Describe(const Criterion& c) {
    if (c.wholeRow) return "row:" + c.value;
    std::string s = "col:";
    for (std::size_t i = 0; i < c.references.size(); ++i) {
        if (i) s += "|";
        s += (c.references[i].byLetter ? "#" : "") + c.references[i].text;
    }
    return s + "=" + c.value;
}

std::vector<std::string> Parse(std::vector<std::string> list, ParseOptions options = {}) {
    std::vector<std::string> out;
    for (const Criterion& c : ParseCriteria(list, options)) out.push_back(Describe(c));
    return out;
}

TEST(ParseCriteria, ReadsColumnAndWholeRowCriteria) {
    const std::pair<const char*, const char*> cases[] = {
        {"smith", "row:smith"},
        {"  smith jr ", "row:smith jr"},
        {"c==smith", "col:#c=smith"},
        {"C , d == Smith ", "col:#c |# d=smith"},
        {"c,,d==x", "col:#c|#d=x"},
        {"last name,ab, ab==x", "col:last name|#ab| ab=x"},
        // Stray "==" make a whole-row criterion of the full text.
        {"c==", "row:c=="},
        {"==x", "row:==x"},
        {"a==b==c", "row:a==b==c"},
        // Empty parts between "==" are dropped; "===" splits at its first two.
        {"a====b", "col:#a=b"},
        {"a===b", "col:#a==b"},
        // A reference list that is only blanks or commas has no references.
        {" ==x", "col:=x"},
        {",,==x", "col:=x"},
        // A value of blanks is empty.
        {"c==  ", "col:#c="},
        // Two-byte letter outside ASCII is still a letter reference by length.
        {"\xC3\x89==x", "col:#\xC3\xA9=x"},
    };
    for (const auto& [item, expected] : cases) {
        const std::vector<std::string> got = Parse({item});
        ASSERT_EQ(got.size(), 1u) << item;
        EXPECT_EQ(got[0], expected) << item;
    }
}

TEST(ParseCriteria, DropsBlankItems) {
    EXPECT_EQ(Parse({"a", "  ", "\t", "", "b"}), (std::vector<std::string>{"row:a", "row:b"}));
    EXPECT_TRUE(Parse({}).empty());
}

TEST(ParseCriteria, RegularExpressionsKeepTheirCase) {
    ParseOptions regex;
    regex.keepValueCase = true;
    EXPECT_EQ(Parse({"NAME==^Sm", "^Sm"}, regex), (std::vector<std::string>{"col:name=^Sm", "row:^Sm"}));
    EXPECT_EQ(Parse({"NAME==^Sm"}), (std::vector<std::string>{"col:name=^sm"}));
}

TEST(ParseCriteria, TrimmingItemsFirstChangesStrayEquals) {
    ParseOptions trim;
    trim.trimItemsFirst = true;
    EXPECT_EQ(Parse({"c== ", " ==x", " c==x "}, trim),
              (std::vector<std::string>{"row:c==", "row:==x", "col:#c=x"}));
    EXPECT_EQ(Parse({"c== ", " ==x"}), (std::vector<std::string>{"col:#c=", "col:=x"}));
}

}  // namespace
