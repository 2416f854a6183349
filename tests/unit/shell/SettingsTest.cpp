#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "../../common/TempFolder.h"
#include "shell/Settings.h"

using namespace vantrel;

TEST(Settings, DefaultsWithoutAFile) {
    Settings s = ReadSettingsFile("/nonexistent/folder/vantrel.ini");
    EXPECT_FALSE(s.usesystemcharset);
    EXPECT_EQ(s.maxdepth, 20);
    EXPECT_EQ(s.maxfiles, 20000);
    EXPECT_EQ(s.maxfolders, 20000);
    EXPECT_EQ(s.maxresults, 320000);
    EXPECT_EQ(s.codelength, 9);
    EXPECT_EQ(s.customseparator, 0);
    EXPECT_EQ(s.spacereplace, 0);
    EXPECT_EQ(s.filesplitnum, 2);
}

// One file text, the field it sets and the value it must get; every other field keeps its default.
TEST(Settings, FileLinesTable) {
    struct Case {
        const char* text;
        int Settings::*field;
        int expected;
    };
    const Case cases[] = {
        {"MAXDEPTH = 5\n", &Settings::maxdepth, 5},
        {"MAXDEPTH=5", &Settings::maxdepth, 5},                 // no final line feed
        {"  MAXDEPTH\t=\t5  \n", &Settings::maxdepth, 5},      // blanks before the key, around "="
        {"maxdepth=5\n", &Settings::maxdepth, 20},             // keys are upper case
        {"MAXDEPTH=5\r\n", &Settings::maxdepth, 5},            // CR LF line ends
        {"MAXRESULTS=1000 rows\n", &Settings::maxresults, 1000},
        {"MAXFOLDERS=20 folders\n", &Settings::maxfolders, 20},
        {"SEPARATOR=124\n", &Settings::customseparator, 124},
        {"SEPARATOR=|\n", &Settings::customseparator, kNoNumber},
        {"SPACE_REPLACE=95\n", &Settings::spacereplace, 95},
        {"FILE_SPLIT_NUM=7\n", &Settings::filesplitnum, 7},
        {"CODELENGTH=-3\n", &Settings::codelength, -3},
        {"CODELENGTH=+4\n", &Settings::codelength, 4},
        {"CODELENGTH=- 4\n", &Settings::codelength, kNoNumber},  // a sign, then a blank
        {"CODELENGTH=\n", &Settings::codelength, kNoNumber},
        {"MAXFILES=99999999999\n", &Settings::maxfiles, INT32_MAX},  // saturates
        {"MAXFILES=1\nMAXFILES=2\n", &Settings::maxfiles, 2},        // the last line counts
        {"# MAXFILES=1\n", &Settings::maxfiles, 20000},                // a comment
        {"; MAXFILES=1\n[section]\n\n", &Settings::maxfiles, 20000},
        {"1MAXFILES=1\n", &Settings::maxfiles, 20000},               // keys do not begin with a digit
        {"MAX FILES=1\n", &Settings::maxfiles, 20000},
        {"MAXFILES:1\n", &Settings::maxfiles, 20000},
        {"OTHER=1\nMAXFILES=\x01\x02 77\n", &Settings::maxfiles, 77},  // control codes skipped
        {"\xEF\xBB\xBFMAXFILES=8\r\n", &Settings::maxfiles, 8},        // a byte-order mark first
        {"MAXFILES=5\n\xEF\xBB\xBFMAXFILES=8\n", &Settings::maxfiles, 5},  // only at the start
    };
    for (const Case& c : cases) {
        Settings s = SettingsFromIni(c.text);
        EXPECT_EQ(s.*(c.field), c.expected) << '"' << c.text << '"';
        Settings rest = s;
        rest.*(c.field) = Settings{}.*(c.field);
        EXPECT_EQ(rest, Settings{}) << "others changed by \"" << c.text << '"';
    }
}

TEST(Settings, SystemCharsetIsOnForAnyValueButZero) {
    struct Case {
        const char* text;
        bool on;
    };
    const Case cases[] = {{"USESYSTEMCHARSET=0\n", false}, {"USESYSTEMCHARSET=1\n", true},
                          {"USESYSTEMCHARSET=yes\n", true}, {"USESYSTEMCHARSET=\n", true},
                          {"USESYSTEMCHARSET=00\n", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(SettingsFromIni(c.text).usesystemcharset, c.on) << c.text;
}

TEST(Settings, KeysNotInTheFileKeepTheGivenDefaults) {
    Settings defaults;
    defaults.maxdepth = 3;
    Settings s = SettingsFromIni("MAXFILES=9\n", defaults);
    EXPECT_EQ(s.maxdepth, 3);
    EXPECT_EQ(s.maxfiles, 9);
}

TEST(Settings, ReadsTheFile) {
    const vantrel::testing::TempFolder dir;
    const std::string path = dir.Write("vantrel.ini", "MAXDEPTH=5\r\nSPACE_REPLACE=95\r\n");
    Settings s = ReadSettingsFile(path);
    EXPECT_EQ(s.maxdepth, 5);
    EXPECT_EQ(s.spacereplace, 95);
}

TEST(Settings, FolderOrDeviceAtThePathGivesTheDefaults) {
    const vantrel::testing::TempFolder dir;
    EXPECT_EQ(ReadSettingsFile(dir.path()), Settings{});
    EXPECT_EQ(ReadSettingsFile("/dev/zero"), Settings{});
}

// Of a file beyond the size of any settings file only its head is read: the lines within the
// limit count, a line that the limit cuts does not.
TEST(Settings, OnlyTheHeadOfAnOversizedFileIsRead) {
    const vantrel::testing::TempFolder dir;
    std::string text = "MAXDEPTH=5\n";
    text += std::string(kMaxSettingsFile - text.size() - 15, '#') + "\n";
    text += "MAXFILES=1234567\n";  // crosses the limit: cut, it would read as 12345
    text += "CODELENGTH=4\n";
    const std::string path = dir.Write("vantrel.ini", text);
    Settings s = ReadSettingsFile(path);
    EXPECT_EQ(s.maxdepth, 5);
    EXPECT_EQ(s.maxfiles, Settings{}.maxfiles);
    EXPECT_EQ(s.codelength, Settings{}.codelength);
}

// A sparse file of gigabytes saved under the settings name is read within a small memory limit
// (in a child process, so that the limit binds nothing else).
TEST(Settings, HugeFileIsReadInBoundedMemory) {
    const vantrel::testing::TempFolder dir;
    const std::string path = dir.Write("vantrel.ini", "MAXDEPTH=7\n");
    ASSERT_EQ(::truncate(path.c_str(), off_t{8} << 30), 0);
    pid_t child = ::fork();
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        // The address sanitizer reserves terabytes of address space, so no limit can be set there.
        struct rlimit limit = {256u << 20, 256u << 20};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
#endif
        ::_exit(ReadSettingsFile(path).maxdepth == 7 ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
