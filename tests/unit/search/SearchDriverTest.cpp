#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "csv/SplitCsv.h"
#include "search/CriteriaText.h"
#include "search/SearchDriver.h"
#include "search/SearchReport.h"
#include "RecordingSearchHost.h"

using namespace vantrel;
using vantrel::testing::RecordingSearchHost;
using vantrel::testing::TempFolder;

namespace {

// Lines "<prefix><i>,<i>" for i from `from` to `to`, each ended by "\n".
std::string NumberedLines(const std::string& prefix, int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += prefix + std::to_string(i) + "," + std::to_string(i) + "\n";
    return text;
}

struct SearchFixture : ::testing::Test {
    TempFolder dir;
    RecordingSearchHost host;
    SearchDriver search{host};

    void SetUp() override {
        host.folder = dir.path();
        host.clockStep = 250;  // the start and the end read the clock once each: 0.25 seconds
    }

    // The rows of every grid line of the search, split as the grid splits them.
    std::vector<std::vector<std::string>> GridRows() const {
        std::vector<std::vector<std::string>> rows;
        for (const std::string& line : host.GridLines()) rows.push_back(SplitCsv(line, ','));
        return rows;
    }

    void ExpectControlsRestored() {
        EXPECT_TRUE(host.enabled["menu"]);
        EXPECT_TRUE(host.shown["searchbutton"]);
        EXPECT_FALSE(host.shown["stopbutton"]);
        EXPECT_FALSE(host.shown["prgress"]);
        EXPECT_FALSE(host.shown["prgress2"]);
        EXPECT_FALSE(host.shown["prgress_label"]);
        EXPECT_FALSE(host.shown["prgress_label2"]);
        EXPECT_FALSE(host.shown["reminderpanel"]);
        EXPECT_FALSE(host.gridSuspended);
        EXPECT_FALSE(search.Running());
    }
};

}  // namespace

TEST_F(SearchFixture, HitsCarrySourceAndRowUnderTheFilesHeaderLine) {
    const std::string path = dir.Write("people.csv", "Name,Town\r\nJones,York\r\nBrown,Smithfield\r\nSmith,Hull\r\n");
    dir.Write("other.csv", "Smith,Name\nnobody,here\n");  // the title line is never a hit
    host.criteria = "  SMITH ";
    search.Run();

    using Row = std::vector<std::string>;
    const std::vector<Row> expected = {
        {"Source", "Row", "Name", "Town"},
        {path, "2", "Brown", "Smithfield"},
        {path, "3", "Smith", "Hull"},
    };
    EXPECT_EQ(GridRows(), expected);
    EXPECT_EQ(host.gridFills.size(), 1u);
    EXPECT_EQ(search.recordssearched(), 4);
    EXPECT_EQ(search.resultcount(), 2);
    EXPECT_EQ(host.statuses.back(), "Searched 4 records, and found 2 results in 0.25 seconds.");
    EXPECT_TRUE(host.messages.log.empty());
    EXPECT_EQ(host.criteria, "  SMITH ");  // nothing to write back
    ExpectControlsRestored();
}

TEST_F(SearchFixture, StarMakesEveryNonBlankLineAHitAndBlankLinesStillTakeARowNumber) {
    const std::string path = dir.Write("a.csv", "k,v\na,1\n\n \t\nb,2\n");
    host.criteria = "*";
    search.Run();
    using Row = std::vector<std::string>;
    EXPECT_EQ(GridRows(), (std::vector<Row>{{"Source", "Row", "k", "v"}, {path, "1", "a", "1"}, {path, "4", "b", "2"}}));
    EXPECT_EQ(search.recordssearched(), 4);
    EXPECT_EQ(search.resultcount(), 2);
}

TEST_F(SearchFixture, AFieldWithQuotesComesBackWhole) {
    const std::string path = dir.Write("q.csv", "Quote,Next\n\"say \"\"hi\"\", twice\",after\n");
    host.criteria = "hi";
    search.Run();
    using Row = std::vector<std::string>;
    ASSERT_EQ(GridRows().size(), 2u);
    EXPECT_EQ(GridRows()[1], (Row{path, "1", "say \"hi\", twice", "after"}));
}

TEST_F(SearchFixture, CommaReminderBeforeTheSearchGoesOn) {
    const std::string reminder =
        " Reminder & [* Commas are not used to separate criteria. ] &Use '//' (double forward slash).";
    struct Case { const char* criteria; bool reminders; bool shown; };
    const Case cases[] = {
        {"a,b", true, false}, {"ab,c", true, true},    {"ab,c==x", true, false},
        {"ab,c//d", true, false}, {" ab,c ", true, true}, {"ab,c", false, false},
    };
    dir.Write("a.csv", "t1,t2\nab,c\n");
    for (const Case& c : cases) {
        RecordingSearchHost h;
        h.folder = dir.path();
        h.criteria = c.criteria;
        h.reminders = c.reminders;
        SearchDriver s(h);
        s.Run();
        EXPECT_EQ(h.messages.information, c.shown ? std::vector<std::string>{reminder} : std::vector<std::string>{})
            << c.criteria;
        EXPECT_EQ(s.recordssearched(), 1) << c.criteria;  // the search ran
    }
}

TEST_F(SearchFixture, UrlPrefixesAreRemovedAndTheFieldShowsWhatIsSearched) {
    dir.Write("a.csv", "t\nthe report\nftp\n");
    host.criteria = " ftp://report ";
    search.Run();
    EXPECT_EQ(host.criteria, "report");
    EXPECT_EQ(search.resultcount(), 1);
    EXPECT_EQ(search.criterialist(), std::vector<std::string>{"report"});
}

TEST_F(SearchFixture, ResultsBeyondTheMaximumAreCountedNotKept) {
    dir.Write("a.csv", "t\nx1\nx2\nno\nx3\nx4\nx5\n");
    host.criteria = "x";
    host.settings.maxresults = 2;
    search.Run();
    EXPECT_EQ(host.GridLines().size(), 3u);  // header and two hits
    EXPECT_EQ(search.resultcount(), 5);
    EXPECT_EQ(search.recordssearched(), 6);
    EXPECT_EQ(host.statuses.back(), "Searched 6 records, and found 5 results in 0.25 seconds.");
    ASSERT_EQ(host.messages.information.size(), 1u);
    EXPECT_EQ(host.messages.information[0],
              "[* Your search is too wide.] &Maximum results allowed 2 ([* [@6 found >=5]] )&&&"
              "[* Some results are not shown.] Try to narrow your search.&&");
    EXPECT_FALSE(search.limithit());
}

TEST_F(SearchFixture, AScanLimitIsReportedWithTheFiguresFound) {
    dir.Write("s/t/deep.csv", "t\nx\n");
    dir.Write("top.csv", "t\nx\n");
    host.criteria = "x";
    host.settings.maxdepth = 2;
    search.Run();
    EXPECT_EQ(search.resultcount(), 1);
    ASSERT_EQ(host.messages.information.size(), 1u);
    EXPECT_EQ(host.messages.information[0],
              "[* Your search is too wide.] &Maximum scan depth allowed 2 ([* [@6 found >=3]] )&"
              "[* Some folders were not scanned.]&&");
}

TEST_F(SearchFixture, NoCsvFilesReportsNothingSearched) {
    dir.Write("notes.txt", "x\n");
    dir.Write("sub/data.csv.bak", "x\n");
    host.criteria = "x";
    search.Run();
    EXPECT_EQ(host.events, 0);
    EXPECT_TRUE(host.gridFills.empty());
    EXPECT_EQ(host.statuses.back(), "Searched 0 records, and found 0 results in 0.25 seconds.");
    EXPECT_TRUE(host.messages.log.empty());
    EXPECT_EQ(host.CallsStartingWith("finishgrid").size(), 1u);
    ExpectControlsRestored();
}

TEST_F(SearchFixture, AnUppercaseExtensionIsSearched) {
    dir.Write("DATA.CSV", "t\nfound\n");
    host.criteria = "found";
    search.Run();
    EXPECT_EQ(search.resultcount(), 1);
}

TEST_F(SearchFixture, AFileThatCannotBeOpenedIsReportedAndTheSearchGoesOn) {
    dir.Write("one/first.csv", "t\nx\n");
    dir.Write("two/second.csv", "t\nx\n");
    host.criteria = "x";
    std::string gone;
    host.onEvents = [&](int n) {
        if (n == 1) {  // the start of the first file: it disappears before it is opened
            gone = search.csvfiles().at(0);
            std::filesystem::remove(gone);
        }
    };
    search.Run();
    ASSERT_EQ(host.messages.warnings.size(), 1u);
    std::string escaped;
    for (char c : gone) {
        if (c == '/' || c == '.' || c == '-' || c == '_') escaped += '`';
        escaped += c;
    }
    EXPECT_EQ(host.messages.warnings[0], "Unable to open [* " + escaped);
    EXPECT_EQ(search.resultcount(), 1);
    ASSERT_EQ(GridRows().size(), 2u);
    EXPECT_EQ(GridRows()[1][0], search.csvfiles().at(1));
    EXPECT_EQ(host.statuses.back(), "Searched 1 records, and found 1 results in 0.25 seconds.");
}

TEST_F(SearchFixture, EventsComeAtEveryFileAndEveryThousandthLineOfTheWholeSearch) {
    dir.Write("a/first.csv", "n,v\n" + NumberedLines("r", 1, 1300));
    dir.Write("b/second.csv", "n,v\n" + NumberedLines("r", 1, 1300));
    host.criteria = "r1";
    std::vector<std::int64_t> recordsAtEvents;
    std::vector<std::size_t> callsAtEvents;
    host.onEvents = [&](int) {
        recordsAtEvents.push_back(search.recordssearched());
        callsAtEvents.push_back(host.calls.size() - 1);
    };
    search.Run();
    // The first file's start, its 1000th line, the second file's start, and the 2000th line of
    // the search (the second file's 700th: the count runs across files).
    EXPECT_EQ(recordsAtEvents, (std::vector<std::int64_t>{0, 999, 1300, 1999}));
    EXPECT_EQ(search.recordssearched(), 2600);

    // Before the first file: grid reset, menu off, progress shown, the scan, then CANCEL.
    const auto& c = host.calls;
    auto at = [&](const std::string& call) { return std::find(c.begin(), c.end(), call) - c.begin(); };
    EXPECT_LT(at("disable:menu"), at("status:Searching"));
    EXPECT_LT(at("status:Searching"), at("show:prgress"));
    EXPECT_LT(at("show:prgress"), at("show:stopbutton"));
    EXPECT_LT(at("show:stopbutton"), static_cast<std::ptrdiff_t>(callsAtEvents[0]));
    EXPECT_EQ(c[at("show:stopbutton") - 1], "status:scan depth = 2 : folders found 3 : csv files found 2 ");
    // At a file start: the event, the file counters, then the running count.
    const std::string firstName = std::filesystem::path(search.csvfiles()[0]).stem().string();
    EXPECT_EQ(std::vector<std::string>(c.begin() + callsAtEvents[0], c.begin() + callsAtEvents[0] + 6),
              (std::vector<std::string>{"events", "progress:prgress2:0/2", "label:prgress_label2:Files remaining: 2",
                                        "label:prgress_label:Searching:" + firstName, "progress:prgress:0/0",
                                        "status: Found 0 matches."}));
    // At the 1000th line: the running count and the progress go out before the events.
    EXPECT_EQ(c[callsAtEvents[1] - 2].rfind("status: Found ", 0), 0u);
    EXPECT_EQ(c[callsAtEvents[1] - 1].rfind("progress:prgress:", 0), 0u);
}

TEST_F(SearchFixture, CancelAtAnEventKeepsTheFilesHitsSoFarAndEndsTheSearch) {
    dir.Write("a/one.csv", "n,v\n" + NumberedLines("x", 1, 2500));
    dir.Write("b/two.csv", "n,v\n" + NumberedLines("x", 1, 2500));
    host.criteria = "x";
    host.onEvents = [&](int n) {
        if (n == 2) {
            search.CancelSearch();
            // The progress display goes at once; CANCEL stays until the search has ended.
            EXPECT_FALSE(host.shown["prgress"]);
            EXPECT_FALSE(host.shown["prgress_label2"]);
            EXPECT_TRUE(host.shown["stopbutton"]);
            EXPECT_FALSE(host.shown["searchbutton"]);
            EXPECT_TRUE(host.enabled["searchbutton"]);
        }
    };
    search.Run();
    EXPECT_EQ(host.events, 2);  // the second file is never started
    EXPECT_EQ(search.recordssearched(), 1000);
    EXPECT_EQ(search.resultcount(), 1000);
    ASSERT_EQ(host.gridFills.size(), 1u);
    EXPECT_EQ(host.gridFills[0].size(), 1001u);
    EXPECT_EQ(host.statuses.back(), "Searched 1000 records, and found 1000 results in 0.25 seconds.");
    EXPECT_EQ(host.messages.information, std::vector<std::string>{CancelMessage()});
    EXPECT_FALSE(search.cancelled());
    ExpectControlsRestored();
}

TEST_F(SearchFixture, CancelAtTheStartOfAFileStillTestsItsFirstLine) {
    dir.Write("a/one.csv", "n\nx1\nx2\n");
    dir.Write("b/two.csv", "n\nx1\nx2\n");
    host.criteria = "x";
    host.onEvents = [&](int n) {
        if (n == 1) search.CancelSearch();
    };
    search.Run();
    EXPECT_EQ(host.events, 1);
    EXPECT_EQ(search.recordssearched(), 1);
    EXPECT_EQ(host.GridLines().size(), 2u);
    EXPECT_EQ(host.messages.information, std::vector<std::string>{CancelMessage()});
}

TEST_F(SearchFixture, ACancelAtTheStartOfAFileWithoutDataLinesIsSeenAtTheNextFilesFirstLine) {
    // Scan order: a folder's own files before its sub-folders, the search folder's own files last.
    dir.Write("a/titles.csv", "n\n");
    dir.Write("a/b/one.csv", "n\nx1\nx2\n");
    dir.Write("two.csv", "n\nx1\nx2\n");
    host.criteria = "x";
    host.onEvents = [&](int n) {
        if (n == 1) search.CancelSearch();
    };
    search.Run();
    ASSERT_EQ(search.csvfiles().size(), 3u);
    ASSERT_TRUE(search.csvfiles()[0].ends_with("titles.csv"));
    EXPECT_EQ(host.events, 2);  // the start of the second file; the third is never started
    EXPECT_EQ(search.recordssearched(), 1);
    ASSERT_EQ(GridRows().size(), 2u);
    EXPECT_EQ(GridRows()[1][0], search.csvfiles()[1]);
    EXPECT_EQ(host.messages.information, std::vector<std::string>{CancelMessage()});
    ExpectControlsRestored();
}

TEST_F(SearchFixture, ACancelledSearchOverTheLimitReportsOnlyTheCancel) {
    dir.Write("a.csv", "n,v\n" + NumberedLines("x", 1, 1500));
    host.criteria = "x";
    host.settings.maxresults = 10;
    host.onEvents = [&](int n) {
        if (n == 2) search.CancelSearch();
    };
    search.Run();
    EXPECT_EQ(search.resultcount(), 1000);
    EXPECT_EQ(host.GridLines().size(), 11u);
    EXPECT_EQ(host.messages.information, std::vector<std::string>{CancelMessage()});
}

TEST_F(SearchFixture, ACriteriaChangeDuringTheSearchAppliesFromTheLineAfterTheEvents) {
    // Odd rows hold "alpha", even rows "beta"; the change comes before the 1000th line is tested.
    std::string text = "word,n\n";
    for (int i = 1; i <= 1200; ++i) text += std::string(i % 2 ? "alpha," : "beta,") + std::to_string(i) + "\n";
    dir.Write("a.csv", text);
    host.criteria = "c==alpha";
    host.onEvents = [&](int n) {
        if (n == 2) host.criteria = "http://c==BETA";
    };
    search.Run();
    std::vector<std::string> rows;
    for (const auto& r : GridRows()) rows.push_back(r[1]);
    EXPECT_EQ(search.resultcount(), 500 + 101);
    ASSERT_GE(rows.size(), 503u);
    EXPECT_EQ(rows[500], "999");
    EXPECT_EQ(rows[501], "1000");
    EXPECT_EQ(rows[502], "1002");
    EXPECT_EQ(host.criteria, "c==BETA");  // the prefix went, and the field shows it
    EXPECT_EQ(search.criterialist(), std::vector<std::string>{"c==beta"});
}

// The same for a whole-row value: the line of the events holds the old value, and is tested
// under the new one; with one thread and with workers.
TEST(SearchWorkers, AWholeRowCriteriaChangeAtTheEventsDecidesTheLineOfTheEvents) {
    TempFolder dir;
    std::string text = "word,n\n";
    for (int i = 1; i <= 1200; ++i) text += std::string(i % 2 ? "alpha," : "beta,") + std::to_string(i) + "\n";
    dir.Write("a.csv", text);
    for (int workers : {1, 4}) {
        RecordingSearchHost host;
        host.folder = dir.path();
        host.criteria = "beta";
        host.onEvents = [&](int n) {
            if (n == 2) host.criteria = "alpha";
        };
        SearchDriver search(host);
        search.SetWorkers(workers);
        search.Run();
        std::vector<std::string> rows;
        for (const std::string& line : host.GridLines()) rows.push_back(SplitCsv(line, ',')[1]);
        EXPECT_EQ(search.resultcount(), 499 + 100) << workers << " workers";
        ASSERT_GE(rows.size(), 501u);
        EXPECT_EQ(rows[499], "998");
        EXPECT_EQ(rows[500], "1001");
    }
}

TEST_F(SearchFixture, AMatchTypeChangeDuringTheSearchAppliesAfterTheEvents) {
    std::string text = "a,b\n";
    for (int i = 1; i <= 1100; ++i) text += "x,z\n";
    dir.Write("a.csv", text);
    host.criteria = "x//y";
    host.onEvents = [&](int n) {
        if (n == 2) host.match = 1;  // Match ALL: no row holds both
    };
    search.Run();
    EXPECT_EQ(search.resultcount(), 999);
}

TEST_F(SearchFixture, ChecksBeforeTheSearchReportAndGiveTheControlsBack) {
    struct Case { std::string folder; std::string criteria; const char* message; };
    const Case cases[] = {
        {dir.path() + "/missing", "x", "Choose a search folder"},
        {"", "x", "Choose a search folder"},
        {dir.path(), " \t\r\n", "Enter search criteria"},
        {dir.path(), "", "Enter search criteria"},
    };
    dir.Write("a.csv", "t\nx\n");
    for (const Case& c : cases) {
        RecordingSearchHost h;
        h.folder = c.folder;
        h.criteria = c.criteria;
        SearchDriver s(h);
        s.Run();
        EXPECT_EQ(h.messages.information, std::vector<std::string>{c.message});
        EXPECT_EQ(h.calls, (std::vector<std::string>{"resetgrid", "disable:menu", "resetgrid", "suspendgrid",
                                                     "info:" + std::string(c.message), "resumegrid", "enable:menu"}))
            << c.message;
        EXPECT_EQ(s.recordssearched(), 0);
    }
}

TEST_F(SearchFixture, AFolderTypedWithBackslashesIsFound) {
    dir.Write("a.csv", "t\nx\n");
    std::string folder = dir.path();
    std::replace(folder.begin(), folder.end(), '/', '\\');
    host.folder = folder;
    host.criteria = "x";
    search.Run();
    EXPECT_EQ(search.resultcount(), 1);
}

TEST_F(SearchFixture, TitleReferencesWorkInASemicolonFile) {
    const std::string path = dir.Write("a.csv", "Name;Home Town\nSmith;Hull\nHull;York\n");
    host.criteria = "hometown==hull";
    search.Run();
    using Row = std::vector<std::string>;
    EXPECT_EQ(GridRows(), (std::vector<Row>{{"Source", "Row", "Name", "Home Town"}, {path, "1", "Smith", "Hull"}}));
    EXPECT_EQ(search.separatorchar(), ';');
}

TEST_F(SearchFixture, ARegexThatDoesNotCompileIsReportedOnceAndMatchesNothing) {
    dir.Write("a/one.csv", "t\nok(\nfine\n");
    dir.Write("b/two.csv", "t\nok\n");
    host.criteria = "(//^ok";
    host.lookup = kRegex;
    search.Run();
    ASSERT_EQ(host.messages.warnings.size(), 1u);
    EXPECT_NE(host.messages.warnings[0].find("[* `(]"), std::string::npos) << host.messages.warnings[0];
    EXPECT_NE(host.messages.warnings[0].find("missing closing parenthesis"), std::string::npos)
        << host.messages.warnings[0];
    EXPECT_EQ(search.resultcount(), 2);  // "^ok" still finds its rows
}

TEST_F(SearchFixture, RegexKeepsTheCaseOfItsPattern) {
    dir.Write("a.csv", "t\nSmith\nsmith\n");
    host.criteria = "^Sm";
    host.lookup = kRegex;
    search.Run();
    EXPECT_EQ(search.resultcount(), 1);
    EXPECT_TRUE(host.messages.warnings.empty());
}

// Lines without "th" are passed over for a Metaphone code that holds "0", but a zero byte that
// splitting drops can bring a T and an H together.
TEST_F(SearchFixture, MetaphoneFindsATAndAnHThatAZeroByteKeptApart) {
    dir.Write("a.csv", std::string("Name,City\nSmit\0h,Leeds\nJones,York\nSmyth,Hull\nSmit,Hove\n", 55));
    host.criteria = "c==smith";
    host.lookup = kMetaphone;
    search.Run();
    EXPECT_EQ(search.resultcount(), 2);
}

TEST_F(SearchFixture, ASearchStartedWhileOneRunsDoesNothing) {
    dir.Write("a.csv", "t\nx\n");
    host.criteria = "x";
    host.onEvents = [&](int) { search.Run(); };
    search.Run();
    EXPECT_EQ(host.CallsStartingWith("resetgrid").size(), 2u);  // the one search's two resets
    EXPECT_EQ(host.CallsStartingWith("finishgrid").size(), 1u);
    EXPECT_EQ(search.resultcount(), 1);
}

TEST_F(SearchFixture, CancelOutsideASearchChangesNothing) {
    search.CancelSearch();
    EXPECT_TRUE(host.calls.empty());
    dir.Write("a.csv", "t\nx\n");
    host.criteria = "x";
    search.Run();
    EXPECT_TRUE(host.messages.log.empty());
}

TEST_F(SearchFixture, TwoFilesWithHitsFillTheGridFileByFile) {
    dir.Write("a/one.csv", "A,B\nx,1\n");
    dir.Write("b/two.csv", "C;D;E\nx;2;3\nno;4;5\nx;6;7\n");
    dir.Write("c/none.csv", "F\nnothing\n");
    host.criteria = "x";
    search.Run();
    ASSERT_EQ(host.gridFills.size(), 2u);  // a file without hits adds nothing
    for (const auto& fill : host.gridFills) {
        EXPECT_EQ(fill[0].rfind("\"Source\",\"Row\",", 0), 0u);
        for (std::size_t i = 1; i < fill.size(); ++i) EXPECT_EQ(fill[i].rfind("\"" + dir.path(), 0), 0u);
    }
    EXPECT_EQ(host.gridFills[0].size() + host.gridFills[1].size(), 5u);
}

namespace {

// An index side that answers every file with a scripted outcome and one hit.
struct ScriptedIndex : IndexSearch {
    std::vector<FileOutcome> outcomes;  // by file, in search order
    std::vector<bool> runOnce;          // by file
    int files = 0;
    int beforeCalls = 0;
    std::size_t countChecked = 0;
    void BeforeSearch(SearchDriver&) override { ++beforeCalls; }
    void CheckFileCount(SearchDriver&, std::size_t n) override { countChecked = n; }
    FileOutcome SearchFile(SearchDriver& search) override {
        const int i = files++;
        search.AddHit("9", "\"from\",\"index\"");
        if (i < static_cast<int>(runOnce.size()) && runOnce[i]) search.SetRunOnce();
        const FileOutcome o = outcomes.at(i);
        if (o == FileOutcome::stopped) search.RestoreControls();
        return o;
    }
    std::int64_t IndexedRecords() override { return 5000; }
};

}  // namespace

TEST_F(SearchFixture, TheIndexSideDecidesWhatFollowsEachFile) {
    struct Case {
        const char* name;
        std::vector<FileOutcome> outcomes;
        std::vector<bool> runOnce;
        int filesSearched;
        std::size_t gridFills;
        bool ended;  // the end of the search ran (summary, letters)
    };
    using O = FileOutcome;
    const Case cases[] = {
        {"all done", {O::done, O::done, O::done}, {}, 3, 3, true},
        {"skipped adds nothing", {O::skipped, O::done, O::skipped}, {}, 3, 1, true},
        {"ended after the second", {O::done, O::ended, O::done}, {}, 2, 1, true},
        {"stopped returns at once", {O::done, O::stopped, O::done}, {}, 2, 1, false},
        {"run once ends after the file", {O::done, O::done, O::done}, {false, true}, 2, 2, true},
    };
    dir.Write("a/1.csv", "t\nx\n");
    dir.Write("b/2.csv", "t\nx\n");
    dir.Write("c/3.csv", "t\nx\n");
    for (const Case& c : cases) {
        RecordingSearchHost h;
        h.folder = dir.path();
        h.criteria = "x";
        h.searchtype = kIndex;
        ScriptedIndex index;
        index.outcomes = c.outcomes;
        index.runOnce = c.runOnce;
        SearchDriver s(h);
        s.SetIndexSearch(&index);
        s.Run();
        EXPECT_EQ(index.beforeCalls, 1) << c.name;
        EXPECT_EQ(index.countChecked, 3u) << c.name;
        EXPECT_EQ(index.files, c.filesSearched) << c.name;
        EXPECT_EQ(h.gridFills.size(), c.gridFills) << c.name;
        for (const auto& fill : h.gridFills) EXPECT_TRUE(fill.back().ends_with(",\"9\",\"from\",\"index\"")) << c.name;
        EXPECT_EQ(h.CallsStartingWith("finishgrid").size(), c.ended ? 1u : 0u) << c.name;
        if (c.ended) {
            EXPECT_EQ(h.statuses.back(), "Searched 5000  records, and found " + std::to_string(c.filesSearched) +
                                             " results in 0 seconds.")
                << c.name;
        }
        EXPECT_TRUE(h.shown["searchbutton"]) << c.name;
        EXPECT_FALSE(h.shown["stopbutton"]) << c.name;
        EXPECT_EQ(s.recordssearched(), 0) << c.name;
    }
}

TEST_F(SearchFixture, MetaphoneAndRegexReadTheLinesEvenUnderTheIndexSearchType) {
    dir.Write("a.csv", "Name\nSmith\n");
    for (int lookup : {kMetaphone, kRegex, kSoundex}) {
        RecordingSearchHost h;
        h.folder = dir.path();
        h.criteria = lookup == kRegex ? "Smi" : "smith";
        h.lookup = lookup;
        h.searchtype = kIndex;
        ScriptedIndex index;
        index.outcomes = {FileOutcome::done};
        SearchDriver s(h);
        s.SetIndexSearch(&index);
        s.Run();
        // Soundex has no index search of its own, but the index side answers it (and says so).
        EXPECT_EQ(index.files, lookup == kSoundex ? 1 : 0) << lookup;
        EXPECT_EQ(s.recordssearched(), lookup == kSoundex ? 0 : 1) << lookup;
        // The summary counts lines read for these three whatever the search type.
        EXPECT_EQ(h.statuses.back().rfind(lookup == kSoundex ? "Searched 0 records" : "Searched 1 records", 0), 0u)
            << h.statuses.back();
    }
}

TEST_F(SearchFixture, AFileNamedWithABackslashIsSearchedUnderItsOwnName) {
    const std::string path = dir.Write("a\\b.csv", "Name\nsmith\n");
    host.criteria = "smith";
    search.Run();
    EXPECT_TRUE(host.messages.warnings.empty()) << host.messages.warnings.at(0);
    using Row = std::vector<std::string>;
    EXPECT_EQ(GridRows(), (std::vector<Row>{{"Source", "Row", "Name"}, {path, "1", "smith"}}));
}

TEST_F(SearchFixture, ATitleAfterAByteOrderMarkIsFoundByItsName) {
    const std::string path = dir.Write("a.csv", "\xEF\xBB\xBF\"Name\",Town\nSmith,Hull\nHull,York\n");
    host.criteria = "name==hull";
    search.Run();
    using Row = std::vector<std::string>;
    EXPECT_EQ(GridRows(), (std::vector<Row>{{"Source", "Row", "Name", "Town"}, {path, "2", "Hull", "York"}}));
}

// Between the scan and the reading, a listed file can become something that never ends (a FIFO
// without a writer, a link to a device): it is reported like a file that cannot be opened, and
// the search neither waits nor reads without end.
TEST_F(SearchFixture, AFileReplacedByAFifoOrADeviceIsReportedNotWaitedFor) {
    dir.Write("one/fifo.csv", "t\nx\n");
    dir.Write("two/zero.csv", "t\nx\n");
    dir.Write("three/last.csv", "t\nx\n");
    host.criteria = "x";
    host.onEvents = [&](int n) {
        if (n != 1) return;
        std::filesystem::remove(search.csvfiles().at(0));
        ASSERT_EQ(::mkfifo(search.csvfiles().at(0).c_str(), 0600), 0);
        std::filesystem::remove(search.csvfiles().at(1));
        std::filesystem::create_symlink("/dev/zero", search.csvfiles().at(1));
    };
    // Should the search wait for a writer, this one comes after a while and lets it go on, so
    // the test fails instead of hanging.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        while (!done) {
            const std::string fifo = search.csvfiles().at(0);
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    search.Run();
    done = true;
    writer.join();
    ASSERT_EQ(host.messages.warnings.size(), 2u);
    EXPECT_EQ(host.messages.warnings[0].rfind("Unable to open [* ", 0), 0u);
    EXPECT_EQ(host.messages.warnings[1].rfind("Unable to open [* ", 0), 0u);
    EXPECT_EQ(search.resultcount(), 1);
    EXPECT_EQ(GridRows().at(1).at(0), search.csvfiles().at(2));
}

TEST_F(SearchFixture, AFileWithCarriageReturnsForLineEndsIsSearchedLineByLine) {
    const std::string path = dir.Write("mac.csv", "Name,Town\rSmith,York\rJones,Hull\r");
    host.criteria = "hull";
    search.Run();
    using Row = std::vector<std::string>;
    EXPECT_EQ(GridRows(), (std::vector<Row>{{"Source", "Row", "Name", "Town"}, {path, "2", "Jones", "Hull"}}));
    EXPECT_EQ(search.recordssearched(), 2);
}

// A file that is one endless line (zero bytes without a line feed) would need a block of its own
// size: the line is refused with a warning, the hits before it stay, the next file is searched.
TEST_F(SearchFixture, ALineLongerThanTheLimitIsReportedAndTheSearchGoesOn) {
    const std::string junk = dir.Write("one/junk.csv", "Name\nsmith\n" + std::string(5000, '\0') + "\nsmith\n");
    const std::string next = dir.Write("two/next.csv", "Name\nsmith\n");
    host.settings.maxline = 1000;
    host.criteria = "smith";
    search.Run();
    ASSERT_EQ(host.messages.warnings.size(), 1u);
    EXPECT_EQ(host.messages.warnings[0].rfind("Unable to read [* ", 0), 0u) << host.messages.warnings[0];
    EXPECT_NE(host.messages.warnings[0].find("1000 bytes"), std::string::npos) << host.messages.warnings[0];
    std::vector<std::string> sources;
    for (const auto& row : GridRows())
        if (row.at(0) != "Source") sources.push_back(row.at(0) + ":" + row.at(1));
    std::sort(sources.begin(), sources.end());
    EXPECT_EQ(sources, (std::vector<std::string>{junk + ":1", next + ":1"}));
}

// What one search told the window.
struct WorkersRun {
    std::vector<std::string> calls;
    std::vector<std::string> grid;
    std::int64_t results = 0;
    std::size_t warnings = 0;
    std::size_t searchedHere = 0;  // pieces the window's thread searched itself
};

// One search of `folder` for `criteria` with `workers` threads and pieces of `pieceBytes`;
// `prepare` sets up the rest of the window before it runs, and `withSearch` the search.
WorkersRun SearchWith(const std::string& folder, const std::string& criteria, int workers, std::uint64_t pieceBytes,
                      const std::function<void(RecordingSearchHost&)>& prepare,
                      const std::function<void(RecordingSearchHost&, SearchDriver&)>& withSearch = nullptr) {
    RecordingSearchHost host;
    host.folder = folder;
    host.criteria = criteria;
    host.reminders = false;
    prepare(host);
    SearchDriver search(host);
    search.SetWorkers(workers, pieceBytes);
    if (withSearch) withSearch(host, search);
    search.Run();
    return WorkersRun{host.calls, host.GridLines(), search.resultcount(), host.messages.warnings.size(),
                      search.piecesSearchedHere()};
}

// The search with workers made the same calls to the window, grid lines and count as one thread.
void ExpectSameAsOneThread(const WorkersRun& one, const WorkersRun& workers) {
    EXPECT_EQ(one.results, workers.results);
    EXPECT_EQ(one.calls, workers.calls);
    EXPECT_EQ(one.grid, workers.grid);
}

// Waits for `ready`, but fails the test rather than hang it: false after ten seconds.
template <typename Ready>
bool WaitFor(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > until) {
            ADD_FAILURE() << "waited too long";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// A folder of `count` small files as users have them: each with its own separator, line ends
// (some carriage returns alone, read by the window's thread), quoting and number of lines; some
// empty, some with titles alone.
void WriteSmallFiles(const TempFolder& dir, int count) {
    const char separators[] = {',', ';', '\t', '|'};
    for (int f = 0; f < count; ++f) {
        const char sep = separators[f % 4];
        const std::string end = f % 7 == 0 ? "\r" : f % 5 == 0 ? "\r\n" : "\n";
        std::string text;
        if (f % 11 != 0) {
            text = std::string("Name") + sep + "Town" + sep + "Note" + end;
            const int lines = f % 13 == 0 ? 0 : (f * 37) % 60;
            for (int i = 0; i < lines; ++i) {
                text += ((f + i) % 9 == 0 ? "Smith" : "Jones") + std::string(1, sep) + ((f * i) % 5 == 0 ? "York" : "Leeds") +
                        sep + "\"a" + sep + " note\"" + sep + std::to_string(i) + end;
            }
        }
        dir.Write("d" + std::to_string(f % 6) + "/f" + std::to_string(f) + ".csv", text);
    }
}

// A last line without its line feed ends where the bytes read end; what lies after it in the
// reader's buffer (here left from the long line of "é" before it) is no part of it. The lengths
// end the UTF-8 check's 32-byte steps on the line's last byte, or one before it.
TEST(SearchWorkers, ARegexFindsALastLineWithoutItsLineFeed) {
    std::string longLine;
    for (int i = 0; i < 500; ++i) longLine += "\xC3\xA9";
    for (const std::size_t length : {31u, 32u, 64u, 96u}) {
        TempFolder dir;
        dir.Write("a.csv", "h\n" + longLine + "\n" + std::string(length, 'a'));
        for (const int workers : {1, 4}) {
            const WorkersRun run = SearchWith(dir.path(), "^a+$", workers, 1u << 20, [](RecordingSearchHost& host) {
                host.lookup = kRegex;
                host.searchtype = kFullText;
            });
            const std::string hit = "\"2\",\"" + std::string(length, 'a') + "\"";
            EXPECT_EQ(run.results, 1) << length << " bytes, " << workers << " workers";
            EXPECT_TRUE(run.grid.size() == 2 && run.grid[1].size() > hit.size() &&
                        run.grid[1].compare(run.grid[1].size() - hit.size(), hit.size(), hit) == 0)
                << length << " bytes, " << workers << " workers: " << ::testing::PrintToString(run.grid);
            EXPECT_EQ(run.warnings, 0u);
        }
    }
}

// The workers hand back what one thread finds: every call to the window in the same order, with
// the same progress, events, hits and warnings; also around a line too long for a worker (left
// to the window's thread), a line longer than the limit, a file ending at carriage returns and a
// criteria change at the events.
TEST(SearchWorkers, EveryCallToTheWindowIsTheSameAsWithOneThread) {
    TempFolder dir;
    std::string a = "Name,Town\n";
    for (int i = 0; i < 3500; ++i) {
        a += (i % 7 == 0 ? "Smith," : "Jones,") + std::to_string(i) + (i % 11 == 0 ? ",York\n" : ",Leeds\r\n");
        if (i == 1700) a += "Smith," + std::string(5u << 20, 'x') + "\n";  // longer than a worker reads
    }
    dir.Write("a/a.csv", a);
    dir.Write("b/mac.csv", "Name,Town\rSmith,York\rJones,Hull\r");
    std::string c = "Name\nsmith\n" + std::string(7u << 20, 'y') + "\nsmith\n";
    dir.Write("c/long.csv", c);
    dir.Write("d/d.csv", a);
    for (int change = 0; change <= 1; ++change) {
        WorkersRun runs[2];
        for (int run = 0; run < 2; ++run) {
            runs[run] = SearchWith(dir.path(), "smith", run == 0 ? 1 : 4, 8000, [&](RecordingSearchHost& host) {
                host.settings.maxline = 6u << 20;
                host.onEvents = [&host, change](int n) {
                    if (change && n == 4) host.criteria = "york";
                };
            });
            EXPECT_EQ(runs[run].warnings, 1u);
        }
        EXPECT_GT(runs[0].calls.size(), 20u);
        EXPECT_GT(runs[0].grid.size(), 500u);
        EXPECT_EQ(runs[0].calls, runs[1].calls) << "criteria change " << change;
        EXPECT_EQ(runs[0].grid, runs[1].grid) << "criteria change " << change;
    }
}

// Workers stop quoting hits once the most results are kept; the kept lines, the count and the
// report stay those of one thread. Pieces of a line or two put the last kept hits far beyond
// what the workers search ahead, so they are searched after the first hits are taken.
TEST(SearchWorkers, TheMostResultsCutIsTheSameAsWithOneThread) {
    TempFolder dir;
    std::string a = "Name,Town\n";
    for (int i = 0; i < 6000; ++i) a += (i % 40 == 0 ? "Smith,\"Leeds, UK\"\n" : "Jones,York\n");
    dir.Write("a.csv", a);
    dir.Write("b.csv", a);
    WorkersRun runs[2];
    for (int run = 0; run < 2; ++run) {
        runs[run] = SearchWith(dir.path(), "smith", run == 0 ? 1 : 3, 48,
                               [](RecordingSearchHost& host) { host.settings.maxresults = 100; });
        EXPECT_EQ(runs[run].results, 300);
    }
    const std::vector<std::string>& grid = runs[0].grid;
    ASSERT_EQ(grid.size(), 101u);
    EXPECT_EQ(grid.back().substr(grid.back().find(",\"3961\",")), ",\"3961\",\"Smith\",\"Leeds, UK\"");
    EXPECT_EQ(runs[0].calls, runs[1].calls);
    EXPECT_EQ(runs[0].grid, runs[1].grid);
}

// A worker goes from piece to piece and file to file: each file is searched under its own title
// line and separator, also where two files' title lines are of one length (so their data lines
// start at the same place).
TEST(SearchWorkers, EachFileIsSearchedUnderItsOwnTitlesAndSeparator) {
    TempFolder dir;
    for (int f = 0; f < 12; ++f) {
        const char sep = f % 2 ? ';' : ',';
        std::string text = std::string("Name") + sep + "City\n";
        for (int i = 0; i < 600; ++i) text += std::string("x") + sep + (i % 3 == f % 3 ? "Leeds\n" : "York\n");
        dir.Write("f" + std::to_string(10 + f) + ".csv", text);
    }
    WorkersRun runs[2];
    for (int run = 0; run < 2; ++run) {
        runs[run] = SearchWith(dir.path(), "city==leeds", run == 0 ? 1 : 2, 512, [](RecordingSearchHost&) {});
        EXPECT_EQ(runs[run].results, 12 * 200) << (run ? "workers" : "one thread");
    }
    EXPECT_EQ(runs[0].grid, runs[1].grid);
}

// Criteria that leave nothing to look for have every line of a block tested, and what is known
// of that block (no zero byte in it) must not pass to the blocks searched after a change to
// criteria that do: a value cut by a zero byte in a later block is still found.
TEST(SearchWorkers, AZeroByteInALaterBlockIsSeenAfterTheCriteriaChange) {
    TempFolder dir;
    std::string text = "word,city,n\n";
    int want = 0;
    // Blocks of 64 KiB: the change comes in the second block, the zero bytes from the fourth on.
    for (int i = 1; i <= 4000; ++i) {
        const bool zero = i > 2800 && i % 10 == 0;
        want += zero;
        text += (zero ? std::string("y,smi\0th,", 9) : std::string("x,york,")) + std::to_string(i) +
                ",padding to make the lines long enough for several blocks\n";
    }
    dir.Write("a.csv", text);
    for (int workers : {1, 3}) {
        // Outside ASCII: every line is tested, until the change.
        const WorkersRun run = SearchWith(dir.path(), "d==zo\xC3\xAB", workers, 8192, [](RecordingSearchHost& host) {
            host.onEvents = [&host](int n) {
                if (n == 2) host.criteria = "d==smith";
            };
        });
        EXPECT_EQ(run.results, want) << workers << " workers";
    }
}

// A line of 20 MiB of commas without a line feed: events come inside it, and a cancel there
// leaves it unfinished (it is neither tested nor counted) and ends the search.
TEST_F(SearchFixture, EventsComeInsideALongLineAndACancelThereEndsTheSearch) {
    for (bool titleLine : {false, true}) {
        SCOPED_TRACE(titleLine ? "the title line" : "a data line");
        dir.Write("a/long.csv", (titleLine ? "" : "n\nsmith,") + std::string(20u << 20, ','));
        dir.Write("two.csv", "n\nsmith\n");  // the search folder's own files come last
        host.criteria = "smith";
        host.events = 0;
        host.messages.information.clear();
        host.onEvents = [&](int n) {
            if (n == 2) search.CancelSearch();
        };
        search.Run();
        EXPECT_EQ(host.events, 2);  // the first file's start, then 8 MiB into its long line
        EXPECT_EQ(search.recordssearched(), 0);
        EXPECT_EQ(search.resultcount(), 0);
        EXPECT_TRUE(host.messages.warnings.empty());
        EXPECT_EQ(host.messages.information, std::vector<std::string>{CancelMessage()});
        ExpectControlsRestored();
    }
}

// An LF file whose title line is longer than 64 KiB and holds a quoted carriage return in its
// first 64 KiB: its lines still end at line feeds, and the row after the titles is a record.
TEST_F(SearchFixture, AQuotedCarriageReturnInALongTitleLineKeepsTheRecordsApart) {
    dir.Write("a.csv", "\"Na\rme\"," + std::string(70000, 'x') + "\nSmith,x\n");
    host.criteria = "smith";
    search.Run();
    EXPECT_EQ(search.recordssearched(), 1);
    ASSERT_EQ(GridRows().size(), 2u);
    EXPECT_EQ(GridRows()[1][2], "Smith");
    EXPECT_EQ(GridRows()[1][3], "x");
}

// Hundreds of small files, each one piece and handed over whole: every call to the window and
// every grid line are those of one thread, also with the most results cut inside a file, a
// criteria change at the events and a cancel.
TEST(SearchWorkers, ManySmallFilesAreHandedOverAsOneThreadFindsThem) {
    TempFolder dir;
    WriteSmallFiles(dir, 300);
    struct Variant {
        const char* name;
        int maxresults;
        std::function<void(RecordingSearchHost&, SearchDriver&, int)> atEvents;
    };
    const Variant variants[] = {
        {"plain", 1000000, nullptr},
        {"most results", 37, nullptr},
        {"criteria change", 1000000,
         [](RecordingSearchHost& host, SearchDriver&, int n) {
             if (n == 40) host.criteria = "town==york";
         }},
        {"cancel", 1000000,
         [](RecordingSearchHost&, SearchDriver& search, int n) {
             if (n == 120) search.CancelSearch();
         }},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        WorkersRun runs[2];
        for (int run = 0; run < 2; ++run) {
            runs[run] = SearchWith(
                dir.path(), "smith", run == 0 ? 1 : 4, std::uint64_t{1} << 20,
                [&](RecordingSearchHost& host) { host.settings.maxresults = v.maxresults; },
                [&](RecordingSearchHost& host, SearchDriver& search) {
                    if (v.atEvents) host.onEvents = [&host, &search, &v](int n) { v.atEvents(host, search, n); };
                });
        }
        EXPECT_GT(runs[0].grid.size(), 30u);
        ExpectSameAsOneThread(runs[0], runs[1]);
    }
}

// Workers kept from taking any piece (put aside by the system, say): the window's thread
// searches each piece it needs itself rather than wait, taking it from the workers' queue (no
// worker later searches a piece of a file the window's thread has passed), and once they are
// back they take the rest; the search is the same as one thread's.
TEST(SearchWorkers, TheWindowsThreadSearchesThePieceItNeedsWhenNoWorkerTookIt) {
    TempFolder dir;
    WriteSmallFiles(dir, 60);
    dir.Write("big.csv", "Name,Town\n" + NumberedLines("smith,", 1, 3000));
    WorkersRun runs[2];
    std::atomic<bool> release{false};
    // The files the window's thread had started when the workers were let go, and the pieces of
    // files before those that a worker took afterwards.
    std::atomic<std::size_t> started{0};
    std::atomic<int> passedTaken{0};
    for (int run = 0; run < 2; ++run) {
        release = false;
        runs[run] = SearchWith(
            dir.path(), "smith", run == 0 ? 1 : 3, 4096, [&](RecordingSearchHost& host) {
                host.onEvents = [&](int n) {
                    if (n != 20) return;
                    started = host.CallsStartingWith("label:prgress_label2").size();
                    release = true;
                };
            },
            [&](RecordingSearchHost&, SearchDriver& search) {
                search.SetWorkerPause([&](const SearchPiece* piece) {
                    // Once it waited too long, no other worker waits.
                    if (piece == nullptr && !WaitFor([&] { return release.load(); })) release = true;
                    if (piece != nullptr && piece->file + 1 < started) ++passedTaken;
                });
            });
    }
    EXPECT_GE(started.load(), 10u);
    EXPECT_GE(runs[1].searchedHere, 19u);
    EXPECT_EQ(passedTaken.load(), 0);
    EXPECT_EQ(runs[0].calls, runs[1].calls);
    EXPECT_EQ(runs[0].grid, runs[1].grid);
}

// Workers held up in the middle of pieces, some longer than others, so that pieces are finished
// out of order and the window's thread waits for the one it needs: nothing of it shows.
TEST(SearchWorkers, WorkersHeldUpInsidePiecesChangeNothing) {
    TempFolder dir;
    WriteSmallFiles(dir, 80);
    std::string big = "Name,Town\n";
    for (int i = 0; i < 5000; ++i) big += (i % 13 == 0 ? "Smith,York\n" : "Jones,Leeds\n");
    dir.Write("big.csv", big);
    for (int change = 0; change <= 1; ++change) {
        WorkersRun runs[2];
        for (int run = 0; run < 2; ++run) {
            runs[run] = SearchWith(
                dir.path(), "smith", run == 0 ? 1 : 4, 2048,
                [&](RecordingSearchHost& host) {
                    host.onEvents = [&host, change](int n) {
                        if (change && n == 30) host.criteria = "york";
                    };
                },
                [&](RecordingSearchHost&, SearchDriver& search) {
                    search.SetWorkerPause([](const SearchPiece* piece) {
                        if (piece != nullptr && piece->file % 3 == 1)
                            std::this_thread::sleep_for(std::chrono::microseconds(300 * (piece->file % 7)));
                    });
                });
        }
        EXPECT_GT(runs[0].grid.size(), 400u);
        EXPECT_EQ(runs[0].calls, runs[1].calls) << "criteria change " << change;
        EXPECT_EQ(runs[0].grid, runs[1].grid) << "criteria change " << change;
    }
}

// A file replaced after a worker read it (here while the events at the first file's start are
// processed) is searched as it is when its turn comes, as one thread searches it: replaced by
// another file, or written over in place (the same file, so only its size or its time of change
// tells).
TEST(SearchWorkers, AFileReplacedAfterAWorkerReadItIsSearchedAsItIsNow) {
    TempFolder dir;
    WriteSmallFiles(dir, 12);
    const std::string target = dir.Write("d5/f5.csv", "Name,Town\nSmith,Old\n");
    const auto renamed = [&] {
        const std::string fresh = dir.Write("fresh.tmp", "Name,Town\nJones,A\nSmith,New\nSmith,Newer\n");
        std::filesystem::rename(fresh, target);
    };
    const auto longer = [&] { std::ofstream(target, std::ios::trunc) << "Name,Town\nJones,A\nSmith,New\nSmith,Newer\n"; };
    const auto sameSize = [&] {
        const auto then = std::filesystem::last_write_time(target);
        std::ofstream(target, std::ios::in | std::ios::out) << "Name,Town\nSmith,Now\n";
        // The clock the system stamps files with may not have moved on since the first writing.
        std::filesystem::last_write_time(target, then + std::chrono::seconds(1));
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* found;
    };
    const Case cases[] = {
        {"renamed over", renamed, "\",\"3\",\"Smith\",\"Newer\""},
        {"written over, longer", longer, "\",\"3\",\"Smith\",\"Newer\""},
        {"written over, same size", sameSize, "\",\"1\",\"Smith\",\"Now\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkersRun runs[2];
        for (int run = 0; run < 2; ++run) {
            std::filesystem::remove(target);
            dir.Write("d5/f5.csv", "Name,Town\nSmith,Old\n");
            std::atomic<bool> read{false};
            runs[run] = SearchWith(
                dir.path(), "smith", run == 0 ? 1 : 3, std::uint64_t{1} << 20,
                [&](RecordingSearchHost& host) {
                    host.onEvents = [&, run](int n) {
                        if (n != 1) return;
                        // With workers: not before a worker has searched the file.
                        if (run == 1) WaitFor([&] { return read.load(); });
                        c.change();
                    };
                },
                [&](RecordingSearchHost&, SearchDriver& search) {
                    search.SetWorkerPause([&](const SearchPiece* piece) {
                        // A worker looks for its next piece once it has searched the one before.
                        thread_local std::string last;
                        if (piece == nullptr && last == target) read = true;
                        if (piece != nullptr) last = piece->path;
                    });
                });
        }
        EXPECT_EQ(runs[0].calls, runs[1].calls);
        EXPECT_EQ(runs[0].grid, runs[1].grid);
        const std::vector<std::string>& grid = runs[1].grid;
        EXPECT_NE(std::find(grid.begin(), grid.end(), "\"" + target + c.found), grid.end());
    }
}

// A worker that took the piece the window's thread needs and does not get on with it (put aside
// by the system): the window's thread searches the piece itself as well rather than wait for it,
// and the search is the same as one thread's.
TEST(SearchWorkers, APieceAWorkerIsSlowWithIsSearchedByTheWindowsThreadToo) {
    TempFolder dir;
    WriteSmallFiles(dir, 10);
    WorkersRun runs[2];
    for (int run = 0; run < 2; ++run) {
        std::atomic<bool> taken{false}, passed{false};
        runs[run] = SearchWith(
            dir.path(), "smith", run == 0 ? 1 : 3, std::uint64_t{1} << 20,
            [&](RecordingSearchHost& host) {
                host.onEvents = [&, run](int n) {
                    // With workers: the third file's piece is in a worker's hands from the start.
                    if (run == 1 && n == 1) WaitFor([&] { return taken.load(); });
                    // The window's thread has gone past the third file once the fourth starts.
                    if (host.CallsStartingWith("label:prgress_label2").size() >= 4) passed = true;
                };
            },
            [&](RecordingSearchHost&, SearchDriver& search) {
                search.SetWorkerPause([&](const SearchPiece* piece) {
                    if (piece == nullptr || piece->file != 2) return;
                    taken = true;
                    WaitFor([&] { return passed.load(); });
                });
            });
    }
    EXPECT_GE(runs[1].searchedHere, 1u);
    EXPECT_GT(runs[0].grid.size(), 10u);
    EXPECT_EQ(runs[0].calls, runs[1].calls);
    EXPECT_EQ(runs[0].grid, runs[1].grid);
}

// Files that change between the scan and their search, before any thread reads them: one grown
// past the size the scan found (its last piece reads on to its end), one cut short in place (its
// later pieces find nothing), one gone. The search is the one thread's, warnings and all.
TEST(SearchWorkers, FilesGrownCutShortOrGoneSinceTheScanAreSearchedAsTheyAreNow) {
    TempFolder dir;
    WriteSmallFiles(dir, 9);
    WorkersRun runs[2];
    for (int run = 0; run < 2; ++run) {
        const std::string grow = dir.Write("a/grow.csv", "Name,Town\nSmith,0\n");
        const std::string shrink = dir.Write("b/shrink.csv", "Name,Town\n" + NumberedLines("smith,", 1, 400));
        const std::string gone = dir.Write("c/gone.csv", "Name,Town\n" + NumberedLines("smith,", 1, 400));
        std::atomic<bool> changed{false};
        runs[run] = SearchWith(
            dir.path(), "smith", run == 0 ? 1 : 3, 64,
            [&](RecordingSearchHost& host) {
                host.onEvents = [&](int n) {
                    if (n != 1) return;
                    std::ofstream(grow, std::ios::app) << NumberedLines("smith,", 1, 300);
                    std::filesystem::resize_file(shrink, 30);
                    std::filesystem::remove(gone);
                    changed = true;
                };
            },
            [&](RecordingSearchHost&, SearchDriver& search) {
                search.SetWorkerPause([&](const SearchPiece* piece) {
                    if (piece == nullptr && !WaitFor([&] { return changed.load(); })) changed = true;
                });
            });
        EXPECT_EQ(runs[run].warnings, 1u) << run;
    }
    EXPECT_GT(runs[0].grid.size(), 300u);
    ExpectSameAsOneThread(runs[0], runs[1]);
}

// A file of many pieces replaced by another while it is searched (at the events of a line in
// its middle, before the workers read its later pieces): one thread reads on in the file it
// opened, and so do the workers' pieces; no line of the new file shows.
TEST(SearchWorkers, AFileReplacedWhileItIsSearchedIsReadOnAsTheFileOpened) {
    TempFolder dir;
    const std::string target = dir.Write("big.csv", "Name,Town\n");
    WorkersRun runs[2];
    for (int run = 0; run < 2; ++run) {
        dir.Write("big.csv", "Name,Town\n" + NumberedLines("smith,", 1, 3000));
        std::atomic<bool> replaced{false};
        runs[run] = SearchWith(
            dir.path(), "smith", run == 0 ? 1 : 3, 4096,
            [&](RecordingSearchHost& host) {
                host.onEvents = [&](int n) {
                    if (n != 2) return;
                    const std::string fresh = dir.Write("fresh.tmp", "Name,Town\n" + NumberedLines("jones,", 1, 3000));
                    std::filesystem::rename(fresh, target);
                    replaced = true;
                };
            },
            [&](RecordingSearchHost&, SearchDriver& search) {
                search.SetWorkerPause([&](const SearchPiece* piece) {
                    if (piece != nullptr && piece->requestedStart > 8 * 4096 && !WaitFor([&] { return replaced.load(); }))
                        replaced = true;
                });
            });
        EXPECT_EQ(runs[run].results, 3000) << run;
    }
    ExpectSameAsOneThread(runs[0], runs[1]);
}
