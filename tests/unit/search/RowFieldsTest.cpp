/*
 * Checks that RowFields splits a line into the same fields as SplitCsv, whether all at once with
 * SplitAll, one at a time with Next, or only up to the index asked of Has. Each line starts with
 * Reset, and the reads that follow share the fields that line has split so far.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "csv/SplitCsv.h"
#include "search/RowFields.h"

using namespace vantrel;

namespace {

// SplitAll gives the field count; each field, a view, is copied into a string so the lists can be
// compared.
std::vector<std::string> All(RowFields& f) {
    std::vector<std::string> out;
    const std::size_t n = f.SplitAll();
    for (std::size_t k = 0; k < n; ++k) out.emplace_back(f[k]);
    return out;
}

TEST(RowFields, GivesWhatSplitCsvGives) {
    // Lines made of the bytes that matter to splitting, for every kind of separator.
    const char alphabet[] = {'a', 'b', ' ', ',', ';', '\t', '"', '"', '\n', '\0', '|', '\xC3'};
    std::mt19937 random(7);
    RowFields fields;
    // The quote, zero, 200 and -1 are tried as separators too; each must split exactly as SplitCsv
    // does.
    for (int separator : {int{','}, int{';'}, int{'\t'}, int{'|'}, int{'"'}, 0, 200, -1}) {
        for (int i = 0; i < 4000; ++i) {
            std::string line;
            // Lengths run from 0 to 13, so the empty line is among the cases.
            const int length = static_cast<int>(random() % 14);
            for (int k = 0; k < length; ++k) line.push_back(alphabet[random() % sizeof alphabet]);
            fields.Reset(line, separator);
            ASSERT_EQ(All(fields), SplitCsv(line, separator))
                << "separator " << separator << " line '" << line << "'";
            // Reset again so that Next starts from the first field and not after what SplitAll
            // already split.
            fields.Reset(line, separator);
            std::vector<std::string> streamed;
            for (std::string_view f; fields.Next(f);) streamed.emplace_back(f);
            ASSERT_EQ(streamed, SplitCsv(line, separator))
                << "one at a time, separator " << separator << " line '" << line << "'";
        }
    }
}

TEST(RowFields, SplitsOnlyAsFarAsAsked) {
    RowFields f;
    const std::string line = "a,\"b,c\",\"\"\"d\"\"\",e";
    f.Reset(line, ',');
    ASSERT_TRUE(f.Has(1));
    EXPECT_EQ(f[0], "a");
    EXPECT_EQ(f[1], "b,c");
    ASSERT_TRUE(f.Has(2));
    EXPECT_EQ(f[2], "\"d\"");
    // The row has four fields, indices 0 to 3, so a fifth is not there, yet field 3 still reads
    // "e".
    EXPECT_FALSE(f.Has(4));
    EXPECT_EQ(f[3], "e");
    EXPECT_EQ(f.SplitAll(), 4u);
    // Views stay valid while later fields are rebuilt, also after a longer row.
    const std::string longer = "\"x\"" + std::string(100, ',') + "\"y\"\"\"";
    f.Reset(longer, ',');
    ASSERT_TRUE(f.Has(0));
    const std::string_view first = f[0];
    EXPECT_EQ(f.SplitAll(), 101u);
    EXPECT_EQ(first, "x");
    EXPECT_EQ(f[100], "y\"");
}

}  // namespace

namespace {

TEST(RowFields, FirstRowReadsQuotesWhateverTheSeparatorCode) {
    for (int separator : {-1000, -1, 0, int{','}, 300}) {
        RowFields f;
        // Whatever the separator code, the doubled quote reads as one quote and the line feed ends
        // the first field.
        f.Reset("a\"\"b\nc", separator);
        EXPECT_EQ(All(f), (std::vector<std::string>{"a\"b", "c"})) << "separator " << separator;
    }
}

}  // namespace
