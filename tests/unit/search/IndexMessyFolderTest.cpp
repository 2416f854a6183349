// Real-world folders through a search of type "Index", beside the FullText search of the same
// folder: what one finds, the other finds.
#include <gtest/gtest.h>

#include <filesystem>

#include "IndexSearchFixture.h"

using namespace vantrel;
using vantrel::testing::IndexSearchFixture;

namespace {

// One row of the case table: the criteria text as typed, the lookup kind, and the match type (0 or
// 1) handed to Run. The instantiation's naming lambda uses `name` as the test's name.
struct MessyCase {
    const char* name;
    const char* criteria;
    int lookup;
    int match;
};
// Prints only the case name, so a failing case is reported by name rather than by its criteria
// bytes.
std::ostream& operator<<(std::ostream& out, const MessyCase& c) { return out << c.name; }
class MessyFolder : public IndexSearchFixture, public ::testing::WithParamInterface<MessyCase> {
protected:
    // Each file stresses one part of reading: quoted fields holding the separator and doubled
    // quotes, LIKE wildcards and a backslash, accented titles whose case must fold, an empty file,
    // a file with titles only, and rows with too many or too few fields or none.
    void WriteFolder() {
        Write("quotes.csv", "Name,Note\n\"Smith, John\",\"He said \"\"hi\"\"\"\nO'Brien,don't\n");
        Write("wild.csv", "Code,Rate\n50%,a_c\n500,abc\n10\\%,x\\y\n");
        Write("accents.csv", "Ville,Straße,ÉCOLE\nÉcole,Ærø,İzmir\nécole,straße,x\n");
        Write("empty.csv", "");
        Write("titleonly.csv", "Name,City\n");
        Write("ragged.csv", "Name,City\nSmith,York,extra smith\nJones\n\nBrown,Hull\n");
        // Semicolons between the fields, CRLF line ends, and a quoted field holding a semicolon;
        // the file starts with three escaped bytes before its first title.
        Write("crlf.csv", "\xEF\xBB\xBFName;City\r\nsmith;Ely\r\n\"a;b\";smith\r\n");
        std::string titles, row;
        // 1200 titles, T0 to T1199, over one row of "hay" with "needle smith" only in field 1100.
        // This puts a hit far past the first columns, where the Wide and WideLetter cases look for
        // it.
        for (int i = 0; i < 1200; ++i) {
            titles += (i ? "," : "") + std::string("T") + std::to_string(i);
            row += (i ? "," : "") + std::string(i == 1100 ? "needle smith" : "hay");
        }
        Write("wide.csv", titles + "\n" + row + "\n");
    }
};

// The same criteria run as an Index search and then as a FullText search with the same host; the
// grid lines of the two must be equal line for line.
TEST_P(MessyFolder, IndexFindsWhatFullTextFinds) {
    WriteFolder();
    // Builds the index after every file is written, so it covers the whole folder and no rebuild
    // question is raised.
    Build();
    host.searchtype = kIndex;
    Run(GetParam().criteria, GetParam().lookup, GetParam().match);
    const auto byIndex = host.GridLines();
    // Copied before the FullText run, so the check below concerns the warnings of the Index run
    // whatever the second run does to the list.
    const auto warnings = host.messages.warnings;
    host.searchtype = kFullText;
    Run(GetParam().criteria, GetParam().lookup, GetParam().match);
    EXPECT_EQ(byIndex, host.GridLines());
    EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? "" : warnings[0]);
    EXPECT_TRUE(host.messages.questions.empty());
}

// Besides plain words, the cases feed malformed criteria that must be read alike by both searches.
// "==york", "c==" and "a==b==c" are whole-row texts. "c== " has a blank value, and " c , note
// ==hi" has spaces around its references.
INSTANTIATE_TEST_SUITE_P(
    IndexSearch, MessyFolder,
    ::testing::Values(MessyCase{"Smith", "smith", kContains, 0}, MessyCase{"QuoteInside", "\"hi\"", kContains, 0},
                      MessyCase{"Comma", "smith, john", kContains, 0}, MessyCase{"Apostrophe", "don't", kExactMatch, 0},
                      MessyCase{"Percent", "50%", kExactMatch, 0}, MessyCase{"Underscore", "a_c", kContains, 0},
                      MessyCase{"Backslash", "10\\%", kExactMatch, 0},
                      MessyCase{"AccentedTitleLetter", "c==ÉCOLE", kExactMatch, 0},
                      MessyCase{"AccentedTitleRef", "ville==ÉCOLE", kExactMatch, 0},
                      MessyCase{"AccentedTitleRefUpper", "ÉCOLE==izmir", kContains, 0},
                      MessyCase{"Eszett", "straße==ærø", kExactMatch, 0},
                      MessyCase{"WholeRowAccent", "ÆRØ", kContains, 0},
                      MessyCase{"Wide", "needle", kContains, 0}, MessyCase{"WideLetter", "t1100==needle", kStartsWith, 0},
                      MessyCase{"AllOverFolder", "smith//école", kContains, 1},
                      MessyCase{"BlankValue", "c== ", kContains, 0}, MessyCase{"NoReference", "==york", kContains, 0},
                      MessyCase{"NoValue", "c==", kContains, 0}, MessyCase{"TwoEquals", "a==b==c", kContains, 0},
                      MessyCase{"SpacedReferences", " c , note ==hi", kContains, 0},
                      MessyCase{"SpacedReferencesAll", " c , note ==hi//york", kContains, 1},
                      MessyCase{"StartsWithQuote", "\"smith", kStartsWith, 0},
                      MessyCase{"ExactTitleOnlyAndEmpty", "a", kExactMatch, 0},
                      MessyCase{"BackslashContains", "\\", kContains, 0}),
    [](const ::testing::TestParamInfo<MessyCase>& p) { return std::string(p.param.name); });

// Titles that differ only in case share one column holding the first one's field (the index
// keeps one column per name). A letter of the later title must not find the earlier field.
TEST_F(IndexSearchFixture, LetterOfARepeatedTitleTestsNoOtherField) {
    // Name and NAME differ only in case, so the index keeps one column for both, holding the first
    // field. Row 2 has Smith under NAME, yet d==smith must find nothing; e still names City, the
    // file's third column.
    Write("dup.csv", "Name,NAME,City\nSmith,Jones,York\nBrown,Smith,Leeds\n");
    Build();
    Run("d==smith");
    EXPECT_TRUE(HitRows().empty());
    Run("c==smith");
    EXPECT_EQ(HitRows(), (std::vector<std::string>{"1"}));
    Run("e==leeds");
    EXPECT_EQ(HitRows(), (std::vector<std::string>{"2"}));
}

// The index holds one field for titles sharing a column; the fields after it must stay under
// their own titles, as the header line shows them.
TEST_F(IndexSearchFixture, FieldsStayUnderTheirTitlesWhenTitlesShareAColumn) {
    // Four titles over a row of five fields. The expected grid shows the second Name blank, York
    // and 1 under their own titles, and the extra field after them, for a text search and for "*"
    // alike.
    const std::string a = Write("dup.csv", "Name,Name,City,Code\nSmith,Jones,York,1,extra\n");
    Build();
    using vantrel::testing::Grid;
    for (const char* criteria : {"york", "*"}) {
        Run(criteria);
        EXPECT_EQ(GridRows(), (Grid{{"Source", "Row", "Name", "Name", "City", "Code"},
                                    {a, "1", "Smith", "", "York", "1", "extra"}}))
            << criteria;
    }
}

// b.csv goes after the build, so the index lists a file that no longer exists. With the rebuild
// declined, the one question is asked and the hit comes from a.csv's row 1 alone.
TEST_F(IndexSearchFixture, FileRemovedAfterTheBuildOffersTheRebuildOnce) {
    Write("a.csv", "Name\nSmith\n");
    const std::string b = Write("b.csv", "Name\nSmithers\n");
    Build();
    std::filesystem::remove(b);
    host.messages.answer = false;
    Run("smith");
    // Declined: the old index still answers for the files that are there.
    EXPECT_EQ(host.messages.questions, (std::vector<std::string>{kRebuildBeforeSearch}));
    EXPECT_EQ(HitRows(), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(index.folderchanged);
}

// The changed file is not noticed: the search still returns row 1 from the index. Only after the
// second Build does Smith show up in row 2.
TEST_F(IndexSearchFixture, FileChangedAfterTheBuildIsAnsweredFromTheIndexUntilRebuilt) {
    const std::string a = Write("a.csv", "Name\nSmith\n");
    Build();
    Write("a.csv", "Name\nJones\nSmith\n");
    Run("smith");
    EXPECT_EQ(HitRows(), (std::vector<std::string>{"1"}));
    Build();
    Run("smith");
    EXPECT_EQ(HitRows(), (std::vector<std::string>{"2"}));
}

// Twenty whole-row criteria over the widest table the index makes: about 40,000 LIKE tests in one
// statement, which must still be accepted and run.
TEST_F(IndexSearchFixture, ManyWholeRowCriteriaOverTheWidestFile) {
    // 1997 titles, with "needle" only under Title1990. The 21 criteria below each test every
    // column, giving 21 × 1997 = 41,937 LIKE tests.
    std::string titles, row;
    for (int i = 0; i < 1997; ++i) {
        titles += (i ? "," : "") + std::string("Title") + std::to_string(i);
        row += (i ? "," : "") + std::string(i == 1990 ? "needle" : "hay");
    }
    Write("wide.csv", titles + "\n" + row + "\n");
    Build();
    std::string criteria;
    // Criteria are joined by "//", giving word0//word1//…//word19//needle; no word but needle
    // occurs in the file.
    for (int k = 0; k < 20; ++k) criteria += "word" + std::to_string(k) + "//";
    criteria += "needle";
    Run(criteria);
    EXPECT_EQ(HitRows(), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(host.messages.warnings.empty()) << (host.messages.warnings.empty() ? "" : host.messages.warnings[0]);
}
}  // namespace
