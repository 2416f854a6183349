/*
 * Tests of the main window itself: its first start, how its state is stored at close and read at
 * the next start, how it guards against two operations at once, how its buttons react to mouse and
 * keys, and how the host interface drives its controls. Each test opens the window through
 * OpenWindow, which uses the include folder beside the executable, and closes it with CloseWindow
 * or at the end of the test. Choosers and messages never reach the screen: each chooser request is
 * appended to dialogs.requests, and each message to messages.log, where the tests count and read
 * them. A state stored at one close is what the next OpenWindow reads, which is how the restore
 * and damage tests work.
 */
#include <sys/stat.h>
#include <unistd.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/grid.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include "WindowFixture.h"
#include "shell/WindowState.h"
#include "shell/ui/Images.h"
#include "shell/ui/ReminderPanel.h"
#include "base/ui/WxText.h"

using namespace vantrel;
using namespace vantrel::testing;

// With no files beside it, the window makes the include folder and the xdg file, and shows its
// starting values without any message.
TEST_F(WindowTest, FirstStartMakesItsFilesAndShowsTheStartingValues) {
    // A known desktop name, so that the xdg file's content can be checked exactly below.
    setenv("XDG_CURRENT_DESKTOP", "TestDesk", 1);
    // The folder's mode must not depend on the user's umask.
    const mode_t umaskBefore = ::umask(077);
    vantrel3& w = OpenWindow();
    ::umask(umaskBefore);

    struct stat st;
    ASSERT_EQ(::stat(PathOf("include").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Under umask 077 a mode taken from the umask would come out 0700, so 0755 shows the mode does
    // not come from the umask.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_EQ(ReadFile("include/xdg"), "TestDesk\n");
    EXPECT_TRUE(messages.log.empty());

    EXPECT_EQ(Text(w.searchtypedroplist->GetStringSelection()), "FullText");
    EXPECT_EQ(Text(w.lookupdroplist->GetStringSelection()), "Contains");
    EXPECT_EQ(Text(w.finddroplist->GetStringSelection()), "Match ANY");
    // Seven lookup types, so selection indexes 0 to 6 are valid; the damage test below relies on 7
    // being out of range.
    EXPECT_EQ(w.lookupdroplist->GetCount(), 7u);
    EXPECT_EQ(w.reminders, 1);
    EXPECT_EQ(w.filesplitnum, 2);
    EXPECT_EQ(w.maxresults, 320000);
    EXPECT_EQ(Text(w.indexinfolabel->GetLabel()), "");
    EXPECT_EQ(Text(w.GetTitle()), "Vantrel 3.5.2");
    // The layout's size, menu bar and status bar inside it (no window manager adds a frame).
    EXPECT_EQ(w.GetSize(), wxSize(ScaleUnits(kLayoutWidth, w.zoom().x), ScaleUnits(kLayoutHeight, w.zoom().y)));
    // The minimum size equals the layout size, so the window cannot be made smaller than its
    // layout.
    EXPECT_EQ(w.GetMinSize(), w.GetSize());
    EXPECT_EQ(w.GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(w.status->GetSize().y, kStatusBarHeight);
    EXPECT_EQ(w.buildtag, "MINT19:64:352");
    EXPECT_EQ(w.cfgdir, exeDir + "/include");
    EXPECT_EQ(w.cfgfile, exeDir + "/include/vantrel.cfg");
    EXPECT_EQ(w.dbfile, exeDir + "/include/csvindex.db");

    EXPECT_TRUE(w.searchbutton->IsShown());
    EXPECT_FALSE(w.stopbutton->IsShown());
    EXPECT_FALSE(w.prgress->IsShown());
    EXPECT_FALSE(w.reminderpanel->IsShown());
    // Nine grid columns, labelled "A" through "I" like spreadsheet columns.
    EXPECT_EQ(w.grid->GetNumberCols(), 9);
    EXPECT_EQ(Text(w.grid->GetColLabelValue(0)), "A");
    EXPECT_EQ(Text(w.grid->GetColLabelValue(8)), "I");

    // The five status-bar controls live in the status bar.
    for (wxWindow* c : {static_cast<wxWindow*>(w.prgress), static_cast<wxWindow*>(w.prgress2),
                        static_cast<wxWindow*>(w.prgress_label), static_cast<wxWindow*>(w.prgress_label2),
                        static_cast<wxWindow*>(w.indexinfolabel)})
        EXPECT_EQ(c->GetParent(), w.status) << Text(c->GetName());
}

// The xdg file is written even when the desktop variable is unset, and then holds only its line
// feed.
TEST_F(WindowTest, XdgHoldsALineFeedAloneWithoutADesktop) {
    unsetenv("XDG_CURRENT_DESKTOP");
    OpenWindow();
    EXPECT_EQ(ReadFile("include/xdg"), "\n");
}

// What one close stores, the next start restores: placement, folders, reminders, both lookups and
// the record count.
TEST_F(WindowTest, CloseAndStartAgainRestoresTheState) {
    {
        vantrel3& w = OpenWindow();
        w.SetSize(40, 30, 1000, 600);
        Pump(50);
        w.lastfolder = "/data/last";
        // A folder name with a non-ASCII UTF-8 character must come back byte for byte.
        w.basepathedit->ChangeValue(wxString::FromUTF8("/data/s\xc3\xb6k"));
        w.reminders = 0;
        w.searchtypedroplist->SetSelection(1);
        // 5000000000 is larger than a 32-bit integer can hold, so it only survives if the count is
        // stored with 64 bits.
        w.indexedrecords = 5000000000LL;
        w.lookupdroplist->SetSelection(2);
        CloseWindow();
    }
    ASSERT_TRUE(Exists("include/vantrel.cfg"));
    // The store writes a temporary file named after the process id and must leave none behind.
    EXPECT_FALSE(Exists("include/vantrel.cfg.tmp." + std::to_string(::getpid())));
    vantrel3& w = OpenWindow();
    EXPECT_TRUE(messages.log.empty());
    EXPECT_EQ(w.GetRect(), wxRect(40, 30, 1000, 600));
    EXPECT_EQ(w.lastfolder, "/data/last");
    EXPECT_EQ(Text(w.basepathedit->GetValue()), "/data/s\xc3\xb6k");
    EXPECT_EQ(w.reminders, 0);
    EXPECT_EQ(w.searchtypedroplist->GetSelection(), 1);
    EXPECT_EQ(w.indexedrecords, 5000000000LL);
    EXPECT_EQ(w.lookupdroplist->GetSelection(), 2);
}

// A placement from a bigger desktop, or from a hostile file, still opens the window whole
// on the screen there is now, at least as large as its layout.
TEST_F(WindowTest, SavedPlacementIsFittedIntoTheScreen) {
    // Four hostile placements: the full int32 range, where right minus left overflows; a rectangle
    // entirely at negative coordinates; one larger than the screen and far from it; and one 10 by
    // 10 pixels near INT32_MAX, smaller than the minimum size and far outside any screen.
    const WindowRect rects[] = {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                                {-5000, -4000, -4000, -3000},
                                {3000, 2000, 9000, 7000},
                                {INT32_MAX - 10, 0, INT32_MAX, 10}};
    for (const WindowRect& rect : rects) {
        SCOPED_TRACE(std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) +
                     "," + std::to_string(rect.bottom));
        WindowState s;
        s.placement.normal = s.placement.current = rect;
        WriteFile("include/vantrel.cfg", EncodeWindowState(s));
        vantrel3& w = OpenWindow();
        EXPECT_TRUE(messages.log.empty());
        // The usable area of the first display, without panels, is where the whole window must
        // land.
        const wxRect area = wxDisplay(0u).GetClientArea();
        const wxRect r = w.GetRect();
        EXPECT_TRUE(area.Contains(r)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
        EXPECT_GE(r.width, w.GetMinSize().x);
        EXPECT_GE(r.height, w.GetMinSize().y);
        CloseWindow();
    }
}

// Lookup type 6 is the last of the seven entries, so the highest valid index must be accepted.
TEST_F(WindowTest, SavedLookupTypeSixComesBackSelected) {
    WindowState s;
    s.placement.normal = s.placement.current = {0, 0, 900, 450};
    s.lookuptype = 6;
    WriteFile("include/vantrel.cfg", EncodeWindowState(s));
    vantrel3& w = OpenWindow();
    EXPECT_TRUE(messages.log.empty());
    EXPECT_EQ(Text(w.lookupdroplist->GetStringSelection()), "Sqlite");
}

// A damaged state file gives exactly one warning and none of its values are used, not even those
// before the damage.
TEST_F(WindowTest, DamagedStateFileWarnsAndKeepsTheStartingValues) {
    WindowState s;
    s.placement.normal = s.placement.current = {10, 10, 900, 450};
    s.lastfolder = "/x";
    s.basepath = "/y";
    s.reminders = 0;
    s.searchtype = 1;
    s.lookuptype = 4;
    s.indexedrecords = 7;
    std::string bytes = EncodeWindowState(s);
    struct Damage {
        const char* what;
        std::string bytes;
    };
    // Missing only the last byte, so a reader that checks the length must still notice.
    std::string cut = bytes.substr(0, bytes.size() - 1);
    std::string badLength = bytes;
    // One bit flipped at four bytes from the end, which the test names a wrong length.
    badLength[bytes.size() - 4] ^= 1;
    std::string badKey = bytes;
    badKey[bytes.size() - 12] = 7;  // lookup type 7 does not exist
    // Each case stores values that differ from the starting ones ("/x", "/y", reminders 0, search
    // type 1, lookup type 4, 7 records), so any value taken from the bad file would show up in the
    // checks below.
    for (const Damage& d : {Damage{"cut short by one byte", cut}, Damage{"wrong length", badLength},
                            Damage{"lookup key out of range", badKey}}) {
        SCOPED_TRACE(d.what);
        // The log is cleared because each iteration opens a new window and expects its own single
        // warning.
        messages.log.clear();
        WriteFile("include/vantrel.cfg", d.bytes);
        vantrel3& w = OpenWindow();
        ASSERT_EQ(messages.log.size(), 1u);
        EXPECT_EQ(messages.log[0].kind, RecordingMessageSink::Kind::Warning);
        EXPECT_EQ(messages.log[0].qtf, "Error loading configuration file!");
        EXPECT_EQ(w.lastfolder, "");
        EXPECT_EQ(Text(w.basepathedit->GetValue()), "");
        EXPECT_EQ(w.reminders, 1);
        EXPECT_EQ(w.searchtypedroplist->GetSelection(), 0);
        EXPECT_EQ(w.lookupdroplist->GetSelection(), 0);
        EXPECT_EQ(w.indexedrecords, 0);
        CloseWindow();
    }
}

// MAXDEPTH with spaces around "=" and a CRLF ending still gives 5, while the line "maxfiles=3"
// leaves maxfiles at 20000 and an empty USESYSTEMCHARSET still gives true.
TEST_F(WindowTest, SettingsFileReplacesTheDefaults) {
    WriteFile("include/vantrel.ini", "MAXDEPTH = 5\r\nmaxfiles=3\nSEPARATOR=124\nUSESYSTEMCHARSET=\n");
    vantrel3& w = OpenWindow();
    EXPECT_EQ(w.maxdepth, 5);
    EXPECT_EQ(w.maxfiles, 20000);
    EXPECT_EQ(w.customseparator, 124);
    EXPECT_TRUE(w.usesystemcharset);
    EXPECT_EQ(w.codelength, 9);
}

// BeginOperation returns a guard that tests true only when it was granted; the guard releases the
// operation when it goes out of scope or when End is called.
TEST_F(WindowTest, ASecondOperationIsRefusedWhileOneRuns) {
    vantrel3& w = OpenWindow();
    {
        auto op = w.BeginOperation();
        ASSERT_TRUE(op);
        EXPECT_TRUE(w.OperationRunning());
        EXPECT_FALSE(w.BeginOperation());
    }
    EXPECT_FALSE(w.OperationRunning());
    // The guard here is a temporary that is released at the end of this statement, so no operation
    // runs when first asks below.
    EXPECT_TRUE(w.BeginOperation());

    // Handing over: the first operation ends early, the second may start.
    auto first = w.BeginOperation();
    ASSERT_TRUE(first);
    first.End();
    EXPECT_FALSE(first);
    auto second = w.BeginOperation();
    EXPECT_TRUE(second);
    // A second End on a guard that has already ended must not release the operation that second
    // now holds.
    first.End();  // a second End changes nothing
    EXPECT_TRUE(w.OperationRunning());
}

// A long operation that processes events the way the search does; a close request arrives
// in the middle of it.
TEST_F(WindowTest, CloseDuringAnOperationStoresAtOnceAndClosesWhenItReturns) {
    // The close request is queued and then processed by host().ProcessEvents, the same way the
    // search lets events through during its loop.
    vantrel3& w = OpenWindow();
    w.indexedrecords = 11;
    bool aliveAfterClose = false;
    bool storedAtOnce = false;
    {
        auto op = w.BeginOperation();
        ASSERT_TRUE(op);
        w.GetEventHandler()->QueueEvent(new wxCloseEvent(wxEVT_CLOSE_WINDOW, w.GetId()));
        for (int i = 0; i < 20; ++i) w.host().ProcessEvents();
        ASSERT_TRUE(w.CloseRequested());
        // The state is stored as soon as the close is requested, before the operation ends.
        storedAtOnce = Exists("include/vantrel.cfg");
        // More events while the operation goes on: the window must stay.
        Pump(30);
        aliveAfterClose = window() != nullptr;
        // This changes the value from 11 to 12 after that first store; reading 12 at the end shows
        // the state is stored again when the window actually closes.
        w.indexedrecords = 12;  // the operation's result
    }
    EXPECT_TRUE(storedAtOnce);
    EXPECT_TRUE(aliveAfterClose);
    for (int i = 0; i < 100 && !WindowGone(); ++i) Pump(5);
    EXPECT_TRUE(WindowGone());
    WindowState s;
    ASSERT_EQ(LoadWindowStateFile(PathOf("include/vantrel.cfg"), s), StateLoad::Loaded);
    EXPECT_EQ(s.indexedrecords, 12);
}

// The state cannot be stored (a folder stands at its name): one warning, though a close during an
// operation stores twice, and the window closes all the same.
TEST_F(WindowTest, AFailedStoreAtCloseWarnsOnceAndTheWindowCloses) {
    // A file inside a folder named vantrel.cfg makes every attempt to store the state fail.
    vantrel3& w = OpenWindow();
    WriteFile("include/vantrel.cfg/in-the-way", "x");
    {
        auto op = w.BeginOperation();
        ASSERT_TRUE(op);
        w.GetEventHandler()->QueueEvent(new wxCloseEvent(wxEVT_CLOSE_WINDOW, w.GetId()));
        for (int i = 0; i < 20; ++i) w.host().ProcessEvents();
        ASSERT_TRUE(w.CloseRequested());
    }
    for (int i = 0; i < 100 && !WindowGone(); ++i) Pump(5);
    EXPECT_TRUE(WindowGone());
    // Both the store at the close request and the one at the real close fail, yet only one warning
    // is given.
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log[0].kind, RecordingMessageSink::Kind::Warning);
    EXPECT_EQ(messages.log[0].qtf.rfind("[* The window state could not be saved.] &", 0), 0u) << messages.log[0].qtf;
}

// A real click through the X server: the folder button's handler asks the chooser while the
// mouse button is still down.
TEST_F(WindowTest, ButtonsActWhenTheMouseButtonGoesDown) {
    vantrel3& w = OpenWindow();
    w.Raise();
    Pump(100);
    auto requests = [&] { return dialogs.requests.size(); };
    wxUIActionSimulator sim;
    // The mouse is moved to the centre of the folder button before pressing it.
    sim.MouseMove(w.choosepathbutton->GetScreenRect().GetPosition() + w.choosepathbutton->GetSize() / 2);
    Pump(50);
    sim.MouseDown();
    for (int i = 0; i < 200 && requests() == 0; ++i) Pump(5);
    EXPECT_EQ(requests(), 1u) << "the handler ran before the release";
    sim.MouseUp();
    Pump(100);
    EXPECT_EQ(requests(), 1u);
    // A double click is two pushes. Wait past the double-click time first, or the click above
    // and this one would make a triple click.
    wxMilliSleep(1000);
    Pump(10);
    sim.MouseDblClick();
    for (int i = 0; i < 200 && requests() < 3; ++i) Pump(5);
    Pump(100);
    // Three requests in total: one from the single click and two from the double click.
    EXPECT_EQ(requests(), 3u);
}

// The folder field cannot be typed into, and the criteria field can be typed into but is not
// reached with the keyboard's focus.
TEST_F(WindowTest, BasePathIgnoresTyping) {
    vantrel3& w = OpenWindow();
    EXPECT_FALSE(w.basepathedit->IsEditable());
    EXPECT_TRUE(w.criteria->IsEditable());
    EXPECT_FALSE(w.criteria->AcceptsFocusFromKeyboard());
    EXPECT_FALSE(w.columndroplist->AcceptsFocusFromKeyboard());
    EXPECT_TRUE(w.lookupdroplist->AcceptsFocusFromKeyboard());
}

// The folder button's handler asks the chooser, so each push shows up as a request.
TEST_F(WindowTest, ButtonsActOnMouseDownSpaceAndEnterButNotOnRelease) {
    vantrel3& w = OpenWindow();
    auto requests = [&] { return dialogs.requests.size(); };
    PressButton(w.choosepathbutton);
    EXPECT_EQ(requests(), 1u);

    // A release on its own, without a press before it, does not push the button.
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(w.choosepathbutton);
    w.choosepathbutton->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(requests(), 1u);

    for (int key : {WXK_SPACE, WXK_RETURN, WXK_NUMPAD_ENTER}) {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = key;
        down.SetEventObject(w.choosepathbutton);
        w.choosepathbutton->GetEventHandler()->ProcessEvent(down);
    }
    // One request from PressButton and one for each of Space, Return and keypad Enter: 1 + 3 = 4.
    EXPECT_EQ(requests(), 4u);
    wxKeyEvent other(wxEVT_KEY_DOWN);
    other.m_keyCode = 'A';
    other.SetEventObject(w.choosepathbutton);
    w.choosepathbutton->GetEventHandler()->ProcessEvent(other);
    EXPECT_EQ(requests(), 4u);
}

// A stored search folder that no longer exists is still shown in the folder field, but no column
// titles are read and no message is shown.
TEST_F(WindowTest, AVanishedSearchFolderLeavesTheColumnListEmptyWithoutAMessage) {
    WindowState s;
    s.placement.normal = s.placement.current = {0, 0, 980, 430};
    s.basepath = exeDir + "/gone";
    WriteFile("include/vantrel.cfg", EncodeWindowState(s));
    vantrel3& w = OpenWindow();
    EXPECT_TRUE(messages.log.empty());
    EXPECT_EQ(Text(w.basepathedit->GetValue()), exeDir + "/gone");
    EXPECT_EQ(w.columndroplist->GetCount(), 0u);
}

TEST_F(WindowTest, ProgressLabelsKeepTheirColourWhenDisabled) {
    vantrel3& w = OpenWindow();
    w.prgress_label->Show();
    w.host().SetLabel(Control::prgress_label, "records 888888");
    w.host().Enable(Control::prgress_label, false);
    Pump(150);
    EXPECT_FALSE(w.prgress_label->IsEnabled());
    // Count the navy pixels of the label on the screen: greyed-out text would have none.
    const wxRect r = w.prgress_label->GetScreenRect();
    wxScreenDC screen;
    wxBitmap bmp(r.width, r.height);
    {
        wxMemoryDC mem(bmp);
        mem.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    }
    const wxImage img = bmp.ConvertToImage();
    int navy = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            if (img.GetBlue(x, y) > 90 && img.GetRed(x, y) < 70 && img.GetGreen(x, y) < 70) ++navy;
    EXPECT_GT(navy, 10);
}

TEST_F(WindowTest, IconsAndTheImageList) {
    vantrel3& w = OpenWindow();
    const wxIconBundle icons = w.GetIcons();
    // Two icons, 32 and 64 pixels, each present exactly without falling back to another size.
    EXPECT_EQ(icons.GetIconCount(), 2u);
    EXPECT_TRUE(icons.GetIcon(wxSize(32, 32), wxIconBundle::FALLBACK_NONE).IsOk());
    EXPECT_TRUE(icons.GetIcon(wxSize(64, 64), wxIconBundle::FALLBACK_NONE).IsOk());

    const struct {
        const char* name;
        int size;
    } table[] = {{"folder", 24}, {"vantrel64", 64}, {"vantrel", 32}, {"filesave_2", 22}, {"filesave_3", 22}};
    for (int i = 0; i < kImageCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ImageName(i), table[i].name);
        const wxBitmap& b = GetImage(i);
        ASSERT_TRUE(b.IsOk());
        EXPECT_EQ(b.GetSize(), wxSize(table[i].size, table[i].size));
        // Drawn, not blank: a good part of it is opaque.
        const wxImage img = b.ConvertToImage();
        int opaque = 0;
        for (int y = 0; y < img.GetHeight(); ++y)
            for (int x = 0; x < img.GetWidth(); ++x) opaque += !img.HasAlpha() || img.GetAlpha(x, y) > 128;
        EXPECT_GT(opaque, table[i].size * table[i].size / 3);
    }
    // The index kImageCount is one past the last image and gives an invalid bitmap, not a crash.
    EXPECT_FALSE(GetImage(kImageCount).IsOk());
}

// Host labels and the status text are shown as plain text: "&" is not taken as a mnemonic, "[* ]"
// is not taken as markup, and an invalid UTF-8 byte survives the round trip.
TEST_F(WindowTest, HostLabelsShowTheirTextAsItIs) {
    vantrel3& w = OpenWindow();
    w.host().SetLabel(Control::indexinfolabel, "Indexed: a&b [* c]");
    EXPECT_EQ(Text(w.indexinfolabel->GetLabelText()), "Indexed: a&b [* c]");
    w.host().SetStatus("50% & done");
    EXPECT_EQ(Text(w.status->GetStatusText()), "50% & done");
    w.host().SetLabel(Control::prgress_label, std::string("bad \xff byte"));
    EXPECT_EQ(FromWx(w.prgress_label->GetLabelText()), "bad \xff byte");
}

// Tab passes over the controls that do not want the keyboard's focus.
TEST_F(WindowTest, TabSkipsTheControlsWithoutKeyboardFocus) {
    vantrel3& w = OpenWindow();
    w.Raise();
    w.searchtypedroplist->SetFocus();
    Pump(100);
    ASSERT_EQ(wxWindow::FindFocus(), w.searchtypedroplist);
    wxUIActionSimulator sim;
    std::vector<wxWindow*> visited;
    // Six Tab presses starting from the search type list; none of them may land on the four
    // controls that refuse keyboard focus.
    for (int i = 0; i < 6; ++i) {
        sim.Char(WXK_TAB);
        Pump(60);
        visited.push_back(wxWindow::FindFocus());
    }
    for (wxWindow* v : visited) {
        EXPECT_NE(v, w.criteria);
        EXPECT_NE(v, w.basepathedit);
        EXPECT_NE(v, w.columndroplist);
        EXPECT_NE(v, w.finddroplist);
    }
    EXPECT_EQ(visited[0], w.choosepathbutton);
    EXPECT_EQ(visited[1], w.searchbutton);
}

TEST_F(WindowTest, HostDrivesTheControls) {
    vantrel3& w = OpenWindow();
    vantrel::Host& h = w.host();
    // Both values are far beyond the range of int, and 3<<40 of 4<<40 must still give three
    // quarters of the gauge's range, so the scaling cannot be done in int.
    h.SetProgress(Control::prgress, int64_t(3) << 40, int64_t(4) << 40);
    EXPECT_EQ(w.prgress->GetValue(), w.prgress->GetRange() * 3 / 4);
    h.SetProgress(Control::prgress2, 10, 5);  // beyond the total: full, no assertion
    EXPECT_EQ(w.prgress2->GetValue(), w.prgress2->GetRange());
    // A total of 0 shows an empty bar.
    h.SetProgress(Control::prgress2, 1, 0);
    EXPECT_EQ(w.prgress2->GetValue(), 0);
    h.Show(Control::stopbutton, true);
    h.Show(Control::searchbutton, false);
    EXPECT_TRUE(w.stopbutton->IsShown());
    EXPECT_FALSE(w.searchbutton->IsShown());
    h.Enable(Control::criteria, false);
    EXPECT_FALSE(w.criteria->IsEnabled());
    // The host hands out the fixture's recording sink, which is why the tests can read every
    // message in messages.log.
    EXPECT_EQ(&h.Messages(), &messages);
}
