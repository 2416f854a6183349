// The split tool from the window: its choosers, its parts, and the progress display afterwards.
#include <wx/gauge.h>
#include <wx/statusbr.h>

#include <filesystem>

#include "WindowFixture.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

std::string Rows(int from, int count) {
    std::string s;
    for (int i = from; i < from + count; ++i) {
        std::string line = std::to_string(i) + ",name" + std::to_string(i) + ",";
        line.resize(99, 'x');
        s += line + "\n";
    }
    return s;
}

}  // namespace

TEST_F(WindowTest, SplitFileAsksForTheFileAndTheFolderAndWritesTheParts) {
    WriteFile("include/vantrel.ini", "FILE_SPLIT_NUM=1\n");  // below 2: two parts all the same
    WriteFile("data/orders.csv", "Id,Name,Note\r\n" + Rows(0, 40));
    std::filesystem::create_directories(PathOf("out"));
    vantrel3& w = OpenWindow();
    dialogs.openFiles.push_back(PathOf("data/orders.csv"));
    dialogs.folders.push_back(PathOf("out"));

    w.SplitFile();

    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].kind, "open");
    EXPECT_EQ(dialogs.requests[0].title, "Select file to split");
    EXPECT_EQ(dialogs.requests[0].wildcard, "CSV files (*.csv)|*.csv");
    EXPECT_EQ(dialogs.requests[1].kind, "folder");
    EXPECT_EQ(dialogs.requests[1].title, "Select where to save files");
    EXPECT_EQ(dialogs.requests[1].folder, "");
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(w.splitfolder, PathOf("out"));
    EXPECT_EQ(ReadFile("out/orders_split/orders_1.csv"), "Id,Name,Note\n" + Rows(0, 21));
    EXPECT_EQ(ReadFile("out/orders_split/orders_2.csv"), "Id,Name,Note\n" + Rows(21, 19));
    EXPECT_FALSE(Exists("out/orders_split/orders_3.csv"));
    EXPECT_FALSE(w.prgress->IsShown());
    EXPECT_FALSE(w.prgress2->IsShown());
    EXPECT_EQ(Text(w.status->GetStatusText()), "");

    // The next split starts in the folder chosen last; cancelling the file chooser ends it there.
    dialogs.requests.clear();
    dialogs.openFiles.push_back(PathOf("data/orders.csv"));
    dialogs.folders.push_back(std::nullopt);
    w.SplitFile();
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[1].folder, PathOf("out"));
    dialogs.requests.clear();
    w.SplitFile();
    EXPECT_EQ(dialogs.requests.size(), 1u);

    // Not while another operation runs (a search or a build that is processing events).
    dialogs.requests.clear();
    {
        auto running = w.BeginOperation();
        ASSERT_TRUE(running);
        w.SplitFile();
    }
    EXPECT_TRUE(dialogs.requests.empty());

    // Too small: the tool's own message, and the progress display goes again.
    WriteFile("data/tiny.csv", "a\n1\n");
    dialogs.openFiles.push_back(PathOf("data/tiny.csv"));
    dialogs.folders.push_back(PathOf("out"));
    w.SplitFile();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"File to small to need splitting"});
    EXPECT_FALSE(w.prgress->IsShown());
    CloseWindow();
}
