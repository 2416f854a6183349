#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "csv/SplitCsv.h"

#include "../../common/CaseName.h"
#include "../../common/ReferenceSplit.h"

using namespace vantrel;
using vantrel::testing::ReferenceSplit;

namespace {

// Examples write q for a double quote so the cases read like the data they stand for.
std::string Q(std::string s) {
    for (char& c : s)
        if (c == 'q') c = '"';
    return s;
}

std::vector<std::string> Fields(std::initializer_list<std::string> f) {
    std::vector<std::string> out;
    for (const std::string& s : f) out.push_back(Q(s));
    return out;
}

struct SplitCase {
    std::string line;  // with q for "
    int separator;
    std::vector<std::string> fields;
};

class SplitCsvCases : public ::testing::TestWithParam<SplitCase> {};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << vantrel::testing::CaseLabel(c.line, "sep", c.separator);
}

std::string SplitCaseName(const ::testing::TestParamInfo<SplitCase>& p) {
    return vantrel::testing::CaseName(p.index, p.param.line, "sep", p.param.separator);
}

TEST_P(SplitCsvCases, GivesTheFields) {
    const SplitCase& c = GetParam();
    const std::string line = Q(c.line);
    EXPECT_EQ(SplitCsv(line, c.separator), c.fields) << c.line;

    // The reusing variant gives the same fields, also when its vector held longer rows before.
    std::vector<std::string> reused = {"left", "over", "from", "a", "wider", "row", "x", "y", "z"};
    SplitCsvInto(line, c.separator, reused);
    EXPECT_EQ(reused, c.fields) << c.line;
    EXPECT_EQ(CountCsvFields(line, c.separator), c.fields.size()) << c.line;

    // One field at a time: slices of the line, or rebuilt at the end of a scratch string.
    CsvFields one;
    one.Reset(line, c.separator);
    std::string scratch;
    scratch.reserve(line.size());
    std::vector<std::string> got;
    while (!one.Done()) got.emplace_back(one.Next(scratch));
    EXPECT_EQ(got, c.fields) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Quotes, SplitCsvCases,
    ::testing::Values(
        SplitCase{"a,qb,cq,d", ',', Fields({"a", "b,c", "d"})},
        SplitCase{"qhe said qqhiqqq,x", ',', Fields({"he said qhiq", "x"})},
        SplitCase{"qq", ',', Fields({""})},
        SplitCase{"qqqq", ',', Fields({"q"})},
        SplitCase{"q", ',', Fields({""})},
        SplitCase{" qaq,b", ',', Fields({" qaq", "b"})},       // starts with a blank: quotes stay
        SplitCase{"qabc,d", ',', Fields({"qabc,d"})},          // never closed: rest is one field
        SplitCase{"abqc,d", ',', Fields({"abqc,d"})},          // quote mid-field switches state
        SplitCase{"aqqb", ',', Fields({"aqb"})},               // pairs collapse in plain fields
        SplitCase{"qaq,qbq,qcq", ',', Fields({"a", "b", "c"})},
        SplitCase{"qa,qqbqq,cq", ',', Fields({"a,qbq,c"})},
        SplitCase{"qqq,x", ',', Fields({"qq,x"})},             // not wrapped: one pair collapses
        SplitCase{"qqqqqq", ',', Fields({"qq"})}),
    SplitCaseName);

INSTANTIATE_TEST_SUITE_P(
    Separators, SplitCsvCases,
    ::testing::Values(
        SplitCase{"a,b,", ',', Fields({"a", "b", ""})},
        SplitCase{"", ',', Fields({""})},
        SplitCase{",", ',', Fields({"", ""})},
        SplitCase{" a , b ", ',', Fields({" a ", " b "})},    // never trimmed
        SplitCase{"a;b,c", ';', Fields({"a", "b,c"})},
        SplitCase{"a\tb\tc", '\t', Fields({"a", "b", "c"})},
        SplitCase{"a|b|qc|dq", '|', Fields({"a", "b", "c|d"})},
        SplitCase{std::string("a\nb"), ',', Fields({"a", "b"})},
        SplitCase{std::string("qa\nbq,c"), ',', Fields({"a\nb", "c"})},
        SplitCase{std::string("a\nb;c"), ';', Fields({"a", "b", "c"})}),
    SplitCaseName);

// A separator code is compared with the byte read as a signed 8-bit number, so no code can name
// a byte of 128 and above; negative and over-large codes match nothing at all.
INSTANTIATE_TEST_SUITE_P(
    Codes, SplitCsvCases,
    ::testing::Values(
        SplitCase{"a\xE9" "b", 0xE9, Fields({"a\xE9" "b"})},
        SplitCase{"a\xE9" "b", -23, Fields({"a\xE9" "b"})},   // -23 is 0xE9 read as signed
        SplitCase{"a,b", 200, Fields({"a,b"})},
        SplitCase{"a,b", -1, Fields({"a,b"})},
        SplitCase{"a,b", 44 + 256, Fields({"a,b"})},
        SplitCase{"Gr\xC3\xB6\xC3\x9F" "e,x", ',', Fields({"Gr\xC3\xB6\xC3\x9F" "e", "x"})}),
    SplitCaseName);

INSTANTIATE_TEST_SUITE_P(
    ZeroBytes, SplitCsvCases,
    ::testing::Values(
        SplitCase{std::string("a\0b", 3), ',', Fields({"ab"})},
        SplitCase{std::string("a\0b,c", 5), ',', Fields({"ab", "c"})},
        // With separator 0 a zero byte outside quotes ends a field, inside quotes it is dropped.
        SplitCase{std::string("a\0,\0b\0c", 7), 0, Fields({"a", ",", "b", "c"})},
        SplitCase{std::string("qa\0bq\0c", 7), 0, Fields({"ab", "c"})},
        SplitCase{std::string("\0", 1), 0, Fields({"", ""})}),
    SplitCaseName);

TEST(SplitCsvInto, ReusesTheVectorAcrossLinesOfDifferentWidth) {
    std::vector<std::string> row;
    SplitCsvInto("a,b,c,d", ',', row);
    EXPECT_EQ(row, (std::vector<std::string>{"a", "b", "c", "d"}));
    SplitCsvInto("\"x,y\"", ',', row);
    EXPECT_EQ(row, (std::vector<std::string>{"x,y"}));
    SplitCsvInto("1,,3", ',', row);
    EXPECT_EQ(row, (std::vector<std::string>{"1", "", "3"}));
}

TEST(SplitCsv, SeparatorTableFollowsTheSeparatorBetweenCalls) {
    // The special-byte table is cached per separator; alternating separators must not leak.
    EXPECT_EQ(SplitCsv("a;b,c", ';'), (std::vector<std::string>{"a", "b,c"}));
    EXPECT_EQ(SplitCsv("a;b,c", ','), (std::vector<std::string>{"a;b", "c"}));
    EXPECT_EQ(SplitCsv("a;b,c", 300), (std::vector<std::string>{"a;b,c"}));
    EXPECT_EQ(SplitCsv("a;b,c", ';'), (std::vector<std::string>{"a", "b,c"}));
}

}  // namespace

namespace {

TEST(SplitCsv, AgreesWithTheByteByByteRuleOnEveryShortLine) {
    const char alphabet[] = {'a', ',', '"', '\n', '\0', ';'};
    const int separators[] = {',', ';', 0, '"', '\n', 'a', -1, 200};
    std::vector<std::string> row;
    for (int len = 0; len <= 6; ++len) {
        int total = 1;
        for (int i = 0; i < len; ++i) total *= 6;
        for (int n = 0; n < total; ++n) {
            std::string line;
            for (int i = 0, k = n; i < len; ++i, k /= 6) line.push_back(alphabet[k % 6]);
            for (const int sep : separators) {
                const std::vector<std::string> expected = ReferenceSplit(line, sep >= 0 && sep < 128 ? sep : 1000);
                SplitCsvInto(line, sep, row);
                ASSERT_EQ(row, expected) << "line of " << len << " bytes, case " << n << ", separator " << sep;
                ASSERT_EQ(CountCsvFields(line, sep), expected.size()) << "case " << n << ", separator " << sep;
            }
        }
    }
}

TEST(SplitCsv, AgreesWithTheByteByByteRuleOnLongRandomLines) {
    // Long runs between special bytes exercise the block comparisons and their tails.
    const std::string pieces[] = {"abcdefghijklmnopq", "\"", "\"\"", ",", ";", "\n", std::string(1, '\0'),
                                  "\xC3\xA9t\xC3\xA9", "x", "0123456789012345678901234567890123"};
    std::uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::vector<std::string> row;
    for (int n = 0; n < 20000; ++n) {
        std::string line;
        const int parts = static_cast<int>(next() % 24);
        for (int i = 0; i < parts; ++i) line += pieces[next() % 10];
        for (const int sep : {44, 59, 0}) {
            SplitCsvInto(line, sep, row);
            ASSERT_EQ(row, ReferenceSplit(line, sep)) << "case " << n << " separator " << sep;
        }
    }
}

}  // namespace

namespace {

// The separator table is built on a thread's first split; no separator code may be mistaken for
// "not built yet", whatever code that first split uses.
TEST(SplitCsv, FirstSplitOnAThreadReadsQuotesWhateverTheSeparatorCode) {
    for (int separator : {-1000, -1, 0, int{','}, 300}) {
        std::vector<std::string> got;
        std::thread([&] { got = SplitCsv("a\"\"b\nc", separator); }).join();
        EXPECT_EQ(got, (std::vector<std::string>{"a\"b", "c"})) << "separator " << separator;
    }
}

}  // namespace
