// Choosing the search folder and building the index from the window.
#include <sqlite3.h>
#include <filesystem>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "WindowFixture.h"
#include "base/ui/WxText.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

// One value read from the index file through the C API.
std::string QueryOne(const std::string& dbfile, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out = "<error>";
    if (sqlite3_open_v2(dbfile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

int64_t CountThroughSession(vantrel3& w, const std::string& sql) {
    SqliteStatement st = w.db.Prepare(sql);
    return st.Next() ? st.Int(0) : -1;
}

}  // namespace

TEST_F(WindowTest, ChosenFolderIsIndexedAfterYes) {
    WriteFile("data/people.csv", "Id,First Name,City\n1,Ann,Oslo\n2,Bob,Rome\n");
    WriteFile("data/sub/sales.csv", "Item;Price\npen;2\n");
    const std::string folder = PathOf("data");
    vantrel3& w = OpenWindow();
    dialogs.folders.push_back(folder);
    messages.answers.push_back(true);

    PressButton(w.choosepathbutton);
    Pump(20);

    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, "folder");
    EXPECT_EQ(dialogs.requests[0].title, "Select Top Search Folder");
    EXPECT_EQ(dialogs.requests[0].folder, "");  // no earlier folder: the chooser's own start
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Update Index?"});
    EXPECT_EQ(w.lastfolder, folder);
    EXPECT_EQ(Text(w.basepathedit->GetValue()), folder);

    EXPECT_FALSE(w.folderchanged);
    EXPECT_EQ(w.indexedrecords, 3);
    EXPECT_EQ(w.csvfiles.size(), 2u);
    EXPECT_EQ(QueryOne(w.dbfile, "SELECT count(*) FROM filelist"), "2");
    EXPECT_EQ(QueryOne(w.dbfile, "SELECT ftitles FROM filelist WHERE fpath = '" + folder + "/people.csv'"),
              "|frow|vtl_Id|vtl_FirstName|vtl_City|");
    // The window's own session reads the new file.
    EXPECT_EQ(CountThroughSession(w, "SELECT count(*) FROM filelist"), 2);
    // SQLite was set up without its global memory statistics before the window first used it.
    EXPECT_EQ(sqlite3_memory_used(), 0);

    // The build's status-bar controls are put away and the controls are back.
    EXPECT_FALSE(w.prgress->IsShown());
    EXPECT_FALSE(w.prgress_label2->IsShown());
    EXPECT_EQ(Text(w.indexinfolabel->GetLabel()), "");
    EXPECT_TRUE(w.searchbutton->IsEnabled());
    EXPECT_FALSE(w.OperationRunning());

    // The column-title list was refilled at the end of the build, from the build's folder.
    std::vector<std::string> entries;
    for (unsigned i = 0; i < w.columndroplist->GetCount(); ++i) entries.push_back(Text(w.columndroplist->GetString(i)));
    EXPECT_EQ(entries, (std::vector<std::string>{"City [E]", "FirstName [D]", "Id [C]", "Item [C]", "Price [D]"}));
    EXPECT_EQ(Text(w.status->GetStatusText()), "");
    CloseWindow();
}

TEST_F(WindowTest, RebuildFollowsTheNewFileInTheWindowsSession) {
    WriteFile("data/a/f.csv", "x,y\n1,2\n");
    WriteFile("data/b/f.csv", "x,y\n1,2\n");
    vantrel3& w = OpenWindow();
    w.basepathedit->ChangeValue(wxString::FromUTF8(PathOf("data")));
    w.BuildIndex();
    EXPECT_EQ(CountThroughSession(w, "SELECT count(*) FROM filelist"), 2);
    std::filesystem::remove_all(PathOf("data/a"));
    w.BuildIndex();
    EXPECT_EQ(CountThroughSession(w, "SELECT count(*) FROM filelist"), 1);
    EXPECT_EQ(CountThroughSession(w, "SELECT count(*) FROM sqlite_master WHERE name = 'table2'"), 0);
    EXPECT_TRUE(messages.log.empty());
    CloseWindow();
}

TEST_F(WindowTest, NoToUpdateIndexOnlyMarksTheIndexOutOfDate) {
    WriteFile("data/f.csv", "x,y\n1,2\n");
    WriteFile("last/keep.txt", "");
    vantrel3& w = OpenWindow();
    w.lastfolder = PathOf("last");
    dialogs.folders.push_back(PathOf("data"));
    messages.answers.push_back(false);

    PressButton(w.choosepathbutton);
    Pump(20);

    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].folder, PathOf("last"));  // starts at the last folder chosen
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Update Index?"});
    EXPECT_TRUE(w.folderchanged);
    EXPECT_EQ(w.lastfolder, PathOf("data"));
    EXPECT_EQ(QueryOne(w.dbfile, "SELECT count(*) FROM sqlite_master WHERE name = 'filelist'"), "0");

    // The same folder again still asks, and still marks the index out of date.
    w.folderchanged = false;
    dialogs.folders.push_back(PathOf("data"));
    messages.answers.push_back(false);
    PressButton(w.choosepathbutton);
    Pump(20);
    EXPECT_TRUE(w.folderchanged);
    EXPECT_EQ(messages.Texts().size(), 2u);
    EXPECT_EQ(dialogs.requests.back().folder, PathOf("data"));
    CloseWindow();
}

TEST_F(WindowTest, CancelledChooserChangesNothing) {
    vantrel3& w = OpenWindow();
    w.lastfolder = PathOf("gone");  // no longer there: the chooser starts at its own place
    w.basepathedit->ChangeValue("/before");
    dialogs.folders.push_back(std::nullopt);
    PressButton(w.choosepathbutton);
    Pump(20);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].folder, "");
    EXPECT_EQ(Text(w.basepathedit->GetValue()), "/before");
    EXPECT_EQ(w.lastfolder, PathOf("gone"));
    EXPECT_FALSE(w.folderchanged);
    EXPECT_TRUE(messages.log.empty());
    CloseWindow();
}

TEST_F(WindowTest, NothingStartsWhileAnotherOperationRuns) {
    WriteFile("data/f.csv", "x,y\n1,2\n");
    vantrel3& w = OpenWindow();
    w.basepathedit->ChangeValue(wxString::FromUTF8(PathOf("data")));
    {
        auto op = w.BeginOperation();  // a search or a split in progress
        ASSERT_TRUE(op);
        dialogs.folders.push_back(PathOf("data"));
        PressButton(w.choosepathbutton);
        Pump(20);
        EXPECT_TRUE(dialogs.requests.empty());
        w.BuildIndex();
        EXPECT_TRUE(messages.log.empty());
        EXPECT_EQ(QueryOne(w.dbfile, "SELECT count(*) FROM sqlite_master WHERE name = 'filelist'"), "0");
    }
    w.BuildIndex();
    EXPECT_EQ(QueryOne(w.dbfile, "SELECT count(*) FROM filelist"), "1");
    CloseWindow();
}

// Folder names with quotes, a Latin-1 byte, a TAB or a line feed reach the build byte for byte
// through the folder field.
TEST_F(WindowTest, OddFolderNamesAreIndexedAsChosen) {
    const std::string names[] = {"it's \"q\"", "caf\xe9", "tab\there", "two\nlines"};
    vantrel3& w = OpenWindow();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        WriteFile(name + "/f.csv", "a,b\n1,2\n");
        const std::string folder = PathOf(name);
        dialogs.folders.push_back(folder);
        messages.answers.push_back(true);
        PressButton(w.choosepathbutton);
        Pump(20);
        EXPECT_EQ(FromWx(w.basepathedit->GetValue()), folder);
        EXPECT_EQ(w.indexedrecords, 1);
        EXPECT_EQ(QueryOne(w.dbfile, "SELECT count(*) FROM filelist"), "1");
    }
    CloseWindow();
}
