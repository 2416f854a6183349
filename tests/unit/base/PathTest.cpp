/*
 * Tests the path helpers on plain strings and on a real temporary folder. Joining, slash turning
 * and titles need no files. Folder making and folder checks look at what the file system holds,
 * including a symbolic link.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "../../common/TempFolder.h"
#include "base/Path.h"

using namespace vantrel;

// Trailing slashes on the folder and a leading slash on the name collapse to one. An empty folder
// still yields a leading slash.
TEST(JoinPath, PutsExactlyOneSlashBetween) {
    struct Case { const char* folder; const char* name; const char* expected; };
    const Case cases[] = {
        {"/home/u/include", "vantrel.cfg", "/home/u/include/vantrel.cfg"},
        {"/home/u/include/", "vantrel.cfg", "/home/u/include/vantrel.cfg"},
        {"/home/u/include//", "/xdg", "/home/u/include/xdg"},
        {"", "a.csv", "/a.csv"},
    };
    for (const Case& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.expected) << c.folder << " + " << c.name;
}

TEST(ToForwardSlashes, TurnsEveryBackslash) {
    EXPECT_EQ(ToForwardSlashes("C:\\data\\x.csv"), "C:/data/x.csv");
    EXPECT_EQ(ToForwardSlashes("/plain/path"), "/plain/path");
}

// Only the last extension is dropped, whatever its case. A dot in a folder name is ignored, and a
// name that is only an extension leaves an empty title.
TEST(FileTitle, DropsTheFolderAndTheLastExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/data/customers.csv", "customers"},
        {"/data/a.b.CSV", "a.b"},
        {"/data.d/plain", "plain"},
        {"name.csv", "name"},
        {"/data/.csv", ""},
        {"/data/", ""},
        {"", ""},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(FileTitle(path), title) << path;
}

TEST(EnsureFolder, MakesTheFolderWithMode0755) {
    const vantrel::testing::TempFolder temp;
    const std::string dir = temp.path() + "/include";
    // Under umask 077 a plain mkdir with 0755 would give 0700, so getting 0755 means the mode is
    // set regardless of the umask. The old umask is restored so later tests are unaffected.
    mode_t old = ::umask(077);
    EXPECT_TRUE(EnsureFolder(dir));
    ::umask(old);
    struct stat st;
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_TRUE(EnsureFolder(dir));  // already there
    // A path that exists as a regular file is refused rather than accepted as there.
    EXPECT_FALSE(EnsureFolder(temp.Write("file", "x")));
}

TEST(IsFolder, FollowsLinksAndRefusesFilesAndTheEmptyPath) {
    const vantrel::testing::TempFolder temp;
    const std::string& dir = temp.path();
    const std::string file = temp.Write("a.csv", "");
    ASSERT_EQ(::symlink(dir.c_str(), (dir + "/link").c_str()), 0);

    EXPECT_TRUE(IsFolder(dir));
    EXPECT_TRUE(IsFolder(dir + "/"));
    EXPECT_TRUE(IsFolder(dir + "/link"));
    EXPECT_FALSE(IsFolder(file));
    EXPECT_FALSE(IsFolder(dir + "/missing"));
    EXPECT_FALSE(IsFolder(""));
}
