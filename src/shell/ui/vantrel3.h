#pragma once
// The main window. One object holds the whole state of a run: the controls, the settings, the
// lists, counters and flags of the scan, the search and the index build, and the database
// session. Every command is a member handler.
//
// For the handlers of the other parts of the program:
//  - Long operations (search, index build, split, export, column-title refresh) start with
//        auto op = BeginOperation();
//        if (!op) return;             // another operation runs: refuse
//    and let events be processed through host().ProcessEvents(). A close request meanwhile
//    stores the window state at once; the window closes when `op` goes out of scope (or
//    op.End() is called, e.g. before calling another operation's handler such as BuildIndex).
//  - Messages go to messages() (QTF text), choosers of files and folders to dialogs().
//  - Bytes become wxString only at a widget, through base/ui/WxText.h.
#include <wx/frame.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "base/Host.h"
#include "base/MessageSink.h"
#include "base/Settings.h"
#include "csv/ScanFolders.h"
#include "csv/SplitTool.h"
#include "index/Sqlite.h"
#include "results/ui/ResultGrid.h"
#include "search/ColumnTitles.h"
#include "shell/Layout.h"
#include "shell/MainMenuModel.h"
#include "shell/WindowState.h"

class wxMenuBar;
class wxMenu;
class wxChoice;
class wxTextCtrl;
class wxStaticText;
class wxButton;
class wxGauge;
class wxGrid;
class wxPanel;
class wxStatusBar;

namespace vantrel {
class WindowHost;
class ReminderPanel;

// Opens documents and web pages with the desktop's default handlers. The window holds one;
// tests hand it a recorder.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    // False, with the reason in `error`, when no handler could be started.
    virtual bool OpenFile(const std::string& path, std::string& error) = 0;
    virtual bool OpenWebPage(const std::string& address, std::string& error) = 0;
};
}  // namespace vantrel

// How the window is made. The program passes the executable's folder; tests pass a folder of
// their own and record the messages and answer the choosers instead of showing modal windows.
struct vantrel3Options {
    std::string exedir;                        // include/ is made in it
    vantrel::MessageSink* messages = nullptr;  // nullptr: modal message boxes
    vantrel::Dialogs* dialogs = nullptr;       // nullptr: the GTK choosers
    vantrel::DesktopOpener* opener = nullptr;  // nullptr: the desktop's default handlers
};

class vantrel3 : public wxFrame {
public:
    explicit vantrel3(const vantrel3Options& options);
    ~vantrel3() override;

    // ---- The controls of the layout, in layout order (shell/Layout.h holds their places).
    wxMenuBar* menu = nullptr;
    wxChoice* columndroplist = nullptr;
    wxTextCtrl* basepathedit = nullptr;
    wxStaticText* pathlabel = nullptr;
    wxStaticText* findlabel = nullptr;
    wxChoice* finddroplist = nullptr;
    wxChoice* searchtypedroplist = nullptr;
    wxButton* stopbutton = nullptr;
    wxTextCtrl* criteria = nullptr;
    wxButton* choosepathbutton = nullptr;
    wxButton* searchbutton = nullptr;
    wxStaticText* columnlistlabel = nullptr;
    wxStaticText* criterialookupinfo = nullptr;
    wxButton* clearbutton = nullptr;
    wxGauge* prgress = nullptr;
    wxStaticText* prgress_label2 = nullptr;
    wxGauge* prgress2 = nullptr;
    wxStaticText* prgress_label = nullptr;
    wxStaticText* searchtypelabel = nullptr;
    wxChoice* lookupdroplist = nullptr;
    wxStaticText* lookuplabel = nullptr;
    wxStaticText* indexinfolabel = nullptr;
    wxStaticText* criterialabel = nullptr;

    // ---- Fields the handlers share.
    // Last folder and file of the single-file export's Save As chooser.
    struct SaveSelection {
        std::string folder;
        std::string file;
    } savesel;
    std::string splitfolder;
    std::string savefile;
    std::vector<std::string> criterialist;
    std::vector<std::string> resultlines;
    std::vector<std::string> tableinfo;
    int reminders = 1;
    int recordssearched = 0;
    int64_t rowsprocessed = 0;
    int maxdepth = 20;
    int depthfound = 0;
    std::string cfgdir;
    std::string cfgfile;
    std::string dbfile;
    int maxresults = 320000;
    bool usesystemcharset = false;
    int maxfiles = 20000;
    int subfoldercount = 0;
    int csvfound = 0;
    int maxfolders = 20000;
    int foldersfound = 0;
    std::vector<std::string> columnletters;
    wxStatusBar* status = nullptr;
    vantrel::ReminderPanel* reminderpanel = nullptr;
    std::string currentfile;
    float starttime = 0;
    float elapsed = 0;
    int codelength = 9;
    std::vector<std::string> csvfiles;
    bool cancelled = false;
    std::string lastfolder;
    std::string homedir;
    std::string iconfile;
    int spacereplace = 0;
    int resultcount = 0;
    int scandepth = 0;
    std::array<int, 4> separatorcounts{};
    int separatorchar = 0;
    int customseparator = 0;
    int filesplitnum = 2;
    std::string columnref;
    std::string helpfile;
    bool limithit = false;
    bool folderchanged = false;
    int64_t indexedrecords = 0;
    std::string buildtag;
    std::string versionstring = "3.5.2";
    vantrel::ResultGrid* grid = nullptr;
    // The index database session. An index build replaces the file and reopens the session on it.
    vantrel::SqliteSession db;

    // ---- Handlers and the operations the constructor calls.
    void SaveAndQuit();
    void GridMenu(wxMenu& bar);
    void SelectColumnReference();
    void CriteriaMenu(wxMenu& bar);
    void PasteColumnTitle();
    void MainMenu(wxMenuBar& bar);
    void FileMenu(wxMenu& bar);
    void EditMenu(wxMenu& bar);
    void ToolsMenu(wxMenu& bar);
    void HelpMenu(wxMenu& bar);
    void ToggleReminders();
    void ShowHelp();
    void ShowAbout();
    void VisitWebSite();
    void AddDesktopLink();
    int64_t CountIndexedRecords();
    void ShowTableInfo();
    void RunSearch();
    void CancelSearch();
    void CheckCriteria();
    void ResetResultGrid();
    void ChooseSearchFolder();
    void ApplyLookupType();
    void OpenSourceFile();
    void CopyCurrentRowWithTitles();
    void CopySelectedRows();
    void CopyAllRows();
    // File menu: the results to one CSV file per source file, or to one file chosen in a
    // Save As dialog (SaveResults writes savefile, asking for it when there is none yet).
    void SaveResultsToFiles();
    void SaveResultsAs();
    void SaveResults();
    void ReadSettings();
    // The settings fields as the one value the engines take, and back: the only places that
    // copy them one by one.
    vantrel::Settings CurrentSettings() const;
    void StoreSettings(const vantrel::Settings& settings);
    // Storing: copies the window's state into `state`. Loading: puts `state` into the window
    // (placement, folders, reminders, list selections, indexed records).
    void Serialize(vantrel::WindowState& state, bool storing);
    void InitLayout();
    void BuildColumnLetters();
    void SetGridColumnLetters();
    void RefreshColumnTitles();
    // The title entries of the CSV files under `folder` (the text of basepathedit).
    std::vector<vantrel::TitleEntry> CollectColumnTitles(const std::string& folder);
    void BuildIndex();
    // The Tools menu's "Split File": asks for a CSV file and a folder, and splits the file into
    // FILE_SPLIT_NUM parts (2 when that is below 2). The split tool's engine holds the part file
    // being written (`splitout`).
    void SplitFile();
    // The build itself, inside an operation that already runs (the search's rebuild offers).
    void RunIndexBuild();
    // Takes a folder scan's results into the window's fields (csvfiles and the scan counters),
    // as every operation that scans leaves them; ScanFields gives them back as a scan.
    void StoreScanFields(vantrel::FolderScan scan);
    vantrel::FolderScan ScanFields() const;

    // ---- Services for the handlers.
    vantrel::Host& host();
    vantrel::MessageSink& messages();
    vantrel::Dialogs& dialogs();
    vantrel::DesktopOpener& opener();

    // Rebuilds the sub-menus whose entries depend on the grid's rows or the reminders switch
    // when that state has changed since they were built. Runs whenever the window is idle.
    void UpdateMenus();
    // What a menu entry does; entries that start work are refused while an operation runs.
    void RunMenuCommand(vantrel::MenuCommand command);

    // Marks a long operation as running for its lifetime; empty (false) when one already runs.
    class Operation {
    public:
        Operation(Operation&& other) noexcept : window_(other.window_) { other.window_ = nullptr; }
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;
        Operation& operator=(Operation&&) = delete;
        ~Operation() { End(); }
        explicit operator bool() const { return window_ != nullptr; }
        // Ends the operation before the guard goes out of scope, e.g. to hand over to another
        // operation's handler (a search that offers an index rebuild). A close requested
        // meanwhile is carried out now, and the other handler is then refused.
        void End();

    private:
        friend class vantrel3;
        explicit Operation(vantrel3* w) : window_(w) {}
        vantrel3* window_;
    };
    [[nodiscard]] Operation BeginOperation();
    bool OperationRunning() const { return busy_; }
    // A close request came while an operation ran; the window closes when it returns.
    bool CloseRequested() const { return closerequested_; }

    // Writes the window state to cfgfile now (temporary file, then rename); the first failure
    // of a run is reported.
    bool StoreWindowState();
    // Loads cfgfile when it exists; a damaged file gives the warning and changes nothing.
    void LoadWindowState();

    // Places every control of the layout for the current size of the window.
    void Relayout();

    // The zoom of layout units in effect (it follows the standard font).
    const vantrel::LayoutZoom& zoom() const { return zoom_; }

    // The panel that holds the controls, the grid and the reminder panel.
    wxPanel* body = nullptr;

    // The lookup type and search type keys (the lists' selections).
    int LookupType() const;
    int SearchType() const;
    int MatchType() const;

private:
    // The constructor's steps.
    void MeasureZoom();
    void MakeStatusBar();
    void MakeGrid();
    // The progress bars and labels that live on the status bar.
    void MoveControlsToStatusBar();
    void BindContextMenus();
    // The home folder and the files under include/ beside the executable.
    void LocateFiles();
    void BindButtons();
    // The search-type, lookup and match lists' entries.
    void FillLists();

    void BindPush(wxButton* button, std::function<void()> handler);
    void PlaceStatusBarControls();
    void FitToLayoutSize();
    void OnClose(wxCloseEvent& event);
    void FinishDeferredClose();
    void FillSubMenu(wxMenu& menu, vantrel::SubMenu which);
    void OnMenuEntry(wxCommandEvent& event);
    vantrel::MenuState CurrentMenuState() const;

    vantrel3Options options_;
    std::string exedir_;  // the folder that holds include/: the executable's, or the one given
    vantrel::LayoutZoom zoom_;
    std::unique_ptr<vantrel::MessageSink> ownMessages_;
    std::unique_ptr<vantrel::Dialogs> ownDialogs_;
    std::unique_ptr<vantrel::DesktopOpener> ownOpener_;
    vantrel::MenuState builtMenuState_;
    wxMenu* fileMenu_ = nullptr;
    wxMenu* editMenu_ = nullptr;
    std::unique_ptr<vantrel::WindowHost> host_;
    std::array<wxWindow*, vantrel::kLayoutCount> controls_{};
    int menuHeight_ = 0;
    int fittedMenuHeight_ = 0;
    bool fitPending_ = false;
    bool placementLoaded_ = false;
    bool busy_ = false;
    bool closerequested_ = false;
    bool closing_ = false;
    bool stateWarned_ = false;  // a failed store of the window state was reported
    vantrel::WindowRect normalRect_;
};
