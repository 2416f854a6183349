// The column-title list and the grid's column letters as the window shows them.
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "WindowFixture.h"
#include "shell/WindowState.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

using Texts = std::vector<std::string>;

// Reads every entry of the list in its shown order as UTF-8, so a test can compare both the titles
// and their order in one check.
Texts Entries(const wxChoice* list) {
    Texts out;
    for (unsigned i = 0; i < list->GetCount(); ++i) out.emplace_back(list->GetString(i).utf8_str());
    return out;
}

// Encodes a window state whose only settings are a 900 by 450 placement and the search folder; a
// test writes it to include/vantrel.cfg before OpenWindow, so the window starts with that folder.
std::string SavedStateWithFolder(const std::string& folder) {
    WindowState s;
    s.placement.normal = s.placement.current = {0, 0, 900, 450};
    s.basepath = folder;
    return EncodeWindowState(s);
}

}  // namespace

TEST_F(WindowTest, SavedSearchFolderFillsTheColumnTitleList) {
    WriteFile("data/people.csv", "Name,Street,City\nAnn,Main St,Oslo\n");
    WriteFile("data/sub/sales.csv", "ID;Name\n1;pen\n");
    WriteFile("data/numbers.csv", "2021/01/05,x\n");
    WriteFile("include/vantrel.cfg", SavedStateWithFolder(PathOf("data")));
    vantrel3& w = OpenWindow();

    EXPECT_TRUE(messages.log.empty());
    // Titles are sorted, and each is tagged with its grid column: people.csv gives Name, Street
    // and City the letters C, D and E, and sales.csv, with ';' between titles, gives ID and Name C
    // and D. So Name shows twice, and numbers.csv adds no entry.
    EXPECT_EQ(Entries(w.columndroplist), (Texts{"City [E]", "ID [C]", "Name [C]", "Name [D]", "Street [D]"}));
    EXPECT_EQ(w.columndroplist->GetSelection(), 0);
    EXPECT_EQ(w.columnref, "");  // selecting the first entry ran no action
    // Three files are found, and the one in the subfolder comes first; the status counts data and
    // data/sub as two folders.
    EXPECT_EQ(w.csvfiles.size(), 3u);
    EXPECT_EQ(w.csvfiles.front(), PathOf("data") + "/sub/sales.csv");
    EXPECT_EQ(w.csvfound, 3);
    EXPECT_EQ(std::string(w.status->GetStatusText().utf8_str()), "scan depth = 2 : folders found 2 : csv files found 3 ");

    // The grid is headed A to I.
    ASSERT_EQ(w.grid->GetNumberCols(), 9);
    std::string headers;
    for (int c = 0; c < w.grid->GetNumberCols(); ++c) headers += w.grid->GetColLabelValue(c).utf8_str();
    EXPECT_EQ(headers, "ABCDEFGHI");
    // Letters run past Z into pairs: the 200th, at index 199, is 200 = 7*26 + 18, that is, the 7th
    // letter G and then the 18th letter R.
    ASSERT_EQ(w.columnletters.size(), 200u);
    EXPECT_EQ(w.columnletters[199], "GR");
    CloseWindow();
}

TEST_F(WindowTest, SavedFolderThatIsGoneLeavesTheListEmptyWithoutAMessage) {
    WriteFile("include/vantrel.cfg", SavedStateWithFolder(PathOf("gone")));
    vantrel3& w = OpenWindow();
    EXPECT_TRUE(messages.log.empty());
    // A saved folder that no longer exists is passed over at start with no message, unlike a
    // refresh by the user.
    EXPECT_EQ(w.columndroplist->GetCount(), 0u);
    CloseWindow();
}

TEST_F(WindowTest, RefreshWithoutAFolderKeepsTheList) {
    WriteFile("data/a.csv", "Zip,name\n");
    WriteFile("include/vantrel.cfg", SavedStateWithFolder(PathOf("data")));
    vantrel3& w = OpenWindow();
    ASSERT_EQ(Entries(w.columndroplist), (Texts{"Zip [C]", "name [D]"}));

    // An empty text, a missing folder and a path to a file each give the same message, and each
    // leaves the earlier list as it was.
    for (const std::string& text : {std::string(), PathOf("missing"), PathOf("data/a.csv")}) {
        messages.log.clear();
        w.basepathedit->ChangeValue(wxString::FromUTF8(text));
        w.RefreshColumnTitles();
        EXPECT_EQ(messages.Texts(), Texts{"Choose a search folder"}) << text;
        EXPECT_EQ(Entries(w.columndroplist), (Texts{"Zip [C]", "name [D]"})) << text;
    }
    CloseWindow();
}

TEST_F(WindowTest, RefreshOfAFolderWithoutCsvFilesEmptiesTheList) {
    WriteFile("data/a.csv", "Zip,name\n");
    WriteFile("other/readme.txt", "Zip,name\n");
    WriteFile("include/vantrel.cfg", SavedStateWithFolder(PathOf("data")));
    vantrel3& w = OpenWindow();
    ASSERT_EQ(w.columndroplist->GetCount(), 2u);

    int choiceEvents = 0;
    // Counts the list's choice events; Skip still lets the window's own handler run.
    w.columndroplist->Bind(wxEVT_CHOICE, [&](wxCommandEvent& e) {
        ++choiceEvents;
        e.Skip();
    });
    w.basepathedit->ChangeValue(wxString::FromUTF8(PathOf("other")));
    // The button is disabled first, so the check below shows that the refresh enables it again.
    w.searchbutton->Disable();
    w.RefreshColumnTitles();
    EXPECT_EQ(messages.Texts(), Texts{"The current folder does not contain any CSV files."});
    EXPECT_EQ(w.columndroplist->GetCount(), 0u);
    EXPECT_EQ(w.columndroplist->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(w.searchbutton->IsEnabled());
    EXPECT_TRUE(w.csvfiles.empty());

    // Back to the folder with titles: the list fills again without firing its action.
    w.basepathedit->ChangeValue(wxString::FromUTF8(PathOf("data")));
    w.RefreshColumnTitles();
    // Lets any queued events be handled, so a choice event posted during the refill would be
    // counted.
    Pump(10);
    EXPECT_EQ(Entries(w.columndroplist), (Texts{"Zip [C]", "name [D]"}));
    EXPECT_EQ(w.columndroplist->GetSelection(), 0);
    EXPECT_EQ(choiceEvents, 0);
    CloseWindow();
}
