// Builds over folders that real users have: odd names, odd titles, and files that change under
// the build's feet.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "IndexTestSupport.h"

#include "base/QtfEscape.h"
#include "index/IndexFormat.h"

using namespace vantrel;
using namespace vantrel::testing;
using Names = std::vector<std::string>;

namespace {

// A 1000-row file, so that the build processes events inside it.
std::string Thousand() {
    std::string text = "a,b\n";
    for (int i = 0; i < 1000; ++i) text += "1,2\n";
    return text;
}

class MessyIndexTest : public IndexBuildTest {
protected:
    // Runs `body` in a forked child under a watchdog and returns its exit code; a child that
    // hangs is killed by the alarm and gives -1.
    int InChild(const std::function<int()>& body) {
        pid_t child = ::fork();
        if (child == 0) {
            ::alarm(20);
            ::_exit(body());
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child) return -2;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// A file that turns into a FIFO, a link to /dev/zero or a folder after the scan listed it is a
// file that cannot be opened: one warning, and the build goes on without waiting or reading
// without end.
TEST_F(MessyIndexTest, FileReplacedByANonRegularFileDuringTheBuild) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> replace;
    };
    const Case cases[] = {
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
        {"folder", [](const std::string& p) { fs::create_directories(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(search);
        for (const char* name : {"one", "two", "three"}) Write(std::string(name) + "/f.csv", Thousand());
        const int code = InChild([&] {
            std::string replaced;
            host.onEvents = [&] {
                // The second call comes at the 999th row of the first file.
                if (host.events != 2) return;
                replaced = scan.csvfiles.at(1);
                fs::remove(replaced);
                c.replace(replaced);
            };
            if (Build() != IndexBuildOutcome::Built) return 10;
            if (host.messages.warnings != Names{"Unable to open [ " + QtfEscape(replaced)}) return 11;
            if (indexedrecords != 2000) return 12;
            return 0;
        });
        EXPECT_EQ(code, 0);
    }
}

// A file of zero bytes without a line feed (or any line too long to store) is read no further
// than the limit: the rows before it stay, the file gets a warning, the next file goes in.
TEST_F(MessyIndexTest, LineLongerThanTheLimitEndsItsFileWithAWarning) {
    settings.maxline = 64;
    const std::string zeros = Write("a/f.csv", "a,b\n1,2\n" + std::string(4096, '\0') + "\n3,4\n");
    const std::string fine = Write("b/f.csv", "a,b\n5," + std::string(64 - 2, 'x') + "\n");
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    EXPECT_EQ(host.messages.warnings,
              Names{"Unable to read [ " + QtfEscape(zeros) + " ] &" + QtfEscape("a line is longer than 64 bytes")});
    EXPECT_EQ(DataOf(zeros), (Rows{{"1", "1", "2"}}));
    EXPECT_EQ(DataOf(fine), (Rows{{"1", "5", std::string(62, 'x')}}));
    EXPECT_EQ(indexedrecords, 2);
}

// Without a limit of its own the build stores lines up to the index's longest: a file whose
// zero bytes run past it (a hole, which costs no disk) keeps the rows before them, and no value
// in the index is longer than the statements over it may read.
TEST_F(MessyIndexTest, TheDefaultLimitIsTheLongestLineTheIndexStores) {
    const std::string zeros = Write("a/f.csv", "a,b\n1,2\n");
    ASSERT_EQ(::truncate(zeros.c_str(), static_cast<off_t>(kMaxIndexedLine + 16)), 0);
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    EXPECT_EQ(host.messages.warnings,
              Names{"Unable to read [ " + QtfEscape(zeros) + " ] &" +
                    QtfEscape("a line is longer than " + std::to_string(kMaxIndexedLine) + " bytes")});
    EXPECT_EQ(DataOf(zeros), (Rows{{"1", "1", "2"}}));
}

// The scan itself lists neither a FIFO nor a link to a device, whatever their names.
TEST_F(MessyIndexTest, FifoAndDeviceNamedLikeCsvFilesAreNotIndexed) {
    Write("a.csv", "x,y\n1,2\n");
    ASSERT_EQ(::mkfifo((search + "/x.csv").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", search + "/z.csv");
    const int code = InChild([&] { return Build() == IndexBuildOutcome::Built && scan.csvfiles.size() == 1 ? 0 : 10; });
    EXPECT_EQ(code, 0);
}

// Names that are SQL words or carry quotes, brackets and semicolons end up as data or as
// quoted names, never as SQL; paths with quotes, a line feed or invalid UTF-8 are stored as
// they are.
TEST_F(MessyIndexTest, HostileTitlesAndPathsStayData) {
    struct Case {
        std::string relative;
        std::string text;
        Names columns;  // after id, fid, frow
        Rows data;
    };
    const Case cases[] = {
        {"k/f.csv", "select,from,id,fid,frow,table\n1,2,3,4,5,6\n",
         {"vtl_select", "vtl_from", "vtl_id", "vtl_fid", "vtl_frow", "vtl_table"}, {{"1", "1", "2", "3", "4", "5", "6"}}},
        {"q/f.csv", "\"x]; DROP TABLE filelist;--\",\"a\"\"b\",`c`,[d]\n1,2,3,4\n",
         {"vtl_xdroptablefilelist", "vtl_ab", "vtl_c", "vtl_d"}, {{"1", "1", "2", "3", "4"}}},
        {"it's \"q\"\nx/f.csv", "a,b\n'); DROP TABLE filelist;--,2\n", {"vtl_a", "vtl_b"},
         {{"1", "'); DROP TABLE filelist;--", "2"}}},
        {"bad\xff\xfe/f.csv", "a,b\n1,2\n", {"vtl_a", "vtl_b"}, {{"1", "1", "2"}}},
    };
    for (const Case& c : cases) Write(c.relative, c.text);
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    EXPECT_TRUE(host.messages.warnings.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        const std::string path = search + "/" + c.relative;
        Names expected = {"id", "fid", "frow"};
        expected.insert(expected.end(), c.columns.begin(), c.columns.end());
        EXPECT_EQ(TableColumns(host.dbfile, TableOf(path)), expected);
        EXPECT_EQ(DataOf(path), c.data);
    }
    EXPECT_EQ(Query(host.dbfile, "SELECT count(*) FROM filelist"), (Rows{{"4"}}));
}

}  // namespace

namespace {

// A file cut short while the build reads it: the rows and the digest are those of the bytes read,
// and the user is told the file changed.
TEST_F(MessyIndexTest, FileThatShrinksWhileReadGetsTheDigestOfItsRowsAndAWarning) {
    const std::string row = std::string(95, 'x') + ",yyy\n";  // 100 bytes
    std::string text = "a,b\n";
    for (int i = 0; i < 10000; ++i) text += row;
    const std::string path = Write("f.csv", text);
    const std::size_t kept = 4 + 5000 * row.size();  // past what the reader holds at that row
    host.onEvents = [&] {
        if (host.events == 2) fs::resize_file(path, kept);  // at the 999th row
    };
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    EXPECT_EQ(indexedrecords, 5000);
    EXPECT_EQ(Query(host.dbfile, "SELECT frecs FROM filelist"), (Rows{{Sha1Hex(text.substr(0, kept))}}));
    EXPECT_EQ(host.messages.warnings,
              Names{"[* " + QtfEscape(path) + " ] &changed while it was indexed; the index holds the rows read."});
}

// Files the index cannot take are refused from their title line, without the memory of their
// fields: a line of a million separators, with or without rows after it.
TEST_F(MessyIndexTest, TitleLineOfAMillionSeparatorsIsRefusedFromItsCount) {
    const std::string commas = Write("commas.csv", std::string(1000000, ','));
    const std::string zeros = Write("zeros.csv", std::string(1000000, '\0') + "\n" + std::string(1000000, '\0'));
    const std::string quoted = "\"" + std::string(1000000, ',') + "\"";
    const std::string fine = Write("fine.csv", "a,b\n1," + quoted + "\n2,3\n");
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    EXPECT_EQ(DataOf(fine), (Rows{{"1", "1", std::string(1000000, ',')}, {"2", "2", "3"}}));
    EXPECT_EQ(Query(host.dbfile, "SELECT count(*) FROM filelist"), (Rows{{"1"}}));
    std::string entries;
    for (const std::string& p : scan.csvfiles)
        if (p != fine) entries += " " + QtfEscape(p) + kReportTooManyColumns;
    EXPECT_EQ(host.messages.infos, std::vector<std::string>{IndexReportText(entries)});
}

}  // namespace
