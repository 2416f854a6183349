// Criteria that no index statement can take (too many of them, or one too long for a wide file):
// one warning per search that says why, never one per file, and never a statement of gigabytes.
#include <gtest/gtest.h>

#include "IndexSearchFixture.h"
#include "search/ColumnLetters.h"
#include "search/IndexQuery.h"
#include "search/SearchReport.h"

using namespace vantrel;
using vantrel::testing::IndexSearchFixture;
using vantrel::testing::PeakMemoryKiB;

namespace {

struct IndexSearchLimits : IndexSearchFixture {
    // A file of `columns` titles t0, t1, ... and one row of "v".
    std::string WriteWide(const std::string& name, int columns) {
        std::string titles, row;
        for (int c = 0; c < columns; ++c) {
            titles += (c ? "," : "") + std::string("t") + std::to_string(c);
            row += c ? ",v" : "v";
        }
        return Write(name, titles + "\n" + row + "\n");
    }
};

// About a thousand criteria nest the statement deeper than SQLite allows: every file fails the
// same way, and the user hears it once per search, with the reason in plain words.
TEST_F(IndexSearchLimits, ManyCriteriaWarnOncePerSearch) {
    for (int f = 0; f < 6; ++f) Write("f" + std::to_string(f) + ".csv", "Name,City\nAnn,Oslo\nBob,Rome\n");
    Build();
    std::string criteria;
    for (int i = 0; i < 1200; ++i) criteria += (i ? "//c==x" : "c==x") + std::to_string(i);
    for (int match : {0, 1}) {
        SCOPED_TRACE(match);
        host.messages.warnings.clear();
        host.calls.clear();
        Run(criteria, kContains, match);
        ASSERT_EQ(host.messages.warnings.size(), 1u);
        EXPECT_EQ(host.messages.warnings[0].rfind("[* Too many criteria for an index search. ] &Unable to search", 0), 0u)
            << host.messages.warnings[0];
        EXPECT_NE(host.messages.warnings[0].find("A FullText search takes any number of criteria."), std::string::npos);
        // Every file was still tried, and the search ended with its usual report.
        EXPECT_EQ(host.CallsStartingWith("label:prgress_label:Searching:").size(), 6u);
        EXPECT_EQ(host.CallsStartingWith("finishgrid").size(), 1u);
    }
}

// A long criterion tested in every column of wide files would make a statement of hundreds of
// megabytes per file. Its length is known before it is made: the wide files are skipped with one
// warning that says why, a narrow file in the same search is still searched, and the process
// never holds anything of that size.
TEST_F(IndexSearchLimits, AStatementPastTheBoundIsRefusedBeforeItIsMade) {
    const std::string value(130000, 'q');
    for (int f = 0; f < 3; ++f) WriteWide("wide" + std::to_string(f) + ".csv", 1997);
    const std::string narrow = Write("narrow.csv", "Name,Note\nAnn," + value + "\nBob,x\n");
    Build();
    const long before = PeakMemoryKiB();
    Run(value);
    EXPECT_LT(PeakMemoryKiB() - before, 64 * 1024) << "growth of the peak memory in KiB";
    ASSERT_EQ(host.messages.warnings.size(), 1u);
    const std::string& warning = host.messages.warnings[0];
    EXPECT_EQ(warning.rfind("[* The criteria are too long for an index search. ] &The statement for [* ", 0), 0u)
        << warning;
    EXPECT_NE(warning.find("up to 32 MB"), std::string::npos) << warning;
    EXPECT_NE(warning.find("A FullText search takes criteria of any length."), std::string::npos);
    EXPECT_EQ(search.resultcount(), 1);
    ASSERT_EQ(HitRows(), std::vector<std::string>{"1"});
    EXPECT_EQ(GridRows()[1][0], narrow);
}

// Right at the bound the statement runs; one byte past it, it is refused.
TEST_F(IndexSearchLimits, TheBoundIsTheStatementsLength) {
    WriteWide("wide.csv", 1997);
    Build();
    const std::vector<std::string> letters = BuildColumnLetters();
    std::string titles = "|frow|";
    for (int c = 0; c < 1997; ++c) titles += "vtl_t" + std::to_string(c) + "|";
    // The length grows by one byte per column for each byte of the value.
    const auto length = [&](std::size_t n) {
        return IndexQuerySize(LikeForm::Contains, {std::string(n, 'v')}, letters, 0, "table1", titles);
    };
    const std::size_t n = 1 + (kMaxIndexStatement - length(1)) / 1997;
    ASSERT_LE(length(n), kMaxIndexStatement);
    ASSERT_GT(length(n + 1), kMaxIndexStatement);

    Run(std::string(n, 'v'));
    EXPECT_TRUE(host.messages.warnings.empty());
    host.messages.warnings.clear();
    Run(std::string(n + 1, 'v'));
    EXPECT_EQ(host.messages.warnings.size(), 1u);
}

// CANCEL reaches a built statement while it runs: the window's events are processed from inside
// it, and the search ends with the cancellation report, not a warning about the statement.
TEST_F(IndexSearchLimits, CancelEndsABuiltStatementWhileItRuns) {
    std::string text = "Name,City\n";
    for (int i = 0; i < 200000; ++i) text += "n" + std::to_string(i) + ",c\n";
    Write("big.csv", text);
    Build();
    int eventsAtStart = -1, eventsAtCancel = -1;
    host.onEvents = [&](int n) {
        if (eventsAtStart < 0) eventsAtStart = n;
        if (n >= eventsAtStart + 2 && eventsAtCancel < 0) {
            eventsAtCancel = n;
            search.CancelSearch();
        }
    };
    // Every row is tested in both columns against each of a few hundred criteria that none holds.
    std::string criteria;
    for (int i = 0; i < 300; ++i) criteria += (i ? "//zz" : "zz") + std::to_string(i);
    Run(criteria);
    // The events came from inside the statement, and the search ended as a cancelled one.
    EXPECT_GE(host.events, eventsAtStart + 2);
    // The statement ended there: left to run, it would go on processing events for seconds.
    EXPECT_LE(host.events - eventsAtCancel, 2);
    EXPECT_EQ(host.messages.information, std::vector<std::string>{CancelMessage()});
    EXPECT_TRUE(host.messages.warnings.empty());
    EXPECT_EQ(host.CallsStartingWith("finishgrid").size(), 1u);
}

}  // namespace
