/*
 * Checks the startup helpers: the build tag made from the digits of a version string, the one-line
 * file written byte for byte with a closing line feed, and the folder holding the running test
 * binary.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../common/TempFolder.h"
#include "shell/StartupFiles.h"

using namespace vantrel;

// All non-digits are dropped and the digits read as one number, so "3.5-2" gives 352 and "0.1.0"
// gives 10, its leading zero gone.
TEST(BuildTag, VersionDigitsAsANumber) {
    EXPECT_EQ(MakeBuildTag("3.5.2"), "MINT19:64:352");
    EXPECT_EQ(MakeBuildTag("3.5-2"), "MINT19:64:352");
    EXPECT_EQ(MakeBuildTag("0.1.0"), "MINT19:64:10");
}

TEST(StartupFiles, TheXdgLine) {
    const vantrel::testing::TempFolder temp;
    const std::string dir = temp.path();

    const std::string xdg = dir + "/xdg";
    // Shell characters in the value are bytes like any other: nothing runs them.
    EXPECT_TRUE(WriteXdgFile(xdg, "KDE;$(touch x)"));
    std::ifstream in(xdg, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "KDE;$(touch x)\n");
    // Without its folder the write returns false rather than making the folder.
    EXPECT_FALSE(WriteXdgFile(dir + "/missing/xdg", "X"));
}

TEST(StartupFiles, ExecutableFolderIsAFolder) {
    const std::string dir = ExecutableFolder();
    EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
    EXPECT_TRUE(std::filesystem::exists(dir + "/unit_tests")) << dir;
}
