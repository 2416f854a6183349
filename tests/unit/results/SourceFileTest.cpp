/*
 * Tests SourceFileOfRow, which maps a grid row to the file its first cell names, and FileUri,
 * which turns a path into the file URI handed to launchers. The fixture writes data.csv into a
 * temporary folder, giving each test a real file to open. SourceFileOfRow is checked against title
 * rows, missing rows, directories, missing files, and paths with blanks or backslashes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "../../common/TempFolder.h"
#include "base/DesktopLaunch.h"
#include "results/SourceFile.h"

using namespace vantrel;

namespace {

class SourceFileTest : public ::testing::Test {
protected:
    const vantrel::testing::TempFolder temp;
    const std::string dir_ = temp.path();
    const std::string file_ = temp.Write("data.csv", "a,b\n1,2\n");
};

// Turns /d/a.csv into \d\a.csv, to show that the backslash form of a real path still resolves to
// it.
std::string Backslashed(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

}  // namespace

TEST_F(SourceFileTest, OnlyHitRowsNamingRegularFilesOpen) {
    ResultGridModel m;
    m.AddRow(std::vector<std::string>{"Source", "Row"}, RowKind::Title);
    m.AddRow(std::vector<std::string>{file_, "1"}, RowKind::Hit);
    m.AddRow(std::vector<std::string>{" \t" + file_ + " \r\n", "2"}, RowKind::Hit);
    m.AddRow(std::vector<std::string>{Backslashed(file_), "3"}, RowKind::Hit);
    m.AddRow(std::vector<std::string>{dir_, "4"}, RowKind::Hit);
    m.AddRow(std::vector<std::string>{dir_ + "/gone.csv", "5"}, RowKind::Hit);
    m.AddRow(std::vector<std::string>{file_, "6"}, RowKind::Title);  // a title row never opens
    // Names may hold backslashes and end in blanks; the path as the search wrote it wins.
    const std::string odd = temp.Write("a\\b.csv ", "a\n");
    m.AddRow(std::vector<std::string>{odd, "8"}, RowKind::Hit);

    struct Case { std::optional<std::size_t> row; std::optional<std::string> path; };
    // No row and row 0, a title, open nothing; rows 1 to 3 reach data.csv despite blanks and
    // backslashes; the folder, a missing file and a title row do not; row 8 is past the last row.
    const Case cases[] = {
        {std::nullopt, std::nullopt}, {0, std::nullopt}, {1, file_}, {2, file_}, {3, file_},
        {4, std::nullopt}, {5, std::nullopt}, {6, std::nullopt}, {7, odd}, {8, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SourceFileOfRow(m, c.row), c.path) << (c.row ? std::to_string(*c.row) : "none");
}

TEST_F(SourceFileTest, FileRemovedAfterTheSearchDoesNotOpen) {
    ResultGridModel m;
    m.AddRow(std::vector<std::string>{file_, "1"}, RowKind::Hit);
    EXPECT_EQ(SourceFileOfRow(m, 0), file_);
    // Existence is checked on each call, so once the file is removed the same row yields nothing.
    unlink(file_.c_str());
    EXPECT_EQ(SourceFileOfRow(m, 0), std::nullopt);
}

// The launchers get a URI, never a bare path: "-x.csv" would be an option to xdg-open.
TEST(FileUri, NeverStartsWithADash) {
    struct Case { std::string path, uri; };
    const Case cases[] = {
        {"/d/a.csv", "file:///d/a.csv"},
        {"/d/-rf.csv", "file:///d/-rf.csv"},
        {"/d/my file #1%.csv", "file:///d/my%20file%20%231%25.csv"},
    };
    for (const Case& c : cases) EXPECT_EQ(FileUri(c.path), c.uri) << c.path;
    const std::string relative = FileUri("-x.csv");
    EXPECT_EQ(relative.rfind("file:///", 0), 0u) << relative;
    EXPECT_EQ(relative.substr(relative.size() - 7), "/-x.csv");
}
