// A search folder that holds a 100 MB file of commas and a 50 MB file of zero bytes (the default
// SEPARATOR 0 makes every zero byte a separator): searching it, refilling the column-title list
// from it and building the index over it each stay under 512 MB of peak memory. Each runs in a
// forked child, whose peak resident size the kernel reports at its end; an address-space limit
// in the child keeps a regression from taking the machine's memory down with it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "../index/IndexTestSupport.h"
#include "RecordingSearchHost.h"
#include "search/ColumnLetters.h"
#include "search/ColumnTitles.h"
#include "search/SearchDriver.h"

using namespace vantrel;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr long kPeakLimitKiB = 512 * 1024;

// Runs `body` in a child; returns its peak resident size in KiB, or -1 when it failed.
long PeakKiB(const std::function<bool()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit limit{std::size_t{2} << 30, std::size_t{2} << 30};
        ::setrlimit(RLIMIT_AS, &limit);
        ::alarm(120);
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

class HostileFolder : public vantrel::testing::IndexBuildTest {
protected:
    void SetUp() override {
        if (kSanitized) GTEST_SKIP() << "the sanitizers' own memory hides the program's";
        IndexBuildTest::SetUp();
        Write("commas.csv", std::string(100u << 20, ','));
        Write("zeros.csv", std::string(50u << 20, '\0'));
        people = Write("people.csv", "Name,City\nSmith,Leeds\nJones,York\n");
    }
    std::string people;
};

TEST_F(HostileFolder, SearchStaysUnder512MB) {
    for (const char* criteria : {"smith", "name==smith", "*"}) {
        SCOPED_TRACE(criteria);
        const long peak = PeakKiB([&] {
            vantrel::testing::RecordingSearchHost h;
            h.folder = search;
            h.criteria = criteria;
            h.reminders = false;
            SearchDriver driver(h);
            driver.RunSearch();
            // The people file's hits reach the grid whatever the other files hold.
            const std::vector<std::string> lines = h.GridLines();
            if (std::string(criteria) == "*") return lines.size() == 3;
            return lines.size() == 2 && lines[1].find("Smith") != std::string::npos;
        });
        EXPECT_GT(peak, 0);
        EXPECT_LT(peak, kPeakLimitKiB);
    }
}

TEST_F(HostileFolder, ColumnTitleListStaysUnder512MB) {
    const long peak = PeakKiB([&] {
        FolderScan s;
        CollectedTitles got = CollectColumnTitles(search, ColumnTitleOptions{}, BuildColumnLetters(), s, host);
        return ColumnTitleEntries(got.titles) == std::vector<std::string>{"City [D]", "Name [C]"};
    });
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, kPeakLimitKiB);
}

TEST_F(HostileFolder, IndexBuildStaysUnder512MB) {
    const long peak = PeakKiB([&] {
        return Build() == IndexBuildOutcome::Built && DataOf(people).size() == 2;
    });
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, kPeakLimitKiB);
}

}  // namespace
