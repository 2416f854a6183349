// The window under a file-size limit (ulimit -f, prlimit --fsize): the exports, the split, the
// index build and the window state each report the limit as a failed write, the window and its
// grid stay, and no unfinished file is left anywhere. The suite's process is set up as the
// program's main sets itself up; without that the limit would end it at the first write.
#include <sys/wait.h>
#include <unistd.h>
#include <wx/textctrl.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "../common/FileSizeLimit.h"
#include "WindowFixture.h"
#include "base/QtfEscape.h"
#include "results/ui/ResultGrid.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

constexpr rlim_t kLimit = 64 * 1024;
const std::string kTooLarge = "File too large";  // EFBIG

// Every file under `folder` whose name says it is unfinished (".part-" of the exports and splits,
// ".tmp." of the window state, the index's building file).
std::vector<std::string> Unfinished(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = e.path().filename();
        if (name.find(".part-") != std::string::npos || name.find(".tmp.") != std::string::npos ||
            name.find("building") != std::string::npos)
            found.push_back(e.path());
    }
    return found;
}

}  // namespace

TEST_F(WindowTest, AFileSizeLimitIsReportedByEveryWriteAndTheWindowGoesOn) {
    const std::string big(2 * kLimit, 'x');
    WriteFile("data/small.csv", "Id,Name\n1,Ann\n");
    WriteFile("split/big.csv", "Id,Value\n" + std::string("1,") + big + "\n2," + big + "\n");
    std::filesystem::create_directories(PathOf("out"));
    vantrel3& w = OpenWindow();
    w.basepathedit->ChangeValue(wxString::FromUTF8(PathOf("data")));
    w.BuildIndex();
    ASSERT_TRUE(messages.log.empty());
    ASSERT_EQ(w.indexedrecords, 1);
    const auto indexBefore = std::filesystem::file_size(w.dbfile);
    WriteFile("data/big.csv", "Id,Value\n1," + big + "\n");
    w.grid->BeginBatch();
    w.grid->AddResultLines({R"("Source","Row","Value")", "\"/d/big.csv\",\"1\",\"" + big + "\""}, false);
    w.grid->AddResultLines({R"("Source","Row","Value")", R"("/d/small.csv","1","Ann")"}, false);
    w.grid->FinishSearch();
    w.grid->EndBatch();
    const std::size_t rows = w.grid->Model().RowCount();

    {
        FileSizeLimit limit(kLimit);
        ASSERT_TRUE(limit.set());

        dialogs.folders = {PathOf("out")};
        w.SaveResultsToFiles();
        ASSERT_EQ(messages.log.size(), 1u);
        EXPECT_EQ(messages.log[0].kind, RecordingMessageSink::Kind::Warning);
        EXPECT_EQ(messages.log[0].qtf, "Saved 1 of 2 files to " + QtfEscape(PathOf("out/search_results")) +
                                           "&These were not saved:&[* " + QtfEscape("result-big.csv") + "]: " + kTooLarge);

        w.savefile = PathOf("out/all.csv");
        w.SaveResults();
        ASSERT_EQ(messages.log.size(), 2u);
        EXPECT_EQ(messages.log[1].qtf, "Unable to save " + QtfEscape(PathOf("out/all.csv")) + "&" + kTooLarge +
                                           "&The file was not written.");
        EXPECT_FALSE(Exists("out/all.csv"));

        dialogs.openFiles = {PathOf("split/big.csv")};
        dialogs.folders = {PathOf("out")};
        w.SplitFile();
        ASSERT_EQ(messages.log.size(), 3u);
        EXPECT_EQ(messages.log[2].qtf, "Unable to write [* " + QtfEscape(PathOf("out/big_split/big_1.csv")) + " ] & " +
                                           kTooLarge);
        EXPECT_FALSE(Exists("out/big_split/big_1.csv"));

        w.BuildIndex();
        ASSERT_EQ(messages.log.size(), 4u);
        EXPECT_EQ(messages.log[3].qtf.rfind("[* The index could not be built. ] &The previous index is kept. &", 0), 0u)
            << messages.log[3].qtf;
        EXPECT_EQ(std::filesystem::file_size(w.dbfile), indexBefore);

        // The window and what it shows are still there.
        EXPECT_FALSE(w.OperationRunning());
        EXPECT_EQ(w.grid->Model().RowCount(), rows);
    }
    {
        // The window state is a few hundred bytes: a smaller limit stops it at the close.
        FileSizeLimit limit(16);
        ASSERT_TRUE(limit.set());
        CloseWindow();
    }
    ASSERT_EQ(messages.log.size(), 5u);
    EXPECT_EQ(messages.log[4].qtf, "[* The window state could not be saved.] &" +
                                       QtfEscape(PathOf("include/vantrel.cfg")) + "&" + kTooLarge);
    EXPECT_EQ(Unfinished(exeDir), std::vector<std::string>{});
}

// The program as a user starts it: its own main(), from a shell whose file-size limit is 0 and
// whose signals are as they are by default. At start it writes "xdg" beside itself, which fails
// under the limit; it must go on and show its window, not end with SIGXFSZ.
TEST_F(WindowTest, TheProgramItselfStartsUnderAFileSizeLimit) {
    // A copy of the executable, so that the include folder it makes is the test's own.
    const std::string exe = PathOf("vantrel3");
    std::filesystem::copy_file(VANTREL_EXECUTABLE, exe);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As a shell starts it: this suite ignores the signal as the program does, and an ignored
        // signal would pass through exec and hide what the program does itself.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit none{0, 0};
        if (::setrlimit(RLIMIT_FSIZE, &none) != 0) ::_exit(3);
        ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        ::_exit(4);
    }
    // "xdg" is made (empty: its line feed was refused) during the window's construction.
    for (int i = 0; i < 1000 && !Exists("include/xdg"); ++i) ::usleep(10000);
    EXPECT_TRUE(Exists("include/xdg"));
    ::usleep(500000);  // the rest of the start, the window shown
    int status = 0;
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    EXPECT_EQ(ended, 0) << "the program ended: "
                        << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                : "status " + std::to_string(WEXITSTATUS(status)));
    if (ended == 0) {
        ::kill(child, SIGTERM);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    }
    EXPECT_EQ(ReadFile("include/xdg"), std::string());
}
