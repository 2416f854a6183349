// The menu bar: its four sub-menus built from the menu model, kept up to date with the state
// that decides their entries, and the dispatch of every entry to its handler.
#include <wx/artprov.h>
#include <wx/menu.h>

#include "shell/ui/GtkStyle.h"
#include "shell/ui/vantrel3.h"

using vantrel::MenuCommand;
using vantrel::MenuEntry;
using vantrel::SubMenu;

namespace {

constexpr int kFirstMenuId = wxID_HIGHEST + 100;

int MenuId(MenuCommand c) { return kFirstMenuId + static_cast<int>(c); }

wxArtID StandardImage(const std::string& name) {
    if (name == "open") return wxART_FILE_OPEN;
    if (name == "save_as") return wxART_FILE_SAVE_AS;
    return {};
}

}  // namespace

vantrel::MenuState vantrel3::CurrentMenuState() const {
    vantrel::MenuState s;
    s.gridHasRows = grid && grid->Model().RowCount() > 0;
    s.reminders = reminders != 0;
    return s;
}

void vantrel3::FillSubMenu(wxMenu& m, SubMenu which) {
    while (m.GetMenuItemCount() > 0) m.Destroy(m.FindItemByPosition(0));
    for (const MenuEntry& e : vantrel::SubMenuEntries(which, CurrentMenuState())) {
        if (e.kind == MenuEntry::Kind::Separator) {
            m.AppendSeparator();
            continue;
        }
        // No entry has a shortcut key; "&" would make a mnemonic of the next letter.
        const wxItemKind kind = e.kind == MenuEntry::Kind::Check ? wxITEM_CHECK : wxITEM_NORMAL;
        auto* item = new wxMenuItem(&m, MenuId(e.command), wxString::FromUTF8(e.label), wxString(), kind);
        if (!e.image.empty()) item->SetBitmap(wxArtProvider::GetBitmap(StandardImage(e.image), wxART_MENU));
        m.Append(item);
        if (!e.image.empty()) vantrel::ShowMenuItemImage(item);
        if (kind == wxITEM_CHECK) item->Check(e.checked);
    }
}

void vantrel3::FileMenu(wxMenu& bar) { FillSubMenu(bar, SubMenu::File); }
void vantrel3::EditMenu(wxMenu& bar) { FillSubMenu(bar, SubMenu::Edit); }
void vantrel3::ToolsMenu(wxMenu& bar) { FillSubMenu(bar, SubMenu::Tools); }
void vantrel3::HelpMenu(wxMenu& bar) { FillSubMenu(bar, SubMenu::Help); }

void vantrel3::MainMenu(wxMenuBar& bar) {
    while (bar.GetMenuCount() > 0) delete bar.Remove(0);
    for (SubMenu which : vantrel::kSubMenus) {
        auto* m = new wxMenu();
        switch (which) {
            case SubMenu::File: FileMenu(*m); fileMenu_ = m; break;
            case SubMenu::Edit: EditMenu(*m); editMenu_ = m; break;
            case SubMenu::Tools: ToolsMenu(*m); break;
            case SubMenu::Help: HelpMenu(*m); break;
        }
        bar.Append(m, wxString::FromUTF8(std::string(vantrel::SubMenuTitle(which))));
    }
    builtMenuState_ = CurrentMenuState();

    Unbind(wxEVT_MENU, &vantrel3::OnMenuEntry, this, kFirstMenuId, kFirstMenuId + vantrel::kMenuCommandCount - 1);
    Bind(wxEVT_MENU, &vantrel3::OnMenuEntry, this, kFirstMenuId, kFirstMenuId + vantrel::kMenuCommandCount - 1);
}

void vantrel3::OnMenuEntry(wxCommandEvent& event) {
    RunMenuCommand(static_cast<MenuCommand>(event.GetId() - kFirstMenuId));
}

void vantrel3::UpdateMenus() {
    if (!fileMenu_ || !editMenu_) return;
    const vantrel::MenuState now = CurrentMenuState();
    if (now == builtMenuState_) return;
    // GTK sizes a menu's popup when it opens; a menu rebuilt inside its open event would show
    // its new entries outside the popup. Rebuilt here, it is ready before the next opening.
    if (now.gridHasRows != builtMenuState_.gridHasRows) FileMenu(*fileMenu_);
    // The check mark changes no size: the entry stays, so a click on it may run this.
    if (now.reminders != builtMenuState_.reminders)
        if (wxMenuItem* item = editMenu_->FindItem(MenuId(MenuCommand::ToggleReminders))) item->Check(now.reminders);
    builtMenuState_ = now;
}

void vantrel3::RunMenuCommand(MenuCommand command) {
    if (vantrel::StartsWork(command) && OperationRunning()) return;
    switch (command) {
        case MenuCommand::ChooseSearchFolder: ChooseSearchFolder(); break;
        case MenuCommand::SaveResultsToFiles: SaveResultsToFiles(); break;
        case MenuCommand::SaveResultsAs: SaveResultsAs(); break;
        case MenuCommand::Quit: SaveAndQuit(); break;
        case MenuCommand::CopyCurrentRowWithTitles: CopyCurrentRowWithTitles(); break;
        case MenuCommand::CopySelectedRows: CopySelectedRows(); break;
        case MenuCommand::CopyAllRows: CopyAllRows(); break;
        case MenuCommand::ToggleReminders: ToggleReminders(); break;
        case MenuCommand::RefreshColumnTitles: RefreshColumnTitles(); break;
        case MenuCommand::RebuildIndex: BuildIndex(); break;
        case MenuCommand::ShowTableInfo: ShowTableInfo(); break;
        case MenuCommand::AddDesktopLink: AddDesktopLink(); break;
        case MenuCommand::SplitFile: SplitFile(); break;
        case MenuCommand::ShowHelp: ShowHelp(); break;
        case MenuCommand::ShowAbout: ShowAbout(); break;
        case MenuCommand::VisitWebSite: VisitWebSite(); break;
    }
    // What the command changed reaches the menus when the window is idle again: the entry's own
    // menu is not taken apart while its entry is being handled.
}
