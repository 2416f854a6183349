// The index search over a real index built from fixture folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../index/IndexTestSupport.h"
#include "csv/SplitCsv.h"
#include "index/BuildIndex.h"
#include "search/CriteriaText.h"
#include "search/IndexSearcher.h"
#include "search/SearchDriver.h"
#include "search/SearchReport.h"
#include "IndexSearchFixture.h"
#include "RecordingSearchHost.h"
#include "TestIndexSearchHost.h"

using namespace vantrel;
using vantrel::testing::TestIndexSearchHost;
using vantrel::testing::RecordingSearchHost;
using vantrel::testing::TempFolder;
using vantrel::testing::Grid;
using vantrel::testing::IndexSearchFixture;

namespace {

// Row numbers count the lines after the title line, so Smith is row 1 and smithers row 3, while
// Jones at row 2 misses; "smith" matches both capitalisations.
TEST_F(IndexSearchFixture, ContainsGivesPathRowAndFieldsUnderTheHeaderLine) {
    const std::string a = Write("a.csv", "Name,City\nSmith,York\nJones,Leeds\nsmithers,Oslo\n");
    Build();
    // The search reads no lines, so the status shows the record count set here by hand:
    // IndexSummaryStatusText(3, 2, 0) pairs those 3 indexed records with the 2 hits.
    index.indexedrecords = 3;
    Run("smith");
    EXPECT_EQ(GridRows(), (Grid{{"Source", "Row", "Name", "City"}, {a, "1", "Smith", "York"}, {a, "3", "smithers", "Oslo"}}));
    EXPECT_EQ(search.resultcount(), 2);
    EXPECT_EQ(search.recordssearched(), 0);  // nothing was read line by line
    EXPECT_EQ(host.statuses.back(), IndexSummaryStatusText(3, 2, 0));
    EXPECT_TRUE(host.messages.questions.empty());
}

TEST_F(IndexSearchFixture, StarGivesEveryRowForEveryIndexedLookupType) {
    const std::string a = Write("a.csv", "Name,City\nSmith,York\n,\nJones,Leeds\n");
    Build();
    // Each of these five lookup types takes the star with blanks around it as every row, so all
    // three row numbers come back and no information message appears.
    for (int lookup : {kContains, kStartsWith, kExactMatch, kSoundex, kSqlite}) {
        Run(" * ", lookup);
        // The row whose fields are all empty is a hit like any other.
        EXPECT_EQ(HitRows(), (std::vector<std::string>{"1", "2", "3"})) << "lookup " << lookup;
        EXPECT_TRUE(host.messages.information.empty()) << "lookup " << lookup;
    }
    // GridRows()[0] is the header line, so [2] is the second hit, the all-empty row, which keeps
    // its two empty fields after the source and row number.
    EXPECT_EQ(GridRows()[2], (std::vector<std::string>{a, "2", "", ""}));
}

TEST_F(IndexSearchFixture, SoundexShowsItsMessageForEveryFileAndFindsNothing) {
    Write("a.csv", "Name\nSmith\n");
    Write("b.csv", "Name\nSmyth\n");
    Build();
    index.indexedrecords = 2;
    Run("smith", kSoundex);
    // The message comes once per file, so two files give two identical messages.
    EXPECT_EQ(host.messages.information, (std::vector<std::string>(2, "Soundex index searches are not available")));
    EXPECT_TRUE(HitRows().empty());
    // Soundex reads no lines, so the summary counts 0 records searched.
    EXPECT_EQ(host.statuses.back(), SummaryStatusText(0, 0, 0));
}

TEST_F(IndexSearchFixture, MetaphoneOrRegexChosenDuringTheSearchSkipFilesWithTheirMessage) {
    Write("a.csv", "Name\nSmith\n");
    Write("b.csv", "Name\nSmith\n");
    Build();
    for (auto [lookup, text] : {std::pair{kMetaphone, "Metaphone index searches are not available"},
                                std::pair{kRegex, "Regex index searches are not available"}}) {
        host.messages.information.clear();
        // Every event sets the host's lookup, so the run starts as Contains and the files then
        // meet a lookup the index cannot serve; the init-capture copies the structured binding,
        // which a lambda cannot capture directly before C++20.
        host.onEvents = [&, lookup = lookup](int) { host.lookup = lookup; };
        Run("smith", kContains);
        EXPECT_EQ(host.messages.information, (std::vector<std::string>(2, text)));
        EXPECT_TRUE(HitRows().empty());
    }
}

TEST_F(IndexSearchFixture, MetaphoneAtTheStartReadsTheFiles) {
    Write("a.csv", "Name\nSmith\n");
    Build();
    // Chosen before the search starts, Metaphone gets no not-available message: the file is read
    // line by line, so recordssearched counts its one record.
    Run("smith", kMetaphone);
    EXPECT_EQ(HitRows(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(search.recordssearched(), 1);
}

// One case of EmptyGroups: the criteria text, the match setting, whose 0 and 1 the case names call
// Any and All, and the row numbers expected back.
struct GroupCase {
    const char* name;
    const char* criteria;
    int match;
    std::vector<std::string> rows;
};
// Printing a case gives only its name, so gtest's output names the failing case.
std::ostream& operator<<(std::ostream& out, const GroupCase& c) { return out << c.name; }
class EmptyGroups : public IndexSearchFixture, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(EmptyGroups, DecideWhetherTheFileRuns) {
    Write("a.csv", "Name,City\nSmith,York\nJones,Leeds\n");
    Build();
    Run(GetParam().criteria, kContains, GetParam().match);
    EXPECT_EQ(HitRows(), GetParam().rows);
    // With no hits expected, no grid fill may be recorded either.
    if (GetParam().rows.empty()) {
        EXPECT_TRUE(host.gridFills.empty());
    }
}

// Here c and d select the Name and City columns, as the hits show (c==jones finds row 2, d==york
// row 1), while e and nosuchtitle select no column; under match 0 such a criterion is passed over,
// under match 1 it leaves the file with no hits.
INSTANTIATE_TEST_SUITE_P(IndexSearch, EmptyGroups,
                         ::testing::Values(GroupCase{"OnlyGroupEmpty", "e==x", 0, {}},
                                           // A criterion naming no column of the file does not
                                           // hide what a later one finds, as under FullText.
                                           GroupCase{"FirstGroupEmptyUnderAny", "e==york//c==jones", 0, {"2"}},
                                           GroupCase{"FirstTwoGroupsEmptyUnderAny", "e==york//nosuchtitle==x//d==york", 0, {"1"}},
                                           GroupCase{"EveryGroupEmptyUnderAny", "e==york//nosuchtitle==x", 0, {}},
                                           GroupCase{"FirstGroupEmptyUnderAll", "e==york//c==jones", 1, {}},
                                           GroupCase{"LaterGroupEmptyUnderAny", "c==jones//e==york", 0, {"2"}},
                                           GroupCase{"AnyGroupEmptyUnderAll", "c==jones//e==york", 1, {}},
                                           GroupCase{"BothUnderAll", "c==jones//d==leeds", 1, {"2"}},
                                           // Blank criteria are dropped, not "every row".
                                           GroupCase{"TrailingEmptyCriterion", "smith//", 0, {"1"}},
                                           GroupCase{"BlankCriterionBetween", "smith// //jones", 0, {"1", "2"}}),
                         [](const ::testing::TestParamInfo<GroupCase>& p) { return std::string(p.param.name); });

TEST_F(IndexSearchFixture, MaxResultsKeepsTenOfTwentyFiveAndCountsAll) {
    std::string text = "Name\n";
    for (int i = 0; i < 25; ++i) text += "smith" + std::to_string(i) + "\n";
    Write("a.csv", text);
    Build();
    // The grid takes ten hits while resultcount still counts all 25 matches; the one information
    // message is the limit's, known by its "too wide" wording.
    host.settings.maxresults = 10;
    Run("smith");
    EXPECT_EQ(HitRows().size(), 10u);
    EXPECT_EQ(search.resultcount(), 25);
    ASSERT_EQ(host.messages.information.size(), 1u);
    EXPECT_NE(host.messages.information[0].find("too wide"), std::string::npos);
}

TEST_F(IndexSearchFixture, CancelTakesEffectAfterTheFilesRowsAndDropsThem) {
    Write("a.csv", "Name\nSmith\n");
    Write("b.csv", "Name\nSmith\n");
    Build();
    // The first processed event cancels; it comes after the first file's query ran, so that hit is
    // counted but its rows are dropped, and only one event is processed in all.
    host.onEvents = [&](int n) {
        if (n == 1) search.CancelSearch();
    };
    Run("smith");
    EXPECT_TRUE(host.gridFills.empty());
    EXPECT_EQ(search.resultcount(), 1);  // the first file's query ran; the second never did
    EXPECT_EQ(host.messages.information, (std::vector<std::string>{CancelMessage()}));
    EXPECT_EQ(host.events, 1);
}

TEST_F(IndexSearchFixture, FolderOfThreeWithAnIndexOfTwoOffersBeforeAnyFile) {
    Write("a.csv", "Name\nSmith\n");
    Write("b.csv", "Name\nSmith\n");
    Build();
    Write("c.csv", "Name\nSmith\n");
    Run("smith");  // every offer declined
    // No answer is set, so both offers are declined: the before-search offer first, then the
    // missing-file offer for c.csv, which the index lacks.
    ASSERT_EQ(host.messages.questions.size(), 2u);
    EXPECT_EQ(host.messages.questions[0], kRebuildBeforeSearch);
    EXPECT_EQ(host.messages.questions[1], kRebuildMissingFile);
    const auto& calls = host.calls;
    // The before-search question must come ahead of the first progress label, which marks the
    // start of the first file.
    const auto first = std::find(calls.begin(), calls.end(), std::string("question:") + kRebuildBeforeSearch);
    const auto firstFile = std::find_if(calls.begin(), calls.end(),
                                        [](const std::string& c) { return c.rfind("label:prgress_label:", 0) == 0; });
    EXPECT_LT(first, firstFile);
    // Declining leaves the folder marked changed and runs no rebuild.
    EXPECT_TRUE(index.folderchanged);
    EXPECT_EQ(index.rebuilds, 0);
}

TEST_F(IndexSearchFixture, AcceptedRebuildBeforeTheFirstFileSearchesTheNewIndex) {
    Write("a.csv", "Name\nSmith\n");
    Build();
    Write("b.csv", "Name\nSmith\n");
    // Accepting the first offer rebuilds at once, so b.csv is in the new index: no missing-file
    // question follows and both files give their row 1.
    host.messages.answer = true;
    Run("smith");
    EXPECT_EQ(index.rebuilds, 1);
    EXPECT_EQ(host.messages.questions, (std::vector<std::string>{kRebuildBeforeSearch}));
    EXPECT_EQ(HitRows(), (std::vector<std::string>{"1", "1"}));
    EXPECT_FALSE(index.folderchanged);
}

TEST_F(IndexSearchFixture, AcceptedRebuildBeforeTheFirstFileWalksTheListTheRebuildScanned) {
    Write("a.csv", "Name\nSmith\n");
    Write("b.csv", "Name\nSmith\n");
    Build();
    Write("c.csv", "Name\nSmith\n");
    // The user renames a file while the question is open: the rebuild sees the new name.
    index.beforeRebuild = [&] { std::filesystem::rename(folder + "/b.csv", folder + "/d.csv"); };
    host.messages.answer = true;
    Run("smith");
    EXPECT_EQ(index.rebuilds, 1);
    EXPECT_EQ(host.messages.questions, (std::vector<std::string>{kRebuildBeforeSearch}));
    std::vector<std::string> sources;
    for (const auto& r : GridRows())
        if (r.size() > 1 && r[0] != "Source") sources.push_back(std::filesystem::path(r[0]).filename().string());
    std::sort(sources.begin(), sources.end());  // the scan lists a folder in its own order
    // The hits follow the names the rebuild scanned: d.csv in place of b.csv, plus c.csv written
    // after the first build.
    EXPECT_EQ(sources, (std::vector<std::string>{"a.csv", "c.csv", "d.csv"}));
}

TEST_F(IndexSearchFixture, ProgressRunsAgainstTheRowCountPlusOne) {
    Write("a.csv", "Name\nSmith\nJones\nSmithers\n");
    Build();
    Run("smith");
    const auto last = std::find_if(host.calls.rbegin(), host.calls.rend(),
                                   [](const std::string& c) { return c.rfind("progress:prgress:", 0) == 0; });
    ASSERT_NE(last, host.calls.rend());
    // The file has 3 rows, so the total is 3 plus one, 4; the last progress call shows 2 of it.
    EXPECT_EQ(*last, "progress:prgress:2/4");
}

TEST_F(IndexSearchFixture, FileWithoutARowEndsTheSearchWithItsReport) {
    const std::string a = Write("a.csv", "Name\nSmith\n");
    Write("b.csv", "Name\nSmith\n");
    Build();
    // Same number of files, one of them not in the index: only the second offer comes.
    std::filesystem::remove(a);
    Write("c.csv", "Name\nSmith\n");
    host.settings.maxresults = 0;  // the limit message must still appear at the end
    // Declining the missing-file offer ends the search at c.csv, yet the usual end still runs: one
    // information message, a status with "Searched", and the search button shown again.
    Run("smith");
    EXPECT_EQ(host.messages.questions, (std::vector<std::string>{kRebuildMissingFile}));
    EXPECT_TRUE(index.folderchanged);
    EXPECT_EQ(search.resultcount(), 1);  // b.csv, before c.csv ended the search
    EXPECT_EQ(host.messages.information.size(), 1u);
    EXPECT_NE(host.statuses.back().find("Searched"), std::string::npos);
    EXPECT_TRUE(host.shown["searchbutton"]);
}

TEST_F(IndexSearchFixture, RebuildForAMissingRowRunsAndStillEnds) {
    Write("a.csv", "Name\nSmith\n");
    Build();
    std::filesystem::rename(folder + "/a.csv", folder + "/b.csv");
    host.messages.answer = true;
    // The accepted rebuild runs, but this search still ends with no hits; only the next search,
    // over the rebuilt index, finds row 1 of b.csv.
    Run("smith");
    EXPECT_EQ(index.rebuilds, 1);
    EXPECT_TRUE(HitRows().empty());
    Run("smith");  // the user searches again
    EXPECT_EQ(HitRows(), (std::vector<std::string>{"1"}));
}

TEST_F(IndexSearchFixture, FolderChangedOffersTheRebuildAtTheStart) {
    Write("a.csv", "Name\nSmith\n");
    Build();
    // With the files unchanged, the flag alone brings the before-search offer; accepting it
    // rebuilds and clears the flag.
    index.folderchanged = true;
    host.messages.answer = true;
    Run("smith");
    EXPECT_EQ(host.messages.questions, (std::vector<std::string>{kRebuildBeforeSearch}));
    EXPECT_EQ(index.rebuilds, 1);
    EXPECT_FALSE(index.folderchanged);
    EXPECT_EQ(HitRows(), (std::vector<std::string>{"1"}));
}

// The index search finds the rows the FullText search finds, where a plain SQLite LIKE would
// not: "%" and "_" are literal, capitals outside ASCII fold, an apostrophe is text, and an empty
// criterion adds nothing.
struct AgreeCase {
    const char* name;
    const char* criteria;
    int lookup;
    std::vector<std::string> rows;
};
std::ostream& operator<<(std::ostream& out, const AgreeCase& c) { return out << c.name; }
class AgreesWithFullText : public IndexSearchFixture, public ::testing::WithParamInterface<AgreeCase> {};

TEST_P(AgreesWithFullText, OnTheSameRows) {
    // Rows 1 and 2 differ only where % and _ would act as LIKE wildcards, rows 3 and 4 only in a
    // capital outside ASCII, and row 5 holds an apostrophe.
    Write("a.csv", "Name,Note\n50% off,a_c\n500 off,abc\nÉcole,x\nécole,y\nO'Brien,z\n");
    Build();
    // The same criteria run as an Index search and then as a FullText search must give the same
    // rows.
    for (int searchtype : {kIndex, kFullText}) {
        host.searchtype = searchtype;
        Run(GetParam().criteria, GetParam().lookup);
        EXPECT_EQ(HitRows(), GetParam().rows) << (searchtype == kIndex ? "Index" : "FullText");
    }
}

// c==50% must not reach row 2's "500 off", and d==a_c must not take row 2's "abc", so each finds
// row 1 alone; both ÉCOLE and école find rows 3 and 4.
INSTANTIATE_TEST_SUITE_P(
    IndexSearch, AgreesWithFullText,
    ::testing::Values(AgreeCase{"PercentIsLiteral", "c==50%", kContains, {"1"}},
                      AgreeCase{"UnderscoreIsLiteral", "d==a_c", kExactMatch, {"1"}},
                      AgreeCase{"NonAsciiCapitalInRow", "c==école", kExactMatch, {"3", "4"}},
                      AgreeCase{"NonAsciiCapitalInCriteria", "c==ÉCOLE", kExactMatch, {"3", "4"}},
                      AgreeCase{"Apostrophe", "o'brien", kStartsWith, {"5"}},
                      AgreeCase{"EmptyCriterionDropped", "école//", kContains, {"3", "4"}}),
    [](const ::testing::TestParamInfo<AgreeCase>& p) { return std::string(p.param.name); });

TEST_F(IndexSearchFixture, WholeRowSearchOfAFileOf1500Columns) {
    std::string titles, row;
    for (int i = 0; i < 1500; ++i) {
        titles += (i ? "," : "") + std::string("T") + std::to_string(i);
        // Only column 1400 holds needle, so the two rows are found only if the statement covers
        // all 1500 columns, and it must run without a warning.
        row += (i ? "," : "") + std::string(i == 1400 ? "needle" : "hay");
    }
    Write("wide.csv", titles + "\n" + row + "\n" + row + "\n");
    Build();
    Run("needle");
    EXPECT_EQ(HitRows(), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(host.messages.warnings.empty());
}

TEST_F(IndexSearchFixture, AStatementTheDatabaseRefusesIsReported) {
    Write("a.csv", "Name\nSmith\n");
    Build();
    // A foreign table name from the database is quoted, never spliced in as SQL.
    ASSERT_TRUE(index.build.db.Execute("UPDATE filelist SET ftable = 'table1 WHERE 0; --'"));
    // The quoted name names no table, so the statement fails and the database's "no such table"
    // error comes back as the one warning, with no hits.
    Run("smith");
    EXPECT_TRUE(HitRows().empty());
    ASSERT_EQ(host.messages.warnings.size(), 1u);
    EXPECT_NE(host.messages.warnings[0].find("no such table"), std::string::npos);
}

TEST_F(IndexSearchFixture, ALookupStatementOfItsOwnPlugsIn) {
    Write("a.csv", "Name\nSmith\n");
    Build();
    // The statement for kSqlite is replaced by one built from the file's own table name.
    searcher.SetLookupStatement(kSqlite, [](SearchDriver&, const IndexedFile& f, const std::string&) {
        IndexStatement st;
        st.sql = "SELECT id, fid, frow FROM " + f.ftable;
        return st;
    });
    Run("whatever", kSqlite);
    // Only id, fid and frow: no field, so no hit.
    EXPECT_TRUE(HitRows().empty());
    EXPECT_EQ(search.resultcount(), 0);

    bool errorSeen = false;
    searcher.SetLookupStatement(kSqlite, [&](SearchDriver&, const IndexedFile&, const std::string&) {
        IndexStatement st;
        st.sql = "SELECT * FROM nosuchtable";
        // A failing query hands the statement's onError hook the database's error text, here for a
        // missing table, and the hook returns the outcome for the file.
        st.onError = [&](const std::string& error) -> std::optional<FileOutcome> {
            errorSeen = error.find("no such") != std::string::npos;
            return FileOutcome::ended;
        };
        return st;
    });
    Run("whatever", kSqlite);
    EXPECT_TRUE(errorSeen);
}

}  // namespace
