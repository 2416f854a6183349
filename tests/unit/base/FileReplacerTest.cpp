// Files written whole or not at all, and the program's own names never taken through a link.
#include "base/FileReplacer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "../../common/FileContents.h"
#include "../../common/TempFolder.h"
#include "base/MadeFolder.h"

using namespace vantrel;
using vantrel::testing::Entries;
using vantrel::testing::Slurp;
using vantrel::testing::TempFolder;
namespace fs = std::filesystem;

TEST(MadeFolder, MakesOrOpensAFolderButNeverThroughALink) {
    TempFolder tmp;
    fs::create_directories(tmp.path() + "/real");
    fs::create_directory_symlink(tmp.path() + "/real", tmp.path() + "/link");
    tmp.Write("file", "x");
    struct Case {
        const char* name;
        bool opened, created;
        std::string error;  // empty: any
    };
    const Case cases[] = {
        {"new", true, true, ""},
        {"real", true, false, ""},
        {"link", false, false, SymbolicLinkRefusal()},
        {"file", false, false, ErrorText(ENOTDIR)},
        {"missing/new", false, false, ErrorText(ENOENT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MadeFolder folder;
        std::string error;
        EXPECT_EQ(folder.Open(tmp.path() + "/" + c.name, error), c.opened);
        EXPECT_EQ(folder.Created(), c.created);
        EXPECT_EQ(folder.Descriptor() >= 0, c.opened);
        if (!c.opened) {
            EXPECT_EQ(error, c.error);
        }
    }
    EXPECT_TRUE(fs::is_directory(tmp.path() + "/new"));
    EXPECT_TRUE(fs::is_empty(tmp.path() + "/real"));
}

TEST(FileReplacer, ANameInAMadeFolderIsNeverWrittenThroughALink) {
    TempFolder tmp;
    const std::string outside = tmp.Write("outside.csv", "keep me");
    MadeFolder folder;
    std::string error;
    ASSERT_TRUE(folder.Open(tmp.path() + "/own", error)) << error;

    // A link there before the file is opened.
    fs::create_symlink(outside, tmp.path() + "/own/planted.csv");
    FileReplacer planted(folder, "planted.csv");
    EXPECT_FALSE(planted.Open(error));
    EXPECT_EQ(error, SymbolicLinkRefusal());

    // A link put there while the file is written: not replaced either.
    FileReplacer late(folder, "late.csv");
    ASSERT_TRUE(late.Open(error)) << error;
    EXPECT_TRUE(late.Write("new bytes"));
    fs::create_symlink(outside, tmp.path() + "/own/late.csv");
    EXPECT_FALSE(late.Commit(error));
    EXPECT_EQ(error, SymbolicLinkRefusal());

    EXPECT_EQ(Slurp(outside), "keep me");
    EXPECT_TRUE(fs::is_symlink(tmp.path() + "/own/planted.csv"));
    EXPECT_TRUE(fs::is_symlink(tmp.path() + "/own/late.csv"));
    EXPECT_EQ(Entries(tmp.path() + "/own"), (std::vector<std::string>{"late.csv", "planted.csv"}));

    // The same name given as a path the user chose is written where the link points.
    FileReplacer chosen(tmp.path() + "/own/planted.csv");
    ASSERT_TRUE(chosen.Open(error)) << error;
    EXPECT_TRUE(chosen.Write("chosen"));
    EXPECT_TRUE(chosen.Commit(error)) << error;
    EXPECT_EQ(Slurp(outside), "chosen");
    EXPECT_TRUE(fs::is_symlink(tmp.path() + "/own/planted.csv"));
}

TEST(FileReplacer, WritesIntoTheFolderItOpenedWhateverTakesItsNameLater) {
    TempFolder tmp;
    fs::create_directories(tmp.path() + "/elsewhere");
    MadeFolder folder;
    std::string error;
    ASSERT_TRUE(folder.Open(tmp.path() + "/own", error)) << error;
    FileReplacer out(folder, "a.csv");
    ASSERT_TRUE(out.Open(error)) << error;
    EXPECT_TRUE(out.Write("bytes"));
    // The folder is moved away and a link to another one put in its place.
    fs::rename(tmp.path() + "/own", tmp.path() + "/moved");
    fs::create_directory_symlink(tmp.path() + "/elsewhere", tmp.path() + "/own");
    EXPECT_TRUE(out.Commit(error)) << error;
    EXPECT_EQ(Slurp(tmp.path() + "/moved/a.csv"), "bytes");
    EXPECT_TRUE(fs::is_empty(tmp.path() + "/elsewhere"));
}

// A process that dies while it writes leaves nothing under the file's name: the earlier file
// stays, and a new name does not appear.
TEST(FileReplacer, AProcessKilledWhileWritingLeavesTheNameAsItWas) {
    TempFolder tmp;
    const std::string earlier = tmp.Write("own/earlier.csv", "earlier");
    for (const char* name : {"earlier.csv", "new.csv"}) {
        SCOPED_TRACE(name);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            MadeFolder folder;
            std::string error;
            if (!folder.Open(tmp.path() + "/own", error)) ::_exit(1);
            FileReplacer out(folder, name);
            if (!out.Open(error)) ::_exit(1);
            // More than the writer holds back, so part of it is on the disk.
            out.Write(std::string(3u << 20, 'x'));
            ::raise(SIGKILL);
            ::_exit(2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(Slurp(earlier), "earlier");
        EXPECT_FALSE(fs::exists(tmp.path() + "/own/new.csv"));
    }
}
