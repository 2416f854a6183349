// Builds that die or run out of disk must leave the previous index as it was. Each build under
// test runs in a forked child, so the test process itself is never killed or limited.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "IndexTestSupport.h"
#include "shell/ProcessSetup.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

std::string Corpus(int rows) {
    std::string text = "name,city,amount\n";
    for (int i = 0; i < rows; ++i)
        text += "person number " + std::to_string(i) + ",some city with a long name," + std::to_string(i * 7) + "\n";
    return text;
}

class IndexCrashTest : public IndexBuildTest {
protected:
    // Builds the small index that the children must not damage.
    void BuildPrevious() {
        Write("old/f.csv", "x,y\n1,2\n3,4\n");
        ASSERT_EQ(Build(), IndexBuildOutcome::Built);
        previousList = Query(host.dbfile, "SELECT * FROM filelist");
        previousRows = Query(host.dbfile, "SELECT * FROM table1");
        ASSERT_EQ(previousRows.size(), 2u);
        host.db.Close();
    }
    void ExpectPreviousIntact() {
        EXPECT_EQ(Query(host.dbfile, "PRAGMA integrity_check"), (Rows{{"ok"}}));
        EXPECT_EQ(Query(host.dbfile, "SELECT * FROM filelist"), previousList);
        EXPECT_EQ(Query(host.dbfile, "SELECT * FROM table1"), previousRows);
        EXPECT_EQ(Query(host.dbfile, "SELECT count(*) FROM sqlite_master WHERE name = 'table2'"), (Rows{{"0"}}));
    }
    // A build in a child process with its own host; `prepare` runs in the child first.
    pid_t StartChild(const std::function<void(RecordingHost&)>& prepare, const std::function<int(RecordingHost&, IndexBuildOutcome)>& judge) {
        pid_t child = ::fork();
        if (child != 0) return child;
        RecordingHost h;
        h.dbfile = host.dbfile;
        h.folder = host.folder;
        prepare(h);
        FolderScan s;
        SeparatorCounts counts;
        int separator = 0;
        int64_t rows = 0;
        int64_t records = 0;
        bool changed = true;
        IndexBuildFields fields{s, counts, separator, rows, records, changed};
        IndexBuildOutcome outcome = IndexFolder(h, settings, fields);
        ::_exit(judge(h, outcome));
    }
    Rows previousList, previousRows;
};

TEST_F(IndexCrashTest, KilledBuildLeavesThePreviousIndexReadable) {
    BuildPrevious();
    Write("new1/f.csv", Corpus(3000));
    Write("new2/f.csv", Corpus(3000));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = StartChild(
        [&](RecordingHost& h) {
            ::close(ready[0]);
            // Past the first file and well into the next: tell the parent, then wait to be killed.
            h.onEvents = [&h, fd = ready[1]] {
                if (h.events < 4) return;
                char c = 'k';
                if (::write(fd, &c, 1) != 1) ::_exit(3);
                for (;;) ::pause();
            };
        },
        [](RecordingHost&, IndexBuildOutcome) { return 2; });
    ASSERT_GT(child, 0);
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the child ended before it was killed";
    ::close(ready[0]);
    const std::string unfinished = BuildingDatabaseFile(host.dbfile, child);
    EXPECT_GT(fs::file_size(unfinished), 0u);  // the new index was half written
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    ExpectPreviousIntact();

    // The next build throws the unfinished file away and goes through; the file of a build that
    // still runs in another process (process 1 always runs) is left to it.
    const std::string running = BuildingDatabaseFile(host.dbfile, 1);
    std::ofstream(running) << "in progress";
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    EXPECT_FALSE(fs::exists(unfinished));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_EQ(Query(host.dbfile, "SELECT count(*) FROM filelist"), (Rows{{"3"}}));
    EXPECT_EQ(indexedrecords, 6002);
}

TEST_F(IndexCrashTest, FullDiskIsReportedAndThePreviousIndexKept) {
    BuildPrevious();
    Write("new/f.csv", Corpus(20000));
    pid_t child = StartChild(
        [](RecordingHost&) {
            // No file of this process may grow past 64 KiB: the new index hits the limit. The
            // child is set up as the program is at start, so the limit fails the writes instead
            // of ending the process.
            struct rlimit limit = {64 * 1024, 64 * 1024};
            PrepareProcess();
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(4);
        },
        [](RecordingHost& h, IndexBuildOutcome outcome) {
            if (outcome != IndexBuildOutcome::Failed) return 10;
            if (h.messages.warnings.size() != 1) return 11;
            if (h.messages.warnings[0].rfind("[* The index could not be built. ] &The previous index is kept. &", 0) != 0)
                return 12;
            if (h.refreshes != 0) return 13;
            return 0;
        });
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectPreviousIntact();
    EXPECT_FALSE(fs::exists(BuildingDatabaseFile(host.dbfile, child)));
}

}  // namespace
