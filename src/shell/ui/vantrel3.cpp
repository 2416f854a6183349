#include "shell/ui/vantrel3.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>

#include "base/QtfEscape.h"
#include "base/Path.h"
#include "base/ui/WxText.h"
#include "results/ui/ResultGrid.h"
#include "shell/Settings.h"
#include "shell/StartupFiles.h"
#include "shell/ui/GtkStyle.h"
#include "shell/ui/ShellCommands.h"
#include "shell/ui/Images.h"
#include "shell/ui/ReminderPanel.h"
#include "shell/ui/WindowHost.h"
#include "shell/ui/WxDialogs.h"
#include "shell/ui/WxMessageSink.h"

using vantrel::ControlKind;
using vantrel::LayoutItem;
using vantrel::MainLayout;
using vantrel::PixelRect;

namespace {

// Controls that the keyboard's focus moves pass over; a click still focuses them.
template <class Base>
class NoTabStop : public Base {
public:
    using Base::Base;
    bool AcceptsFocusFromKeyboard() const override { return false; }
};

// The status bar keeps its text on the bottom line, below the index label and beside the
// progress bars that share it.
class BottomTextStatusBar : public wxStatusBar {
public:
    explicit BottomTextStatusBar(wxWindow* parent) : wxStatusBar(parent, wxID_ANY, 0) {}

protected:
    void DrawFieldText(wxDC& dc, const wxRect& rc, int i, int textHeight) override {
        wxString text = GetStatusText(i);
        if (text.empty()) return;
        dc.SetTextForeground(GetForegroundColour());
        int y = rc.GetBottom() - textHeight - 3;
        dc.DrawText(text, rc.x + 6, std::max(rc.y, y));
    }
};

vantrel::WindowRect ToWindowRect(const wxRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

// The control of one entry of the layout table, on `parent`; none for the menu bar's entry.
wxWindow* MakeControl(wxWindow* parent, const LayoutItem& it) {
    const wxString text = vantrel::ToWx(it.text);
    switch (it.kind) {
        case ControlKind::MenuBar:
            return nullptr;
        case ControlKind::DropList:
            if (it.wantsKeyboardFocus) return new wxChoice(parent, wxID_ANY);
            return new NoTabStop<wxChoice>(parent, wxID_ANY);
        case ControlKind::EditString:
        case ControlKind::EditField: {
            long style = it.readOnly ? wxTE_READONLY : wxTE_PROCESS_ENTER;
            if (it.wantsKeyboardFocus) return new wxTextCtrl(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, style);
            return new NoTabStop<wxTextCtrl>(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, style);
        }
        case ControlKind::Label: {
            const long style = wxST_NO_AUTORESIZE | (it.centred ? wxALIGN_CENTRE_HORIZONTAL : wxALIGN_LEFT);
            return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, style);
        }
        case ControlKind::Button:
            return new wxButton(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        case ControlKind::ProgressIndicator:
            return new wxGauge(parent, wxID_ANY, 1000, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
    }
    return nullptr;
}

// Name, tip, font and text colour of a control as its layout entry gives them.
void StyleControl(wxWindow& w, const LayoutItem& it, const wxFont& standard, double zoomY) {
    w.SetName(vantrel::ToWx(it.id));
    if (!it.tip.empty()) w.SetToolTip(vantrel::ToWx(it.tip));
    if (it.bold || it.fontHeight > 0) {
        wxFont f = standard;
        if (it.bold) f.SetWeight(wxFONTWEIGHT_BOLD);
        if (it.fontHeight > 0) f.SetPixelSize(wxSize(0, vantrel::ScaleUnits(it.fontHeight, zoomY)));
        w.SetFont(f);
    }
    if (it.textColor >= 0) {
        // wx gives the colour to every state of the widget, the disabled one included.
        w.SetForegroundColour(wxColour((it.textColor >> 16) & 0xFF, (it.textColor >> 8) & 0xFF, it.textColor & 0xFF));
    }
}

}  // namespace

vantrel3::vantrel3(const vantrel3Options& options)
    : wxFrame(nullptr, wxID_ANY, wxString(), wxPoint(0, 0), wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER),
      options_(options) {
    vantrel::UseCompactControls(this);
    host_ = std::make_unique<vantrel::WindowHost>(*this);
    if (!options_.messages) ownMessages_ = std::make_unique<vantrel::WxMessageSink>(this);
    if (!options_.dialogs) ownDialogs_ = std::make_unique<vantrel::WxDialogs>(this);
    if (!options_.opener) ownOpener_ = vantrel::MakeDesktopOpener();

    MeasureZoom();
    SetIcons(vantrel::WindowIcons());

    versionstring = "3.5.2";
    buildtag = vantrel::MakeBuildTag(versionstring);

    InitLayout();
    SetTitle(vantrel::ToWx("Vantrel " + versionstring));

    Bind(wxEVT_CLOSE_WINDOW, &vantrel3::OnClose, this);

    MakeStatusBar();
    FitToLayoutSize();

    usesystemcharset = false;
    folderchanged = false;
    indexedrecords = 0;

    MakeGrid();
    MoveControlsToStatusBar();

    reminderpanel = new vantrel::ReminderPanel(body);
    reminderpanel->Hide();

    BindContextMenus();

    limithit = false;
    prgress->Hide();
    prgress2->Hide();
    prgress_label->Hide();
    prgress_label2->Hide();

    cancelled = false;
    reminders = 1;
    spacereplace = 0;

    MainMenu(*menu);
    // The grid's rows and the reminders switch change in many places; the menus follow them
    // whenever the window has nothing else to do, which is always before a menu can open.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
        UpdateMenus();
        e.Skip();
    });
    FitToLayoutSize();

    LocateFiles();

    indexinfolabel->SetLabel(wxString());

    stopbutton->Hide();
    searchbutton->Show();
    searchbutton->Enable();

    BindButtons();
    FillLists();

    LoadWindowState();
    UpdateMenus();

    StoreSettings(vantrel::Settings{});  // the defaults, for the keys the settings file leaves out
    ReadSettings();

    ResetResultGrid();
    BuildColumnLetters();
    SetGridColumnLetters();
    csvfound = 0;
    grid->SetDoubleClickHandler([this] { OpenSourceFile(); });
    ApplyLookupType();
    if (vantrel::IsFolder(vantrel::ToForwardSlashes(vantrel::FromWx(basepathedit->GetValue())))) RefreshColumnTitles();

    // Opened last; a failure (another program holding the file locked, say) leaves the session
    // closed, and the next index search or build opens it again.
    db.Open(dbfile);
    db.ClearError();

    Relayout();
}

vantrel3::~vantrel3() {
    db.Close();
}

// ---- The constructor's steps.

void vantrel3::MeasureZoom() {
    wxClientDC dc(this);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    wxSize sample = dc.GetTextExtent(wxString(vantrel::kZoomSample.data(), vantrel::kZoomSample.size()));
    zoom_ = vantrel::ZoomForFont(sample.x, sample.y);
}

void vantrel3::MakeStatusBar() {
    status = new BottomTextStatusBar(this);
    // The bar adds its borders to the minimum height it is given; it must come out 50 high.
    status->SetMinHeight(vantrel::kStatusBarHeight);
    SetStatusBar(status);
    if (const int extra = status->GetSize().y - vantrel::kStatusBarHeight; extra > 0) {
        status->SetMinHeight(vantrel::kStatusBarHeight - extra);
        SetStatusBar(nullptr);
        SetStatusBar(status);
    }
}

void vantrel3::MakeGrid() {
    grid = new vantrel::ResultGrid(body);
    grid->SetWidthScale([this](int units) { return vantrel::ScaleUnits(units, zoom_.y); });
    grid->SetMessageSink(&messages());
    grid->SetSystemCharsetSetting([this] { return usesystemcharset; });
}

void vantrel3::MoveControlsToStatusBar() {
    for (const auto& sp : vantrel::kStatusBarPlaces) {
        wxWindow* w = controls_[vantrel::LayoutIndex(sp.id)];
        w->Reparent(status);
    }
    status->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        PlaceStatusBarControls();
        e.Skip();
    });
}

void vantrel3::BindContextMenus() {
    grid->SetMenuBuilder([this](wxMenu& m) { GridMenu(m); });
    columndroplist->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SelectColumnReference(); });
    criteria->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        wxMenu m;
        CriteriaMenu(m);
        if (m.GetMenuItemCount() > 0) criteria->PopupMenu(&m);
    });
}

void vantrel3::LocateFiles() {
    homedir = vantrel::HomeFolder();

    exedir_ = options_.exedir.empty() ? vantrel::ExecutableFolder() : options_.exedir;
    cfgdir = vantrel::ToForwardSlashes(exedir_ + "/include");
    helpfile = vantrel::JoinPath(cfgdir, "help.pdf");
    iconfile = vantrel::JoinPath(cfgdir, "vantrel.png");
    vantrel::EnsureFolder(cfgdir);
    cfgfile = vantrel::ToForwardSlashes(vantrel::JoinPath(cfgdir, "vantrel.cfg"));
    dbfile = vantrel::ToForwardSlashes(vantrel::JoinPath(cfgdir, "csvindex.db"));

    // Written directly (no shell): the desktop entry reads the desktop's name from it later.
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    vantrel::WriteXdgFile(vantrel::JoinPath(cfgdir, "xdg"), desktop ? desktop : "");
}

void vantrel3::BindButtons() {
    BindPush(searchbutton, [this] { RunSearch(); });
    BindPush(stopbutton, [this] { CancelSearch(); });
    criteria->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { RunSearch(); });
    criteria->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { CheckCriteria(); });
    // A search in progress keeps its grid and counters; Clear Grid waits until it ends.
    BindPush(clearbutton, [this] {
        if (!OperationRunning()) ResetResultGrid();
    });
    BindPush(choosepathbutton, [this] { ChooseSearchFolder(); });
    choosepathbutton->SetToolTip("Choose Search Folder");
    choosepathbutton->SetBitmap(wxArtProvider::GetBitmap(wxART_FOLDER_OPEN, wxART_BUTTON));
}

void vantrel3::FillLists() {
    searchtypedroplist->Append("FullText");
    searchtypedroplist->Append("Index");
    searchtypedroplist->SetSelection(0);
    for (const char* name : {"Contains", "Starts With", "Exact Match", "Soundex", "Metaphone", "Regex", "Sqlite"})
        lookupdroplist->Append(name);
    lookupdroplist->SetSelection(0);
    finddroplist->Append("Match ANY");
    finddroplist->Append("Match ALL");
    finddroplist->SetSelection(0);
    lookupdroplist->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyLookupType(); });
}

void vantrel3::InitLayout() {
    SetName("vantrel3Layout");
    menu = new wxMenuBar();
    SetMenuBar(menu);
    body = new wxPanel(this, wxID_ANY);
    const wxFont standard = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);

    const auto& table = MainLayout();
    for (size_t i = 0; i < table.size(); ++i) {
        controls_[i] = MakeControl(body, table[i]);
        if (controls_[i]) StyleControl(*controls_[i], table[i], standard, zoom_.y);
    }

    auto at = [&](const char* id) { return controls_[vantrel::LayoutIndex(id)]; };
    columndroplist = static_cast<wxChoice*>(at("columndroplist"));
    basepathedit = static_cast<wxTextCtrl*>(at("basepathedit"));
    pathlabel = static_cast<wxStaticText*>(at("pathlabel"));
    findlabel = static_cast<wxStaticText*>(at("findlabel"));
    finddroplist = static_cast<wxChoice*>(at("finddroplist"));
    searchtypedroplist = static_cast<wxChoice*>(at("searchtypedroplist"));
    stopbutton = static_cast<wxButton*>(at("stopbutton"));
    criteria = static_cast<wxTextCtrl*>(at("criteria"));
    choosepathbutton = static_cast<wxButton*>(at("choosepathbutton"));
    searchbutton = static_cast<wxButton*>(at("searchbutton"));
    columnlistlabel = static_cast<wxStaticText*>(at("columnlistlabel"));
    criterialookupinfo = static_cast<wxStaticText*>(at("criterialookupinfo"));
    clearbutton = static_cast<wxButton*>(at("clearbutton"));
    prgress = static_cast<wxGauge*>(at("prgress"));
    prgress_label2 = static_cast<wxStaticText*>(at("prgress_label2"));
    prgress2 = static_cast<wxGauge*>(at("prgress2"));
    prgress_label = static_cast<wxStaticText*>(at("prgress_label"));
    searchtypelabel = static_cast<wxStaticText*>(at("searchtypelabel"));
    lookupdroplist = static_cast<wxChoice*>(at("lookupdroplist"));
    lookuplabel = static_cast<wxStaticText*>(at("lookuplabel"));
    indexinfolabel = static_cast<wxStaticText*>(at("indexinfolabel"));
    criterialabel = static_cast<wxStaticText*>(at("criterialabel"));

    FitToLayoutSize();
    SetPosition(wxPoint(0, 0));

    body->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Relayout();
        e.Skip();
    });
    auto rememberNormalRect = [this] {
        if (!IsMaximized() && !IsIconized() && !IsFullScreen()) normalRect_ = ToWindowRect(GetRect());
    };
    Bind(wxEVT_MOVE, [rememberNormalRect](wxMoveEvent& e) {
        rememberNormalRect();
        e.Skip();
    });
    Bind(wxEVT_SIZE, [rememberNormalRect](wxSizeEvent& e) {
        rememberNormalRect();
        e.Skip();
    });
}

void vantrel3::FitToLayoutSize() {
    // The window's size is the layout's, with the menu bar on top and the status bar at the
    // bottom inside it. GTK tells the menu bar's height only once the window is on the screen:
    // until then a guess serves, and Relayout corrects the size when the real height differs.
    const int width = vantrel::ScaleUnits(vantrel::kLayoutWidth, zoom_.x);
    const int height = vantrel::ScaleUnits(vantrel::kLayoutHeight, zoom_.y);
    const bool hasMenu = menu && menu->GetMenuCount() > 0;
    int menuHeight = 0;
    if (hasMenu) {
        menuHeight = menu->IsShownOnScreen() ? menu->GetSize().y : vantrel::ScaleUnits(24, zoom_.y);
    }
    fittedMenuHeight_ = menuHeight;
    fitPending_ = hasMenu && !menu->IsShownOnScreen();
    const int statusHeight = status ? vantrel::kStatusBarHeight : 0;
    const int clientHeight = std::max(50, height - menuHeight - statusHeight);
    SetMinClientSize(wxSize(-1, -1));
    SetMinSize(wxSize(-1, -1));
    SetClientSize(width, clientHeight);
    SetMinSize(GetSize());
}

void vantrel3::Relayout() {
    if (!body) return;
    // Layout places count from the top of the menu bar, which sits above the panel.
    if (menu) menuHeight_ = menu->GetMenuCount() > 0 ? menu->GetSize().y : 0;
    if (fitPending_ && menu && menu->IsShownOnScreen()) {
        fitPending_ = false;
        if (menuHeight_ != fittedMenuHeight_ && !placementLoaded_) {
            FitToLayoutSize();
            return;  // the resize comes back here
        }
    }
    const wxSize size = body->GetClientSize();
    const int layoutHeight = size.y + menuHeight_;
    const auto& table = MainLayout();
    for (size_t i = 0; i < table.size(); ++i) {
        const LayoutItem& it = table[i];
        wxWindow* w = controls_[i];
        if (!w || it.movedToStatusBar) continue;
        PixelRect r = vantrel::PlaceRect(it.place, size.x, layoutHeight, zoom_.x, zoom_.y);
        r.y -= menuHeight_;
        if (it.kind == ControlKind::Label) {
            // Labels centre their line vertically in their place.
            int line = w->GetCharHeight();
            if (line < r.h) {
                r.y += (r.h - line) / 2;
                r.h = line;
            }
        }
        w->SetSize(r.x, r.y, r.w, r.h);
    }
    if (grid) {
        PixelRect r = vantrel::PlaceRect(vantrel::kGridPlace, size.x, layoutHeight, zoom_.x, zoom_.y);
        grid->SetSize(r.x, r.y - menuHeight_, r.w, r.h);
    }
    if (reminderpanel) {
        PixelRect r = vantrel::PlaceRect(vantrel::kReminderPlace, size.x, layoutHeight, zoom_.x, 1.0);
        r.y -= menuHeight_;
        // In a small window the panel would run past the bottom edge and lose its border.
        r.h = std::max(0, std::min(r.h, size.y - r.y - 4));
        reminderpanel->SetSize(r.x, r.y, r.w, r.h);
        reminderpanel->Raise();
    }
}

void vantrel3::PlaceStatusBarControls() {
    if (!status) return;
    const wxSize size = status->GetClientSize();
    for (const auto& sp : vantrel::kStatusBarPlaces) {
        wxWindow* w = controls_[vantrel::LayoutIndex(sp.id)];
        PixelRect r = vantrel::PlaceRect(sp.place, size.x, size.y, zoom_.x, 1.0);
        // The bar's top edge clips nothing: a place reaching above it starts at the edge.
        if (r.y < 0) {
            r.h += r.y;
            r.y = 0;
        }
        w->SetSize(r.x, r.y, r.w, r.h);
    }
}

void vantrel3::BindPush(wxButton* button, std::function<void()> handler) {
    // Buttons act when pushed down, not on release: the mouse button going down on them, or
    // Space or Enter going down while they have the focus. Each press of a double click is a
    // push of its own: GTK reports both presses, then the double click, which is swallowed so
    // that GTK does not turn it into a click on release.
    button->Bind(wxEVT_LEFT_DOWN, [handler](wxMouseEvent&) { handler(); });
    button->Bind(wxEVT_LEFT_DCLICK, [](wxMouseEvent&) {});
    button->Bind(wxEVT_KEY_DOWN, [handler](wxKeyEvent& e) {
        const int k = e.GetKeyCode();
        if (k == WXK_SPACE || k == WXK_RETURN || k == WXK_NUMPAD_ENTER) handler();
        else e.Skip();
    });
}

vantrel::Host& vantrel3::host() { return *host_; }

vantrel::MessageSink& vantrel3::messages() { return options_.messages ? *options_.messages : *ownMessages_; }

vantrel::Dialogs& vantrel3::dialogs() { return options_.dialogs ? *options_.dialogs : *ownDialogs_; }

vantrel::DesktopOpener& vantrel3::opener() { return options_.opener ? *options_.opener : *ownOpener_; }

int vantrel3::LookupType() const { return lookupdroplist->GetSelection(); }
int vantrel3::SearchType() const { return searchtypedroplist->GetSelection(); }
int vantrel3::MatchType() const { return finddroplist->GetSelection(); }

// ---- One operation at a time, and closing while one runs.

vantrel3::Operation vantrel3::BeginOperation() {
    if (busy_ || closing_) return Operation(nullptr);
    busy_ = true;
    return Operation(this);
}

void vantrel3::Operation::End() {
    if (!window_) return;
    vantrel3* w = window_;
    window_ = nullptr;
    w->busy_ = false;
    if (w->closerequested_) w->FinishDeferredClose();
}

void vantrel3::OnClose(wxCloseEvent& event) {
    SaveAndQuit();
    if (busy_ && event.CanVeto()) event.Veto();
}

void vantrel3::SaveAndQuit() {
    if (closing_) return;
    StoreWindowState();
    if (busy_) {
        // The operation is still processing events inside its handler: it must return before
        // the window goes, or it would work on destroyed controls.
        closerequested_ = true;
        return;
    }
    closing_ = true;
    Destroy();
}

void vantrel3::FinishDeferredClose() {
    if (closing_) return;
    closing_ = true;
    // The operation may have changed what the state holds (the index build's record count).
    StoreWindowState();
    Destroy();
}

// ---- Settings and window state.

void vantrel3::ReadSettings() {
    StoreSettings(vantrel::ReadSettingsFile(vantrel::ToForwardSlashes(vantrel::JoinPath(cfgdir, "vantrel.ini")),
                                            CurrentSettings()));
}

vantrel::Settings vantrel3::CurrentSettings() const {
    vantrel::Settings s;
    s.usesystemcharset = usesystemcharset;
    s.maxdepth = maxdepth;
    s.maxfiles = maxfiles;
    s.maxfolders = maxfolders;
    s.maxresults = maxresults;
    s.codelength = codelength;
    s.customseparator = customseparator;
    s.spacereplace = spacereplace;
    s.filesplitnum = filesplitnum;
    return s;
}

void vantrel3::StoreSettings(const vantrel::Settings& s) {
    usesystemcharset = s.usesystemcharset;
    maxdepth = s.maxdepth;
    maxfiles = s.maxfiles;
    maxfolders = s.maxfolders;
    maxresults = s.maxresults;
    codelength = s.codelength;
    customseparator = s.customseparator;
    spacereplace = s.spacereplace;
    filesplitnum = s.filesplitnum;
}

void vantrel3::Serialize(vantrel::WindowState& s, bool storing) {
    if (storing) {
        s.placement.current = ToWindowRect(GetRect());
        s.placement.normal = (IsMaximized() || IsIconized()) && normalRect_.right > normalRect_.left
                                 ? normalRect_
                                 : s.placement.current;
        s.placement.minimized = IsIconized();
        s.placement.maximized = IsMaximized();
        s.lastfolder = lastfolder;
        s.basepath = vantrel::FromWx(basepathedit->GetValue());
        s.reminders = reminders;
        s.searchtype = std::max(0, searchtypedroplist->GetSelection());
        s.indexedrecords = indexedrecords;
        s.lookuptype = std::max(0, lookupdroplist->GetSelection());
        return;
    }
    const vantrel::WindowRect& n = s.placement.normal;
    // Keep the window on the desktop it is shown on now (a screen may have gone). The file's
    // corners may lie anywhere in 32 bits, so sizes are taken in 64 bits before they are fitted.
    int d = wxDisplay::GetFromPoint(wxPoint(n.left, n.top));
    if (d == wxNOT_FOUND) d = 0;
    if (n.right > n.left && n.bottom > n.top && d < static_cast<int>(wxDisplay::GetCount())) {
        const wxRect area = wxDisplay(static_cast<unsigned>(d)).GetClientArea();
        const wxSize min = GetMinSize();
        const int64_t width = int64_t(n.right) - n.left, height = int64_t(n.bottom) - n.top;
        wxRect r;
        r.width = static_cast<int>(std::max<int64_t>(std::min<int64_t>(width, area.width), min.x));
        r.height = static_cast<int>(std::max<int64_t>(std::min<int64_t>(height, area.height), min.y));
        r.x = std::clamp(n.left, area.x, std::max(area.x, area.GetRight() + 1 - r.width));
        r.y = std::clamp(n.top, area.y, std::max(area.y, area.GetBottom() + 1 - r.height));
        SetSize(r);
        normalRect_ = ToWindowRect(r);
        placementLoaded_ = true;
    }
    if (s.placement.maximized) Maximize(true);
    lastfolder = s.lastfolder;
    basepathedit->ChangeValue(vantrel::ToWx(s.basepath));
    reminders = s.reminders;
    searchtypedroplist->SetSelection(s.searchtype);
    indexedrecords = s.indexedrecords;
    lookupdroplist->SetSelection(s.lookuptype);
}

bool vantrel3::StoreWindowState() {
    vantrel::WindowState s;
    Serialize(s, true);
    std::string error;
    if (vantrel::StoreWindowStateFile(cfgfile, s, &error)) return true;
    // Once: a close during an operation stores twice, and the window closes all the same.
    if (!stateWarned_) {
        stateWarned_ = true;
        messages().Warning("[* The window state could not be saved.] &" + vantrel::QtfEscape(cfgfile) + "&" +
                           vantrel::QtfEscape(error));
    }
    return false;
}

void vantrel3::LoadWindowState() {
    vantrel::WindowState s;
    switch (vantrel::LoadWindowStateFile(cfgfile, s)) {
        case vantrel::StateLoad::NoFile:
            return;
        case vantrel::StateLoad::Damaged:
            messages().Warning("Error loading configuration file!");
            return;
        case vantrel::StateLoad::Loaded:
            Serialize(s, false);
            return;
    }
}
