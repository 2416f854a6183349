// The program under a file-size limit (ulimit -f): set up as it sets itself up at start, every
// writer reports the limit as it reports a full disk, the process goes on, and no unfinished
// file is left. Each run is a child process, so the limit never reaches the test itself; a child
// that the limit ends shows as a failure.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../common/TempFolder.h"
#include "base/Host.h"
#include "csv/SplitTool.h"
#include "results/ResultExport.h"
#include "shell/ProcessSetup.h"
#include "shell/WindowState.h"

using namespace vantrel;
using vantrel::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

struct QuietHost : Host, MessageSink {
    void ProcessEvents() override {}
    void SetProgress(Control, int64_t, int64_t) override {}
    void SetLabel(Control, const std::string&) override {}
    void SetStatus(const std::string&) override {}
    void Show(Control, bool) override {}
    void Enable(Control, bool) override {}
    MessageSink& Messages() override { return *this; }
    void Information(const std::string& qtf) override { infos.push_back(qtf); }
    void Warning(const std::string& qtf) override { warnings.push_back(qtf); }
    bool Question(const std::string&) override { return false; }
    std::vector<std::string> infos, warnings;
};

constexpr rlim_t kLimit = 4000;
const std::string kTooLarge = "File too large";  // EFBIG

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every entry under `folder`, as paths relative to it, sorted.
std::vector<std::string> Tree(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder)) names.push_back(fs::relative(e.path(), folder));
    std::sort(names.begin(), names.end());
    return names;
}

struct Write {
    const char* name;
    // Runs in the limited child: true when the failure was reported as such.
    std::function<bool(const std::string& dir)> reported;
    std::vector<std::string> left;  // what is under the write's folder afterwards
};

ResultGridModel BigGrid() {
    ResultGridModel m;
    const std::string big(2 * kLimit, 'x');
    m.AddRow(std::vector<std::string_view>{"Source", "Row", "A"}, RowKind::Title);
    m.AddRow(std::vector<std::string_view>{"/d/big.csv", "1", big}, RowKind::Hit);
    m.FinishSearch();
    return m;
}

}  // namespace

TEST(ProcessSetup, EveryWriteReportsAFileSizeLimitAndTheProcessGoesOn) {
    std::string bigCsv = "a,b\n";
    while (bigCsv.size() < 3 * kLimit) bigCsv += "some value,another value\n";
    TempFolder sources;  // written here: the limit holds in the children only
    const std::string bigPath = sources.Write("big.csv", bigCsv);
    const std::vector<Write> writes = {
        {"multi-file export",
         [](const std::string& dir) {
             const FolderExport e = ExportToFolder(BigGrid(), dir, false);
             return e.files.size() == 1 && !e.files[0].written && e.files[0].error == kTooLarge;
         },
         {"search_results"}},
        {"single-file export",
         [](const std::string& dir) {
             const FileExport e = ExportToFile(BigGrid(), dir + "/all.csv", false);
             return e.outcome == FileExport::Outcome::WriteFailed && e.error == kTooLarge;
         },
         {}},
        {"split",
         [&bigPath](const std::string& dir) {
             QuietHost host;
             const SplitResult r = SplitIntoParts(host, dir, bigPath, dir, 2, SplitOptions{0, 0});
             return r.outcome == SplitOutcome::WriteFailed && host.warnings.size() == 1 &&
                    host.warnings[0].rfind("Unable to write [* ", 0) == 0 && Contains(host.warnings[0], "big`_1`.csv") &&
                    Contains(host.warnings[0], kTooLarge);
         },
         {"VTL-SPLIT", "big_split"}},
        {"window state",
         [](const std::string& dir) {
             WindowState state;
             state.lastfolder = std::string(2 * kLimit, 'f');
             std::string error;
             return !StoreWindowStateFile(dir + "/vantrel.cfg", state, &error) && error == kTooLarge;
         },
         {}},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        TempFolder tmp;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PrepareProcess();
            const rlimit limit{kLimit, kLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
            ::_exit(w.reported(tmp.path()) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the limit ended the process (signal " << WTERMSIG(status) << ")";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the limit was not reported as a failed write";
        // Nothing half written, under its name or a temporary one.
        EXPECT_EQ(Tree(tmp.path()), w.left);
    }
}
