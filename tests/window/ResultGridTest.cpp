#include <dlfcn.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "../common/ScopedCharset.h"
#include "WindowFixture.h"
#include "results/ClipboardText.h"
#include "results/ShownCellText.h"
#include "results/SourceFile.h"
#include "results/ui/ClipboardBytes.h"
#include "results/ui/ResultGrid.h"
#include "shell/Layout.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

class RecordingLauncher : public FileLauncher {
public:
    bool Open(const std::string& path, std::string& error) override {
        opened.push_back(path);
        return true;
    }
    std::vector<std::string> opened;
};

std::string ReadClipboard() {
    wxClipboardLocker locker;
    if (!locker) return "<clipboard could not be opened>";
    if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) return "<no text on the clipboard>";
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data)) return "<no data>";
    return Text(data.GetText());
}

void PutOnClipboard(const std::string& text) {
    wxClipboardLocker locker;
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
}

class ResultGridWindowTest : public WindowTest {
protected:
    // Two files of hits as a search leaves them; the first file's path is a real file.
    vantrel3& OpenWithResults() {
        WriteFile("data/a.csv", "Name,Town\nSmith,Leeds\n");
        fileA = PathOf("data/a.csv");
        vantrel3& w = OpenWindow();
        w.Raise();
        w.grid->SetLauncher(&launcher);
        w.grid->BeginBatch();
        w.grid->AddResultLines({R"("Source","Row","Name","Town")", "\"" + fileA + R"(","1","Smith","Leeds")",
                                "\"" + fileA + R"(","2","Jo ""JJ"" Jones","York")"},
                               false);
        w.grid->AddResultLines({R"("Source","Row","Id")", R"("/gone/b.csv","5","42")"}, false);
        w.grid->FinishSearch();
        w.grid->EndBatch();
        Pump(100);
        return w;
    }

    // Screen point in the middle of a cell.
    static wxPoint CellCentre(ResultGrid* grid, int row, int col) {
        wxRect r = grid->CellToRect(row, col);
        wxPoint p = grid->CalcScrolledPosition(r.GetPosition()) + r.GetSize() / 2;
        return grid->GetGridWindow()->ClientToScreen(p);
    }

    void Click(ResultGrid* grid, int row, int col) {
        sim.MouseMove(CellCentre(grid, row, col));
        Pump(30);
        sim.MouseClick();
        Pump(60);
    }

    // A right click on a cell, choosing `entry` from the menu the grid builds.
    void RightClickAndChoose(ResultGrid* grid, int row, const char* entry) {
        std::vector<std::string> labels;
        grid->SetMenuPresenter([&](wxMenu& menu) {
            for (wxMenuItem* item : menu.GetMenuItems()) labels.push_back(Text(item->GetItemLabelText()));
            const int id = menu.FindItem(entry);
            ASSERT_NE(id, wxNOT_FOUND) << entry;
            menu.SendEvent(id);
        });
        sim.MouseMove(CellCentre(grid, row, 2));
        Pump(30);
        sim.MouseClick(wxMOUSE_BTN_RIGHT);
        for (int i = 0; i < 50 && labels.empty(); ++i) Pump(5);
        EXPECT_EQ(labels, (std::vector<std::string>{"Copy Current Row (with titles)", "Copy Selected Rows", "Copy All"}));
        grid->SetMenuPresenter(nullptr);
    }

    wxUIActionSimulator sim;
    RecordingLauncher launcher;
    std::string fileA;
};

}  // namespace

TEST_F(ResultGridWindowTest, FilledGridShowsRowsLettersAndTitleColours) {
    vantrel3& w = OpenWithResults();
    ResultGrid* g = w.grid;
    ASSERT_EQ(g->GetNumberRows(), 5);
    EXPECT_EQ(g->GetNumberCols(), 9);
    EXPECT_EQ(Text(g->GetCellValue(2, 2)), "Jo \"JJ\" Jones");
    EXPECT_EQ(Text(g->GetCellValue(4, 0)), "/gone/b.csv");
    EXPECT_EQ(Text(g->GetColLabelValue(8)), "I");

    const wxColour title(170, 180, 200), finished(230, 230, 230);
    const wxColour plain = g->GetDefaultCellBackgroundColour();
    struct Case { int row, col; wxColour colour; };
    const Case cases[] = {
        {0, 0, title}, {0, 1, title}, {0, 2, title}, {0, 8, title}, {3, 0, title}, {3, 1, title},
        {1, 0, finished}, {1, 1, finished}, {4, 1, finished}, {1, 2, plain}, {4, 8, plain},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g->GetCellBackgroundColour(c.row, c.col), c.colour) << c.row << "," << c.col;
}

TEST_F(ResultGridWindowTest, WideRowsAddColumnsThatGetTheirLettersAtTheEnd) {
    vantrel3& w = OpenWindow();
    ResultGrid* g = w.grid;
    g->BeginBatch();
    g->AddResultLines({R"("Source","Row","a","b","c","d","e","f","g","h","i","j","k","l")",
                       R"("/x.csv","1","1","2","3","4","5","6","7","8","9","10","11","12")"},
                      false);
    EXPECT_EQ(g->GetNumberCols(), 14);
    EXPECT_EQ(Text(g->GetColLabelValue(9)), "");
    g->FinishSearch();
    g->EndBatch();
    EXPECT_EQ(Text(g->GetColLabelValue(9)), "J");
    EXPECT_EQ(Text(g->GetColLabelValue(13)), "N");
    EXPECT_EQ(g->GetColSize(13), ScaleUnits(120, w.zoom().y));
    EXPECT_EQ(Text(g->GetCellValue(1, 13)), "12");
}

TEST_F(ResultGridWindowTest, ClearGridRestoresTheDefaultState) {
    vantrel3& w = OpenWithResults();
    w.resultcount = 3;
    w.status->SetStatusText("Searched 3 records");
    w.grid->SetColSize(0, 300);
    PressButton(w.clearbutton);
    Pump(30);
    EXPECT_EQ(w.grid->GetNumberRows(), 0);
    ASSERT_EQ(w.grid->GetNumberCols(), 9);
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(Text(w.grid->GetColLabelValue(c)), std::string(1, static_cast<char>('A' + c)));
        EXPECT_EQ(w.grid->GetColSize(c), ScaleUnits(c == 0 ? 60 : 140, w.zoom().y)) << c;
    }
    EXPECT_EQ(w.resultcount, 0);
    EXPECT_EQ(Text(w.status->GetStatusText()), "");
    EXPECT_EQ(w.grid->GetSelectionMode(), wxGrid::wxGridSelectRows);
    EXPECT_FALSE(w.grid->IsEditable());
}

TEST_F(ResultGridWindowTest, ScrollBarsStayInSightWithoutThePointer) {
    vantrel3& w = OpenWindow();
    using GetOverlay = int (*)(void*);
    auto overlay = reinterpret_cast<GetOverlay>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_overlay_scrolling"));
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(w.grid->GetHandle(), nullptr);
    // Overlay scroll bars fade out while the pointer is elsewhere.
    EXPECT_EQ(overlay(w.grid->GetHandle()), 0);
}

TEST_F(ResultGridWindowTest, ClearGridWaitsWhileAnOperationRuns) {
    vantrel3& w = OpenWithResults();
    {
        auto op = w.BeginOperation();
        ASSERT_TRUE(op);
        PressButton(w.clearbutton);
        EXPECT_EQ(w.grid->GetNumberRows(), 5);
    }
    PressButton(w.clearbutton);
    EXPECT_EQ(w.grid->GetNumberRows(), 0);
}

TEST_F(ResultGridWindowTest, RightClickCopiesTheClickedRowAndAll) {
    vantrel3& w = OpenWithResults();
    ResultGrid* g = w.grid;

    PutOnClipboard("before");
    RightClickAndChoose(g, 2, "Copy Selected Rows");
    EXPECT_EQ(g->GetGridCursorRow(), 2);
    EXPECT_EQ(ReadClipboard(), "\"" + fileA + R"(","2","Jo ""JJ"" Jones","York","","","","","")");

    RightClickAndChoose(g, 4, "Copy All");
    const std::string empties = R"(,"","","","","")";
    EXPECT_EQ(ReadClipboard(), R"("Source","Row","Name","Town")" + empties + "\r\n\"" + fileA +
                                   R"(","1","Smith","Leeds")" + empties + "\r\n\"" + fileA +
                                   R"(","2","Jo ""JJ"" Jones","York")" + empties + "\r\n" +
                                   R"("Source","Row","Id","")" + empties + "\r\n" +
                                   R"("/gone/b.csv","5","42","")" + empties);

    RightClickAndChoose(g, 1, "Copy Current Row (with titles)");
    EXPECT_EQ(ReadClipboard(), "\"Source\",\"Row\",\"Name\",\"Town\"\r\n\"" + fileA + R"(","1","Smith","Leeds")");
    EXPECT_TRUE(messages.log.empty());

    RightClickAndChoose(g, 0, "Copy Current Row (with titles)");
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"No Data"});
    // A later title row: nothing happens, the clipboard keeps what it had.
    PutOnClipboard("kept");
    RightClickAndChoose(g, 3, "Copy Current Row (with titles)");
    EXPECT_EQ(ReadClipboard(), "kept");
    EXPECT_EQ(messages.log.size(), 1u);
}

// A hit on a line of megabytes: the grid draws its start (laying out all of it took many seconds
// at every repaint), while a copy takes the whole cell.
TEST_F(ResultGridWindowTest, ACellOfMegabytesShowsItsStartAndCopiesWhole) {
    vantrel3& w = OpenWindow();
    std::string big(4u << 20, 'x');
    big.replace(0, 5, "Start");
    big.replace(big.size() - 3, 3, "end");
    w.grid->BeginBatch();
    w.grid->AddResultLines({R"("Source","Row","Name")", "\"/d/a.csv\",\"1\",\"" + big + "\""}, false);
    w.grid->FinishSearch();
    w.grid->EndBatch();
    Pump(50);
    // (Texts of megabytes are compared as truth values: a failure would print them.)
    const std::string shown = Text(w.grid->GetCellValue(1, 2));
    EXPECT_EQ(shown.size(), kShownCellBytes + 3);
    EXPECT_TRUE(shown == big.substr(0, kShownCellBytes) + "\xE2\x80\xA6");
    EXPECT_EQ(Text(w.grid->GetCellValue(1, 1)), "1");
    w.CopyAllRows();
    const std::string empties = R"(,"","","","","","")";
    EXPECT_TRUE(ReadClipboard() == R"("Source","Row","Name")" + empties + "\r\n" + R"("/d/a.csv","1",")" + big +
                                       "\"" + empties);
}

// No row to copy: the clipboard keeps the user's text. "Copy All" copies the grid as it is, empty.
TEST_F(ResultGridWindowTest, CopiesOfAnEmptyGrid) {
    vantrel3& w = OpenWindow();
    PutOnClipboard("before");
    w.CopySelectedRows();
    EXPECT_EQ(ReadClipboard(), "before");
    w.CopyAllRows();
    EXPECT_EQ(ReadClipboard(), "");
    EXPECT_TRUE(messages.log.empty());
}

TEST_F(ResultGridWindowTest, ClickThenShiftDownSelectsARunOfRows) {
    vantrel3& w = OpenWithResults();
    ResultGrid* g = w.grid;
    Click(g, 1, 2);
    EXPECT_EQ(g->GetGridCursorRow(), 1);
    EXPECT_EQ(g->RowsToCopy(), (std::vector<std::size_t>{1}));

    sim.Char(WXK_DOWN, wxMOD_SHIFT);
    sim.Char(WXK_DOWN, wxMOD_SHIFT);
    Pump(60);
    EXPECT_EQ(g->GetGridCursorRow(), 3);
    EXPECT_EQ(g->RowsToCopy(), (std::vector<std::size_t>{1, 2, 3}));
    g->CopySelectedRows();
    EXPECT_EQ(ReadClipboard(), RowsAsCsv(g->Model(), {1, 2, 3}));

    // A click with Shift held makes the clicked row the only one again.
    sim.KeyDown(WXK_SHIFT);
    Click(g, 4, 1);
    sim.KeyUp(WXK_SHIFT);
    Pump(30);
    EXPECT_EQ(g->RowsToCopy(), (std::vector<std::size_t>{4}));

    // Shift+Home runs from the row clicked up to the first row.
    sim.Char(WXK_HOME, wxMOD_SHIFT);
    Pump(60);
    EXPECT_EQ(g->RowsToCopy(), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

TEST_F(ResultGridWindowTest, ArrowKeysCarryTheWholeRowHighlightWithTheCursor) {
    vantrel3& w = OpenWithResults();
    ResultGrid* g = w.grid;
    Click(g, 1, 2);
    sim.Char(WXK_DOWN);
    Pump(60);
    EXPECT_EQ(g->GetGridCursorRow(), 2);
    EXPECT_FALSE(g->IsInSelection(1, 0));
    for (int c = 0; c < g->GetNumberCols(); ++c) EXPECT_TRUE(g->IsInSelection(2, c)) << c;
    EXPECT_EQ(g->RowsToCopy(), (std::vector<std::size_t>{2}));

    // Out of a run of rows, a plain arrow key leaves the cursor's row alone selected.
    sim.Char(WXK_DOWN, wxMOD_SHIFT);
    Pump(60);
    EXPECT_EQ(g->RowsToCopy(), (std::vector<std::size_t>{2, 3}));
    sim.Char(WXK_UP);
    Pump(60);
    EXPECT_EQ(g->GetGridCursorRow(), 2);
    EXPECT_TRUE(g->IsInSelection(2, 0));
    EXPECT_FALSE(g->IsInSelection(3, 0));
}

TEST_F(ResultGridWindowTest, DoubleClickOpensTheRowsSourceFile) {
    vantrel3& w = OpenWithResults();
    ResultGrid* g = w.grid;
    sim.MouseMove(CellCentre(g, 2, 3));
    Pump(30);
    sim.MouseDblClick();
    Pump(100);
    EXPECT_EQ(launcher.opened, std::vector<std::string>{fileA});

    // A title row, a file that is gone, and a double click with Ctrl held open nothing.
    for (int row : {0, 4}) {
        sim.MouseMove(CellCentre(g, row, 1));
        Pump(30);
        sim.MouseDblClick();
        Pump(100);
    }
    sim.MouseMove(CellCentre(g, 1, 1));
    Pump(30);
    sim.KeyDown(WXK_CONTROL);
    sim.MouseDblClick();
    sim.KeyUp(WXK_CONTROL);
    Pump(100);
    EXPECT_EQ(launcher.opened, std::vector<std::string>{fileA});
    EXPECT_TRUE(messages.log.empty());
}

namespace {

// The clipboard's plain-text bytes in the system character set, as a program of that locale
// reads them.
std::string ReadLocaleClipboardBytes() {
    wxClipboardLocker locker;
    if (!locker) return "<clipboard could not be opened>";
    wxCustomDataObject data{wxDataFormat(wxDF_TEXT)};
    if (!wxTheClipboard->GetData(data)) return "<no data>";
    return std::string(static_cast<const char*>(data.GetData()), data.GetSize());
}

}  // namespace

TEST_F(ResultGridWindowTest, SystemCharsetSettingConvertsTheCopies) {
    vantrel3& w = OpenWindow();
    w.grid->AddResultLines({R"("Source","Row","Name")", "\"/d/a.csv\",\"1\",\"M\xC3\xBCller\""}, false);
    // The row chosen, as a click leaves it: the cursor on it and the row selected.
    w.grid->SetGridCursor(1, 0);
    w.grid->SelectRow(1);
    const std::string utf8 = "\"/d/a.csv\",\"1\",\"M\xC3\xBCller\",\"\",\"\",\"\",\"\",\"\",\"\"";

    w.usesystemcharset = true;
    {
        ScopedCharset charset("UTF-8");
        w.CopySelectedRows();
        EXPECT_EQ(ReadClipboard(), utf8);
    }
    {
        ScopedCharset charset("ISO-8859-1");
        w.CopySelectedRows();
        EXPECT_EQ(ReadLocaleClipboardBytes(), "\"/d/a.csv\",\"1\",\"M\xFCller\",\"\",\"\",\"\",\"\",\"\",\"\"");
    }
    w.usesystemcharset = false;
    w.CopySelectedRows();
    EXPECT_EQ(ReadClipboard(), utf8);
}

// After a search nobody has clicked a row; the grid's own cursor on row 0 is no choice, so
// "Copy Selected Rows" and Ctrl+C copy nothing until a row is chosen: what the user had on the
// clipboard stays there.
TEST_F(ResultGridWindowTest, NoRowChosenAfterASearchCopiesNothing) {
    WriteFile("data/a.csv", "Name,Town\nSmith,Leeds\nSmithson,York\n");
    vantrel3& w = OpenWindow();
    w.Raise();
    w.basepathedit->ChangeValue(wxString::FromUTF8(PathOf("data")));
    TypeText(w.criteria, "smith");
    PressEnter(w.criteria);
    Pump(50);
    ResultGrid* g = w.grid;
    ASSERT_EQ(g->GetNumberRows(), 3);
    g->GetGridWindow()->SetFocus();
    Pump(50);
    g->SetGridCursor(0, 0);  // where the grid puts it by itself
    EXPECT_EQ(g->RowsToCopy(), std::vector<std::size_t>{});

    PutOnClipboard("before");
    w.CopySelectedRows();
    EXPECT_EQ(ReadClipboard(), "before");
    sim.Char('C', wxMOD_CONTROL);
    Pump(60);
    EXPECT_EQ(ReadClipboard(), "before");

    Click(g, 2, 2);
    EXPECT_EQ(g->RowsToCopy(), std::vector<std::size_t>{2});
    sim.Char('C', wxMOD_CONTROL);
    Pump(60);
    EXPECT_EQ(ReadClipboard(), RowsAsCsv(g->Model(), {2}));

    // A new search forgets the row chosen in the last one.
    PressEnter(w.criteria);
    Pump(50);
    g->SetGridCursor(2, 0);
    EXPECT_EQ(g->RowsToCopy(), std::vector<std::size_t>{});
    EXPECT_TRUE(messages.log.empty());
}

// Clear Grid and a new search bring the first columns back into sight.
TEST_F(ResultGridWindowTest, ResetScrollsBackToTheFirstColumns) {
    std::string titles = "T0", row = "smith";
    for (int i = 1; i < 60; ++i) {
        titles += ",T" + std::to_string(i);
        row += ",v" + std::to_string(i);
    }
    WriteFile("data/wide.csv", titles + "\n" + row + "\n");
    vantrel3& w = OpenWindow();
    w.basepathedit->ChangeValue(wxString::FromUTF8(PathOf("data")));
    TypeText(w.criteria, "smith");
    auto scrollRight = [&] {
        w.grid->MakeCellVisible(1, 55);
        Pump(30);
        int x = 0, y = 0;
        w.grid->GetViewStart(&x, &y);
        EXPECT_GT(x, 0);
    };
    auto viewStartX = [&] {
        int x = -1, y = -1;
        w.grid->GetViewStart(&x, &y);
        return x;
    };
    PressEnter(w.criteria);
    Pump(30);
    ASSERT_EQ(w.grid->GetNumberCols(), 62);
    scrollRight();
    PressEnter(w.criteria);
    Pump(30);
    EXPECT_EQ(viewStartX(), 0);

    scrollRight();
    PressButton(w.clearbutton);
    Pump(30);
    EXPECT_EQ(viewStartX(), 0);
}

namespace {

// What another X program gets when it asks the clipboard for `target`; nullopt when xclip cannot
// be run or gets nothing. The window owns the clipboard and answers while xclip waits.
std::optional<std::string> ClipboardAs(const std::string& target) {
    std::vector<std::string> args{"xclip", "-o", "-selection", "clipboard", "-t", target};
    std::vector<gchar*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    GPid pid = 0;
    gint out = -1;
    const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDERR_TO_DEV_NULL);
    if (!g_spawn_async_with_pipes(nullptr, argv.data(), nullptr, flags, nullptr, nullptr, &pid, nullptr, &out, nullptr,
                                  nullptr))
        return std::nullopt;
    ::fcntl(out, F_SETFL, O_NONBLOCK);
    std::string bytes;
    int status = 0;
    bool exited = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(out, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<std::size_t>(n));
        if (exited && n == 0) break;
        if (!exited && ::waitpid(pid, &status, WNOHANG) == pid) exited = true;
        wxTheApp->Yield(true);
    }
    ::close(out);
    if (!exited) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return std::nullopt;
    }
    g_spawn_close_pid(pid);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return bytes;
}

}  // namespace

// Programs ask for text by several names; every one gets the copy, byte for byte.
TEST_F(ResultGridWindowTest, OtherProgramsGetTheCopyUnderEveryTextTarget) {
    vantrel3& w = OpenWithResults();
    w.CopyAllRows();
    const std::string expected = AllRowsAsCsv(w.grid->Model());
    const std::optional<std::string> targets = ClipboardAs("TARGETS");
    ASSERT_TRUE(targets.has_value()) << "xclip must be installed (scripts/install-deps.sh)";
    for (const char* target : {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING", "TEXT"}) {
        EXPECT_NE(targets->find(std::string(target) + "\n"), std::string::npos) << target << " in " << *targets;
        EXPECT_EQ(ClipboardAs(target), expected) << target;
    }

    // Bytes in the system character set are not announced as UTF-8.
    ASSERT_TRUE(PutClipboardText("M\xFCller", ClipboardEncoding::Locale));
    const std::string localeTargets = ClipboardAs("TARGETS").value_or("");
    for (const char* target : {"text/plain\n", "STRING\n", "TEXT\n"})
        EXPECT_NE(localeTargets.find(target), std::string::npos) << target << " in " << localeTargets;
    for (const char* target : {"UTF8_STRING", "charset=utf-8"})
        EXPECT_EQ(localeTargets.find(target), std::string::npos) << target << " in " << localeTargets;
    EXPECT_EQ(ClipboardAs("text/plain"), "M\xFCller");
    EXPECT_EQ(ClipboardAs("STRING"), "M\xFCller");
}

namespace {

// Another program holding the clipboard: xclip, in the foreground, offering `text` until some
// program takes the clipboard from it, when it ends.
class OtherProgramsClipboard {
public:
    explicit OtherProgramsClipboard(const std::string& text) {
        const char* argv[] = {"xclip", "-selection", "clipboard", "-i", "-quiet", nullptr};
        gint in = -1;
        const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                                    G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
        if (!g_spawn_async_with_pipes(nullptr, const_cast<gchar**>(argv), nullptr, flags, nullptr, nullptr, &pid_, &in,
                                      nullptr, nullptr, nullptr))
            return;
        const bool written = ::write(in, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(in);
        for (int i = 0; written && i < 100 && ClipboardAs("UTF8_STRING") != text; ++i) wxMilliSleep(20);
    }
    ~OtherProgramsClipboard() {
        if (Holds()) ::kill(pid_, SIGTERM);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    // Still running: nobody took the clipboard from it.
    bool Holds() {
        if (pid_ <= 0 || ended_) return false;
        int status = 0;
        ended_ = ::waitpid(pid_, &status, WNOHANG) == pid_;
        if (ended_) pid_ = 0;
        return !ended_;
    }

private:
    GPid pid_ = 0;
    bool ended_ = false;
};

}  // namespace

// With no row chosen the window does not even take the clipboard: another program's text stays
// there, served by that program.
TEST_F(ResultGridWindowTest, NoRowChosenLeavesAnotherProgramsClipboardAlone) {
    vantrel3& w = OpenWithResults();
    ResultGrid* g = w.grid;
    g->GetGridWindow()->SetFocus();
    Pump(50);
    ASSERT_EQ(g->RowsToCopy(), std::vector<std::size_t>{});
    OtherProgramsClipboard other("the user's text");
    ASSERT_TRUE(other.Holds()) << "xclip must be installed (scripts/install-deps.sh)";
    ASSERT_EQ(ReadClipboard(), "the user's text");

    w.CopySelectedRows();
    sim.Char('C', wxMOD_CONTROL);
    Pump(60);
    EXPECT_TRUE(other.Holds());
    EXPECT_EQ(ReadClipboard(), "the user's text");

    // A chosen row is copied: the window takes the clipboard, and xclip ends.
    Click(g, 2, 2);
    sim.Char('C', wxMOD_CONTROL);
    Pump(60);
    EXPECT_EQ(ReadClipboard(), RowsAsCsv(g->Model(), {2}));
    for (int i = 0; i < 100 && other.Holds(); ++i) Pump(10);
    EXPECT_FALSE(other.Holds());
}
