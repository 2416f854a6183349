// The menu bar and the commands it reaches: entries as the state decides them, the reminders
// switch, the index build and report, the desktop entry, help, about and the web page.
#include <glib.h>
#include <sys/stat.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "WindowFixture.h"
#include "base/QtfEscape.h"
#include "results/ui/ResultGrid.h"
#include "shell/MainMenuModel.h"
#include "shell/ui/ReminderPanel.h"
#include "shell/ui/WxMessageSink.h"
#include "index/TableInfo.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

// A sub-menu's entries as shown: labels, "-" for separators, "[image]" after entries with one.
std::vector<std::string> Entries(vantrel3& w, const char* title) {
    // Builds one string per item in menu order, adding " [image]" and then " [shortcut]" when the
    // item has an accelerator, so a test compares what the menu shows and not just its text; a
    // separator gives "-" whatever else it carries.
    std::vector<std::string> out;
    const int index = w.menu->FindMenu(title);
    // A missing title gives a one-line marker, not an empty list, so a failing EXPECT_EQ names the
    // absent menu instead of looking like a menu with no entries.
    if (index == wxNOT_FOUND) return {"<no menu " + std::string(title) + ">"};
    const wxMenu* m = w.menu->GetMenu(static_cast<size_t>(index));
    for (const wxMenuItem* item : m->GetMenuItems()) {
        if (item->IsSeparator()) {
            out.push_back("-");
            continue;
        }
        std::string line = Text(item->GetItemLabelText());
        if (item->GetBitmap().IsOk()) line += " [image]";
        if (item->GetAccel() != nullptr) line += " [shortcut]";
        out.push_back(line);
    }
    return out;
}

// Finds an item by its sub-menu title and label text, giving nullptr when either is unknown, so
// callers check the result before using it.
wxMenuItem* Item(vantrel3& w, const char* title, const char* label) {
    const int id = w.menu->FindMenuItem(title, label);
    return id == wxNOT_FOUND ? nullptr : w.menu->FindItem(id);
}

// Reads the whole file as bytes; a file that cannot be opened yields an empty string, which then
// fails the content checks instead of throwing.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Adds two helpers to WindowTest: sending a menu command by title and label, and opening the
// window on a folder under the test's own directory.
class MenuWindowTest : public WindowTest {
protected:
    // Chooses an entry as a click on it does: the menu event reaches the window.
    void Choose(vantrel3& w, const char* title, const char* label) {
        const int id = w.menu->FindMenuItem(title, label);
        ASSERT_NE(id, wxNOT_FOUND) << title << " / " << label;
        // The command goes straight to the window's event handler, the same event a click would
        // produce, so no popup needs to be mapped on the screen.
        wxCommandEvent e(wxEVT_MENU, id);
        e.SetEventObject(&w);
        w.GetEventHandler()->ProcessEvent(e);
        // Lets work that the handler queued run before the test checks its effects.
        Pump(20);
    }

    vantrel3& OpenOn(const std::string& folder) {
        vantrel3& w = OpenWindow();
        // ChangeValue sets the field without a text event, so only the base path changes and
        // nothing else reacts.
        w.basepathedit->ChangeValue(wxString::FromUTF8(PathOf(folder)));
        return w;
    }
};

}  // namespace

TEST_F(MenuWindowTest, FileMenuOfAnEmptyGridAndAfterASearchWithHits) {
    WriteFile("data/people.csv", "Name,Town\nSmith,Leeds\nJones,York\n");
    vantrel3& w = OpenOn("data");
    std::vector<std::string> titles;
    // Labels come from GetMenuLabelText, so mnemonic markers do not show up in the titles.
    for (size_t i = 0; i < w.menu->GetMenuCount(); ++i) titles.push_back(Text(w.menu->GetMenuLabelText(i)));
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "Tools", "Help"}));

    const std::vector<std::string> empty = {"Choose Search Folder [image]", "-", "Quit"};
    // With rows in the grid, the File menu gains both save entries between two separators, each
    // with its image.
    const std::vector<std::string> withRows = {"Choose Search Folder [image]",
                                               "-",
                                               "Save results to multiple files [image]",
                                               "Save results to a single file [image]",
                                               "-",
                                               "Quit"};
    EXPECT_EQ(Entries(w, "File"), empty);

    TypeText(w.criteria, "smith");
    PressEnter(w.criteria);
    Pump(100);
    ASSERT_GT(w.grid->GetNumberRows(), 0);
    EXPECT_EQ(Entries(w, "File"), withRows);

    // The save entries reach the exports (the choosers are cancelled here).
    Choose(w, "File", "Save results to multiple files");
    Choose(w, "File", "Save results to a single file");
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].kind, "folder");
    EXPECT_EQ(dialogs.requests[0].title, "Select Export Path");
    EXPECT_EQ(dialogs.requests[1].kind, "save");

    // Clearing the grid takes the save entries away again, back to the three-entry list.
    PressButton(w.clearbutton);
    Pump(20);
    EXPECT_EQ(Entries(w, "File"), empty);

    EXPECT_EQ(Entries(w, "Edit"), (std::vector<std::string>{"Copy Current Row (with titles)", "Copy Selected Rows",
                                                             "Copy All", "Enable Reminders"}));
    EXPECT_EQ(Entries(w, "Tools"),
              (std::vector<std::string>{"Refresh Column Title References", "Rebuild Index", "Show table info",
                                        "Add Desktop and Menu Link", "Split File"}));
    EXPECT_EQ(Entries(w, "Help"), (std::vector<std::string>{"Help", "About", std::string(kWebSiteLabel)}));
}

TEST_F(MenuWindowTest, EnableRemindersShowsItsCheckMarkAndSwitches) {
    vantrel3& w = OpenWindow();
    wxMenuItem* item = Item(w, "Edit", "Enable Reminders");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->IsCheckable());
    // Reminders start on, and the check mark matches the stored value of 1.
    EXPECT_EQ(w.reminders, 1);
    EXPECT_TRUE(item->IsChecked());
    TypeText(w.criteria, "smith/jones");  // a single slash calls for a reminder
    ASSERT_TRUE(w.reminderpanel->IsShown());
    // One choice flips the value to 0, clears the check mark and hides a reminder already on
    // screen; a second choice turns all three back on.
    Choose(w, "Edit", "Enable Reminders");
    EXPECT_EQ(w.reminders, 0);
    EXPECT_FALSE(Item(w, "Edit", "Enable Reminders")->IsChecked());
    EXPECT_FALSE(w.reminderpanel->IsShown());  // switched off, the shown reminder goes too
    Choose(w, "Edit", "Enable Reminders");
    EXPECT_EQ(w.reminders, 1);
    EXPECT_TRUE(Item(w, "Edit", "Enable Reminders")->IsChecked());
    EXPECT_TRUE(w.reminderpanel->IsShown());

    // Switched off, stored on close, and off again at the next start.
    Choose(w, "Edit", "Enable Reminders");
    // Closing stores the value, so the new window reads 0 and starts with the entry unchecked.
    CloseWindow();
    vantrel3& again = OpenWindow();
    EXPECT_EQ(again.reminders, 0);
    EXPECT_FALSE(Item(again, "Edit", "Enable Reminders")->IsChecked());
}

TEST_F(MenuWindowTest, RebuildIndexBuildsAndShowTableInfoReportsIt) {
    WriteFile("data/a/people.csv", "Id,First Name\n1,Ann\n2,Bob\n");
    WriteFile("data/b/people.csv", "Id,City\n1,Oslo\n");
    vantrel3& w = OpenOn("data");

    // Before any index build the report has no tables, and the count of indexed records is still
    // 0.
    Choose(w, "Tools", "Show table info");
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], QtfEscape("     Database Table Information       \n\n No table info available \n"));
    EXPECT_EQ(w.indexedrecords, 0);

    Choose(w, "Tools", "Rebuild Index");
    EXPECT_EQ(w.csvfiles.size(), 2u);
    // Two files are indexed, holding 2 + 1 = 3 data rows.
    EXPECT_EQ(w.indexedrecords, 3);
    EXPECT_FALSE(w.OperationRunning());

    w.indexedrecords = 99;  // a count the report must replace with the rows stored
    messages.log.clear();
    Choose(w, "Tools", "Show table info");
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log[0].kind, RecordingMessageSink::Kind::Information);
    const std::string qtf = messages.log[0].qtf;
    // rfind with start 0 returning 0 means the report begins with this heading.
    EXPECT_EQ(qtf.rfind(QtfEscape("     Database Table Information       \n\n    Table: table"), 0), 0u) << qtf;
    // The header "First Name" appears in the report as "FirstName".
    EXPECT_NE(qtf.find(QtfEscape("\n Id, FirstName\n\n    Source: people.csv\n")), std::string::npos) << qtf;
    EXPECT_NE(qtf.find(QtfEscape("\n Id, City\n\n    Source: people.csv\n")), std::string::npos) << qtf;
    EXPECT_NE(qtf.find(QtfEscape("\n Total Records: 3\n")), std::string::npos) << qtf;
    // One table entry per indexed file, and the count is again 3 rows, not the 99 set above.
    EXPECT_EQ(w.tableinfo.size(), 2u);
    EXPECT_EQ(w.indexedrecords, 3);

    // The second report replaces the first's entries.
    Choose(w, "Tools", "Show table info");
    // A second report still holds two entries and gives the same text, so entries are replaced,
    // not appended.
    EXPECT_EQ(w.tableinfo.size(), 2u);
    EXPECT_EQ(messages.log.back().qtf, qtf);
}

TEST_F(MenuWindowTest, EntriesThatStartWorkAreRefusedWhileAnOperationRuns) {
    WriteFile("data/a.csv", "x\n1\n");
    vantrel3& w = OpenOn("data");
    {
        // While op lives, the window counts as busy; leaving the block destroys it and ends the
        // operation.
        auto op = w.BeginOperation();
        ASSERT_TRUE(op);
        Choose(w, "Tools", "Rebuild Index");
        Choose(w, "Tools", "Show table info");
        Choose(w, "File", "Choose Search Folder");
        // The refused commands show no message, open no chooser and find no files.
        EXPECT_TRUE(messages.log.empty());
        EXPECT_TRUE(dialogs.requests.empty());
        EXPECT_TRUE(w.csvfiles.empty());
        // Commands that start no work still answer.
        Choose(w, "Help", "About");
        // About starts no work, so it answers even while busy.
        EXPECT_EQ(messages.log.size(), 1u);
    }
    // Once the operation has ended, the same command runs and finds the one file.
    Choose(w, "Tools", "Rebuild Index");
    EXPECT_EQ(w.csvfiles.size(), 1u);
}

TEST_F(MenuWindowTest, AddDesktopAndMenuLinkWritesThreeValidEntries) {
    vantrel3& w = OpenWindow();
    // The home folder's name holds a blank, so the path written into the entries must survive it.
    const std::string home = PathOf("home dir");
    std::filesystem::create_directories(home + "/Desktop");
    w.homedir = home;
    // The desktop name read from this file is written into Categories in upper case, before
    // Utility.
    WriteFile("include/xdg", "X-Cinnamon\n");

    Choose(w, "Tools", "Add Desktop and Menu Link");
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log[0].kind, RecordingMessageSink::Kind::Information);
    EXPECT_EQ(messages.log[0].qtf, "All done. Check the menu, and the desktop.");

    // The per-user applications folder, the program's folder and the Desktop each get a copy.
    const std::vector<std::string> places = {home + "/.local/share/applications/vantrel3.desktop",
                                             exeDir + "/vantrel3.desktop", home + "/Desktop/vantrel3.desktop"};
    const std::string text = Slurp(places[0]);
    EXPECT_NE(text.find("\nCategories=X-CINNAMON;Utility;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=" + w.iconfile + "\n"), std::string::npos) << text;
    for (const std::string& p : places) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
        // Each copy is executable (mode 0755) and holds exactly the text of the first.
        EXPECT_EQ(st.st_mode & 07777, 0755u) << p;
        EXPECT_EQ(Slurp(p), text) << p;
        // desktop-file-validate must exit with success; its stdout is kept so a failure shows the
        // tool's complaint.
        const char* argv[] = {"desktop-file-validate", p.c_str(), nullptr};
        gchar* out = nullptr;
        gint status = -1;
        ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr,
                                 GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr, nullptr,
                                 &out, nullptr, &status, nullptr));
        EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << p << ": " << (out ? out : "");
        g_free(out);
    }
}

TEST_F(MenuWindowTest, AddDesktopAndMenuLinkNamesAPlaceItCannotWrite) {
    vantrel3& w = OpenWindow();
    // Without a Desktop folder the third copy cannot be written.
    w.homedir = PathOf("home");  // no Desktop folder in it
    Choose(w, "Tools", "Add Desktop and Menu Link");
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log[0].kind, RecordingMessageSink::Kind::Warning);
    // A warning naming the path that failed is shown instead of the success message.
    EXPECT_NE(messages.log[0].qtf.find(QtfEscape(PathOf("home/Desktop/vantrel3.desktop"))), std::string::npos)
        << messages.log[0].qtf;
    // The applications folder is the standard place: it was made and written.
    EXPECT_TRUE(Exists("home/.local/share/applications/vantrel3.desktop"));
}

TEST_F(MenuWindowTest, HelpHandsTheHelpDocumentToTheLauncher) {
    vantrel3& w = OpenWindow();
    Choose(w, "Help", "Help");
    EXPECT_TRUE(opener.files.empty());  // no document yet: nothing to open, nothing said
    EXPECT_TRUE(messages.log.empty());

    // Once the document exists at its default place, Help passes that path to the opener.
    WriteFile("include/help.pdf", "%PDF-1.4\n");
    Choose(w, "Help", "Help");
    EXPECT_EQ(opener.files, std::vector<std::string>{PathOf("include/help.pdf")});

    // Blanks, quotes and "$" in the path reach the launcher as they are.
    WriteFile("odd \"dir\" $HOME/help 'x'.pdf", "%PDF-1.4\n");
    // Pointing helpfile at an odd name shows that the path is handed over unchanged, not through a
    // shell.
    w.helpfile = PathOf("odd \"dir\" $HOME/help 'x'.pdf");
    Choose(w, "Help", "Help");
    ASSERT_EQ(opener.files.size(), 2u);
    EXPECT_EQ(opener.files[1], w.helpfile);
}

TEST_F(MenuWindowTest, AboutShowsTheNameVersionAndBuild) {
    vantrel3& w = OpenWindow();
    Choose(w, "Help", "About");
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log[0].kind, RecordingMessageSink::Kind::About);
    EXPECT_EQ(messages.aboutTitles, std::vector<std::string>{"About Vantrel"});
    // The about text is the name, the escaped version and, after the QTF "&", the escaped build
    // tag.
    EXPECT_EQ(messages.log[0].qtf, "Vantrel " + QtfEscape(w.versionstring) + "&Build" + QtfEscape(": " + w.buildtag));
    EXPECT_EQ(w.buildtag, "MINT19:64:352");
}

TEST_F(MenuWindowTest, WebSiteEntryOpensTheMakersPage) {
    vantrel3& w = OpenWindow();
    // The entry is found by its label constant, and choosing it passes kWebSiteAddress to the
    // opener with no message.
    Choose(w, "Help", std::string(kWebSiteLabel).c_str());
    EXPECT_EQ(opener.pages, std::vector<std::string>{std::string(kWebSiteAddress)});
    EXPECT_TRUE(messages.log.empty());
}

// As a label, the report of 3000 files took GTK 80 seconds to lay out, and the box ran past the
// screen's bottom edge with its button.
TEST_F(MenuWindowTest, AReportOfThousandsOfFilesScrollsInABoxThatFitsTheScreen) {
    vantrel3& w = OpenWindow();
    std::string text = "     Database Table Information       \n\n";
    // 3000 entries with long column lists make a report far larger than a label can show.
    for (int i = 1; i <= 3000; ++i)
        text += TableInfoEntry("table" + std::to_string(i), "/data/f" + std::to_string(i) + ".csv", "|frow|vtl_A|vtl_B|",
                               std::string(40, 'a')) + "\n";
    // A 12-digit total shows that large counts reach the box unchanged.
    text += "\n Total Records: 123456789012\n";
    auto box = MakeMessageBox(&w, MessageKind::Information, QtfEscape(text));
    wxTextCtrl* field = nullptr;
    // The last text field among the box's children holds the report.
    for (wxWindow* child : box->GetChildren())
        if (auto* t = dynamic_cast<wxTextCtrl*>(child)) field = t;
    ASSERT_NE(field, nullptr);
    const std::string shown = Text(field->GetValue());
    // Compared with EXPECT_TRUE so that a failure prints only the two sizes, not megabytes of
    // text.
    EXPECT_TRUE(shown == text) << "the field holds " << shown.size() << " bytes of the report's " << text.size();
    box->Show();
    Pump(100);
    // The box must fit the usable area of the first display in both height and width.
    const wxRect area = wxDisplay(0u).GetClientArea();
    EXPECT_LE(box->GetSize().y, area.height);
    EXPECT_LE(box->GetSize().x, area.width);

    // A short report stays a plain label.
    auto small = MakeMessageBox(&w, MessageKind::Information, QtfEscape("     Database Table Information       \n\n No table info available \n"));
    // The short "no table info" report uses no text field at all.
    for (wxWindow* child : small->GetChildren()) EXPECT_EQ(dynamic_cast<wxTextCtrl*>(child), nullptr);
}

TEST_F(MenuWindowTest, SplitFileEntryReachesTheSplitTool) {
    vantrel3& w = OpenWindow();
    // The split tool asks for a file to open; with the chooser cancelled, no operation is left
    // running.
    Choose(w, "Tools", "Split File");  // the file chooser is cancelled
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, "open");
    EXPECT_EQ(dialogs.requests[0].title, "Select file to split");
    EXPECT_FALSE(w.OperationRunning());
}
