/*
 * Drives the main search window end to end: each test writes CSV files, points the base path at
 * them with OpenOn, types criteria, presses Enter or a button, pumps events, then reads the result
 * through ShownRows, the status bar, the window's counters, the buttons' visibility and the
 * message log. The cases are a plain search over several files, a Regex on a last line without a
 * line feed, a cancel from inside the running search, the checks made before a search, a pasted
 * address, a hit too wide for the grid, an index search with a rebuild, and Sqlite statements with
 * a split command. Each test ends with CloseWindow.
 */
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/dcmemory.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "base/QtfEscape.h"
#include "results/ui/ResultGrid.h"
#include "search/SearchReport.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

// Builds two-field lines whose second field is seven times the line number: Lines("k", 2) gives
// "k1,7\nk2,14\n".
std::string Lines(const std::string& prefix, int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += prefix + std::to_string(i) + "," + std::to_string(i * 7) + "\n";
    return text;
}

// Whether every menu of the menu bar is enabled; nullopt while the bar has no menus.
std::optional<bool> MenusEnabled(vantrel3& w) {
    // With nullopt, the checks compare against true or false with EXPECT_NE, so a window without
    // menus passes both.
    if (w.menu == nullptr || w.menu->GetMenuCount() == 0) return std::nullopt;
    for (size_t i = 0; i < w.menu->GetMenuCount(); ++i)
        if (!w.menu->IsEnabledTop(i)) return false;
    return true;
}

// HOME for a window's lifetime: the split command of the "Sqlite" lookup writes into it.
class ScopedHome {
public:
    // HOME is remembered only when set; the destructor restores it, or unsets it when it was
    // unset.
    explicit ScopedHome(const std::string& home) {
        if (const char* old = std::getenv("HOME")) old_ = old;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~ScopedHome() {
        if (old_) ::setenv("HOME", old_->c_str(), 1);
        else ::unsetenv("HOME");
    }

private:
    std::optional<std::string> old_;
};

class SearchWindowTest : public WindowTest {
protected:
    // ChangeValue sets the base path without sending a text event.
    vantrel3& OpenOn(const std::string& folder) {
        vantrel3& w = OpenWindow();
        w.basepathedit->ChangeValue(wxString::FromUTF8(PathOf(folder)));
        return w;
    }

    // The rows of the grid as the widget shows them, cells up to the last non-empty one.
    static std::vector<std::vector<std::string>> ShownRows(ResultGrid* g) {
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < g->GetNumberRows(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < g->GetNumberCols(); ++c) row.push_back(Text(g->GetCellValue(r, c)));
            while (!row.empty() && row.back().empty()) row.pop_back();
            rows.push_back(row);
        }
        return rows;
    }

    // Saves the window as it is on screen, when VANTREL_SCREENSHOTS names a folder.
    static void Screenshot(vantrel3& w, const std::string& name) {
        // With the variable unset, nothing is pumped or saved.
        const char* dir = std::getenv("VANTREL_SCREENSHOTS");
        if (dir == nullptr) return;
        Pump(200);
        wxScreenDC dc;
        const wxRect rect = w.GetScreenRect();
        wxBitmap bitmap(rect.GetSize());
        wxMemoryDC memory(bitmap);
        // Copies the screen inside the window's rectangle, so anything lying over the window is
        // saved too.
        memory.Blit(0, 0, rect.width, rect.height, &dc, rect.x, rect.y);
        memory.SelectObject(wxNullBitmap);
        bitmap.SaveFile(wxString::FromUTF8(std::string(dir) + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
    }
};

}  // namespace

TEST_F(SearchWindowTest, EnterSearchesAndTheGridShowsEachFilesTitleRowAndHits) {
    // smith is found in two lines of people.csv, case ignored (Smith, SMITHSON), and in one line
    // of staff.csv, whose fields split on ';'. empty.csv is read but has no hit, so it gives no
    // block.
    WriteFile("data/north/people.csv", "Name,Town,Phone\nSmith,Leeds,0113\nJones,York,01904\nSMITHSON,Hull,01482\n");
    WriteFile("data/south/staff.csv", "Id;Surname\n7;Brown\n8;Smith \"Jr\"\n");
    WriteFile("data/empty.csv", "Name\nnobody\n");
    vantrel3& w = OpenOn("data");
    w.Raise();
    TypeText(w.criteria, "smith");
    PressEnter(w.criteria);
    Pump(100);
    Screenshot(w, "search-two-files");

    ResultGrid* g = w.grid;
    const auto rows = ShownRows(g);
    ASSERT_EQ(rows.size(), 5u);
    // Each file's block: its title row, then its hits in row order. The scan decides which
    // file comes first.
    const std::string people = PathOf("data/north/people.csv"), staff = PathOf("data/south/staff.csv");
    using Row = std::vector<std::string>;
    const std::vector<Row> peopleRows = {{"Source", "Row", "Name", "Town", "Phone"},
                                         {people, "1", "Smith", "Leeds", "0113"},
                                         {people, "3", "SMITHSON", "Hull", "01482"}};
    const std::vector<Row> staffRows = {{"Source", "Row", "Id", "Surname"}, {staff, "2", "8", "Smith \"Jr\""}};
    // People's title row has 5 shown cells and staff's has 4, which tells the order of the blocks.
    const bool peopleFirst = rows[0].size() == 5;
    std::vector<Row> expected = peopleFirst ? peopleRows : staffRows;
    const auto& second = peopleFirst ? staffRows : peopleRows;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(rows, expected);

    // With people first, its block takes rows 0 to 2 and staff's title is row 3; otherwise staff
    // takes rows 0 and 1 and people's title is row 2.
    const std::size_t titleAt = peopleFirst ? 3 : 2;
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(g->Model().IsTitleRow(r), r == 0 || r == titleAt) << r;
    EXPECT_EQ(g->GetCellBackgroundColour(static_cast<int>(titleAt), 0), wxColour(170, 180, 200));
    EXPECT_EQ(g->GetCellBackgroundColour(1, 1), wxColour(230, 230, 230));
    // Nothing is selected until the user picks a row: a selected title row would hide its colour.
    EXPECT_FALSE(g->IsSelection());
    EXPECT_EQ(Text(g->GetColLabelValue(0)), "A");
    EXPECT_EQ(Text(g->GetColLabelValue(8)), "I");

    const std::string status = Text(w.status->GetStatusText());
    // The 6 records are the data lines of the three files (3 + 2 + 1); 3 of them are hits.
    EXPECT_TRUE(std::regex_match(status, std::regex(R"(Searched 6 records, and found 3 results in [0-9.]+ seconds\.)")))
        << status;
    EXPECT_EQ(w.resultcount, 3);
    EXPECT_EQ(w.recordssearched, 6);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_TRUE(w.searchbutton->IsShown());
    EXPECT_FALSE(w.stopbutton->IsShown());
    EXPECT_FALSE(w.prgress->IsShown());
    EXPECT_NE(MenusEnabled(w), std::optional<bool>(false));
    CloseWindow();
}

// A Regex finds a file's last line when it has no line feed, whatever the reader's buffer held
// after it (here the bytes of a long line of "é" read before it). With 32, 64 and 96 letters
// the UTF-8 check's 32-byte steps end exactly on the line's last byte.
TEST_F(SearchWindowTest, ARegexFindsTheLastLineOfAFileWithoutItsLineFeed) {
    std::string accents;
    for (int i = 0; i < 500; ++i) accents += "\xC3\xA9";
    // Each length gets its own folder holding one file: the title h, 1000 bytes of é, then the
    // letters with no final line feed.
    for (const int length : {31, 32, 64, 96}) {
        const std::string folder = "regex" + std::to_string(length);
        WriteFile(folder + "/a.csv", "h\n" + accents + "\n" + std::string(length, 'a'));
    }
    vantrel3& w = OpenWindow();
    SelectEntry(w.lookupdroplist, 5);  // "Regex"
    ASSERT_EQ(w.searchtypedroplist->GetSelection(), 0);  // "FullText"
    // ^a+$ matches only the whole line of letters, so a hit shows that the line ended where the
    // file does.
    TypeText(w.criteria, "^a+$");
    for (const int length : {31, 32, 64, 96}) {
        const std::string folder = "regex" + std::to_string(length);
        w.basepathedit->ChangeValue(wxString::FromUTF8(PathOf(folder)));
        PressEnter(w.criteria);
        Pump(100);
        using Row = std::vector<std::string>;
        EXPECT_EQ(ShownRows(w.grid), (std::vector<Row>{{"Source", "Row", "h"},
                                                       {PathOf(folder + "/a.csv"), "2", std::string(length, 'a')}}))
            << length << " letters";
        EXPECT_EQ(w.resultcount, 1) << length << " letters";
    }
    EXPECT_TRUE(messages.Texts().empty());
    CloseWindow();
}

TEST_F(SearchWindowTest, CancelIsShownWhileTheSearchRunsAndSearchAfter) {
    // Every data line holds k; after the cancel, only the first file's first line is found.
    WriteFile("data/a/big.csv", "Key,Value\n" + Lines("k", 5000));
    WriteFile("data/b/big.csv", "Key,Value\n" + Lines("k", 5000));
    vantrel3& w = OpenOn("data");
    TypeText(w.criteria, "k");

    // Most fields start at the opposite of what the checks expect, so a callback that never ran
    // fails them; seen is asserted first.
    struct During {
        bool seen = false, stopShown = false, searchShown = true, progressShown = false;
        std::optional<bool> menuEnabled;
        bool progressAfterCancel = true;
        int rowsAfterClear = -1;
    } during;
    // Runs inside the search's first processing of events, at the start of the first file.
    wxTheApp->CallAfter([&] {
        during.seen = true;
        during.stopShown = w.stopbutton->IsShown();
        during.searchShown = w.searchbutton->IsShown();
        during.menuEnabled = MenusEnabled(w);
        during.progressShown = w.prgress->IsShown() && w.prgress_label2->IsShown();
        // Neither a second search nor Clear Grid may start under the running one.
        PressEnter(w.criteria);
        PressButton(w.clearbutton);
        // Stop ends the search from inside its own event processing; the progress bar is checked
        // straight after.
        PressButton(w.stopbutton);
        during.progressAfterCancel = w.prgress->IsShown();
    });
    PressEnter(w.criteria);
    Pump(50);

    ASSERT_TRUE(during.seen);
    EXPECT_TRUE(during.stopShown);
    EXPECT_FALSE(during.searchShown);
    EXPECT_NE(during.menuEnabled, std::optional<bool>(true));
    EXPECT_TRUE(during.progressShown);
    EXPECT_FALSE(during.progressAfterCancel);

    EXPECT_FALSE(w.stopbutton->IsShown());
    EXPECT_TRUE(w.searchbutton->IsShown());
    EXPECT_TRUE(w.searchbutton->IsEnabled());
    EXPECT_NE(MenusEnabled(w), std::optional<bool>(false));
    // Only the cancel message is logged: the second Enter and Clear Grid under the running search
    // add nothing.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{CancelMessage()});
    // The cancel came at the start of the first file: its first line was tested, then the end.
    EXPECT_EQ(w.recordssearched, 1);
    // The two rows are the first file's title row and its line k1.
    EXPECT_EQ(w.grid->GetNumberRows(), 2);
    EXPECT_FALSE(w.cancelled);
    const std::string status = Text(w.status->GetStatusText());
    // rfind at position 0 tests only the start of the text; the time that follows varies.
    EXPECT_EQ(status.rfind("Searched 1 records, and found 1 results in ", 0), 0u) << status;
    CloseWindow();
}

TEST_F(SearchWindowTest, ChecksBeforeTheSearchShowTheirMessages) {
    WriteFile("data/a.csv", "t\nx\n");
    // The folder does not exist, so the first press gives "Choose a search folder"; criteria of
    // spaces alone then give "Enter search criteria".
    vantrel3& w = OpenOn("missing");
    TypeText(w.criteria, "x");
    PressButton(w.searchbutton);
    Pump();
    w.basepathedit->ChangeValue(wxString::FromUTF8(PathOf("data")));
    w.criteria->ChangeValue("   ");
    PressButton(w.searchbutton);
    Pump();
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Choose a search folder", "Enter search criteria"}));
    EXPECT_TRUE(w.searchbutton->IsShown());
    EXPECT_FALSE(w.stopbutton->IsShown());
    EXPECT_NE(MenusEnabled(w), std::optional<bool>(false));
    CloseWindow();
}

TEST_F(SearchWindowTest, AnAddressPastedAsCriteriaIsSearchedWithoutItsScheme) {
    WriteFile("data/a.csv", "Site\nexample.org/report\nother\n");
    vantrel3& w = OpenOn("data");
    TypeText(w.criteria, "https://example.org/report");
    PressEnter(w.criteria);
    Pump();
    EXPECT_EQ(Text(w.criteria->GetValue()), "example.org/report");
    EXPECT_EQ(w.resultcount, 1);
    CloseWindow();
}

// A hit on a line of 300,000 commas: the grid shows its first 2000 columns (adding a column per
// field froze the window for most of a minute) and says so; the model keeps every field.
TEST_F(SearchWindowTest, AHitOnALineOfManySeparatorsShowsTheFirstColumns) {
    // The hit line is smith plus 300000 commas, which is 300001 fields. With Source and Row, that
    // makes 300003 cells, of which the grid shows 2000.
    WriteFile("data/wide.csv", "Name\nsmith" + std::string(300000, ',') + "\nsmith,2\n");
    vantrel3& w = OpenOn("data");
    TypeText(w.criteria, "smith");
    PressEnter(w.criteria);
    Pump(50);
    ResultGrid* g = w.grid;
    ASSERT_EQ(g->GetNumberRows(), 3);
    EXPECT_EQ(g->GetNumberCols(), 2000);
    EXPECT_EQ(g->Model().CellCount(1), 300003u);
    EXPECT_EQ(g->Model().ColumnCount(), 300003u);
    // Column 1999 is the 2000th. After the 702 one- and two-letter labels, it is the 1298th of
    // three letters: 1297 = 1·676 + 23·26 + 23, giving B, X, X.
    EXPECT_EQ(Text(g->GetColLabelValue(1999)), "BXX");
    // The second hit, smith,2, puts 2 in column 3.
    EXPECT_EQ(Text(g->GetCellValue(2, 3)), "2");
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"[* Some rows have more fields than the grid shows.] &The grid shows their "
                                       "first 2000 columns; copies and exports keep every field."});
    EXPECT_EQ(w.resultcount, 2);
    CloseWindow();
}

TEST_F(SearchWindowTest, IndexSearchAnswersFromTheIndexAndOffersARebuildForANewFile) {
    // BuildIndex takes the three data lines of people.csv.
    WriteFile("data/people.csv", "Name,Town\nSmith,Leeds\nJones,York\nÉcole Smith,Hull\n");
    vantrel3& w = OpenOn("data");
    w.BuildIndex();
    ASSERT_EQ(w.indexedrecords, 3);
    messages.log.clear();
    // The index answers even when the file has changed since the build: it is not read.
    WriteFile("data/people.csv", "Name,Town\nnobody,here\n");
    w.searchtypedroplist->SetSelection(1);
    TypeText(w.criteria, "c==smith");
    PressEnter(w.criteria);
    Pump(100);
    const std::string people = PathOf("data/people.csv");
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(ShownRows(w.grid), (Rows{{"Source", "Row", "Name", "Town"},
                                       {people, "1", "Smith", "Leeds"},
                                       {people, "3", "École Smith", "Hull"}}));
    std::string status = Text(w.status->GetStatusText());
    EXPECT_TRUE(std::regex_match(status, std::regex(R"(Searched 3  records, and found 2 results in [0-9.]+ seconds\.)")))
        << status;
    EXPECT_TRUE(messages.Texts().empty());

    // A file the index does not hold: the count differs, and Yes rebuilds before the first file.
    WriteFile("data/more.csv", "Name,Town\nsmith,Ely\n");
    // The queued true answers Yes to the rebuild question.
    messages.answers = {true};
    PressEnter(w.criteria);
    Pump(100);
    ASSERT_FALSE(messages.log.empty());
    EXPECT_EQ(messages.log[0].qtf, "Index is incomplete! Would you like to rebuild it?");
    const std::string more = PathOf("data/more.csv");
    // After the rebuild, the index holds people.csv's one line and more.csv's one: 2 records, 1
    // hit.
    EXPECT_EQ(ShownRows(w.grid), (Rows{{"Source", "Row", "Name", "Town"}, {more, "1", "smith", "Ely"}}));
    EXPECT_EQ(w.resultcount, 1);
    EXPECT_FALSE(w.folderchanged);
    status = Text(w.status->GetStatusText());
    EXPECT_TRUE(std::regex_match(status, std::regex(R"(Searched 2  records, and found 1 results in [0-9.]+ seconds\.)")))
        << status;
    EXPECT_TRUE(w.searchbutton->IsShown());
    EXPECT_FALSE(w.stopbutton->IsShown());
    CloseWindow();
}

TEST_F(SearchWindowTest, SqliteStatementsTypedInTheWindowFillTheGridAndSplitCommandsWriteUnderHome) {
    std::string people = "Name,City\nAnn,Oslo\nBob,Rome\n";
    for (int i = 0; i < 40; ++i) people += "person" + std::to_string(i) + "," + std::string(60, 'c') + "\n";
    WriteFile("data/people.csv", people);
    std::filesystem::create_directories(PathOf("home"));
    // The split command writes under HOME, so HOME points into the test folder until the test
    // ends.
    ScopedHome home(PathOf("home"));

    vantrel3& w = OpenOn("data");
    w.BuildIndex();
    messages.log.clear();
    w.searchtypedroplist->SetSelection(1);
    SelectEntry(w.lookupdroplist, 6);

    TypeText(w.criteria, "name = 'Bob' or city = 'salt and pepper'");
    PressEnter(w.criteria);
    Pump(100);
    const std::string path = PathOf("data/people.csv");
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(ShownRows(w.grid), (Rows{{"Source", "Row", "Name", "City"}, {path, "2", "Bob", "Rome"}}));
    EXPECT_TRUE(messages.Texts().empty());

    w.criteria->Clear();
    // split 2 writes people_1.csv and people_2.csv under HOME/VTL-SPLIT/people_split; only their
    // existence is checked.
    TypeText(w.criteria, "select table1 split 2");
    PressEnter(w.criteria);
    Pump(100);
    const std::string folder = PathOf("home") + "/VTL-SPLIT/people_split";
    EXPECT_TRUE(std::filesystem::exists(folder + "/people_1.csv"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/people_2.csv"));
    // The done message carries that folder, QTF-escaped, with a trailing slash.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"[* All Done! ] & Files were save in:- &" +
                                                         QtfEscape(folder + "/")});
    EXPECT_TRUE(w.searchbutton->IsShown());
    EXPECT_FALSE(w.stopbutton->IsShown());
    EXPECT_FALSE(w.prgress->IsShown());
    CloseWindow();
}
