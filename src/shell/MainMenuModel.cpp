/*
 * Builds each sub-menu's entries as plain values from a MenuState, using two small helpers for
 * command and separator entries. Only File and Edit read the state. DependsOnState reports this,
 * so the window knows which sub-menus to rebuild. StartsWork sorts the commands into those that
 * touch the shared work state and those that do not.
 */
#include "shell/MainMenuModel.h"

namespace vantrel {

namespace {

MenuEntry Command(std::string label, MenuCommand command, std::string image = {}) {
    MenuEntry e;
    e.label = std::move(label);
    e.command = command;
    e.image = std::move(image);
    return e;
}

MenuEntry Separator() {
    MenuEntry e;
    e.kind = MenuEntry::Kind::Separator;
    return e;
}

}  // namespace

// A value outside the four sub-menus gives an empty title.
std::string_view SubMenuTitle(SubMenu menu) {
    switch (menu) {
        case SubMenu::File: return "File";
        case SubMenu::Edit: return "Edit";
        case SubMenu::Tools: return "Tools";
        case SubMenu::Help: return "Help";
    }
    return {};
}

// Entries come back in display order. For File, gridHasRows true gives six entries (folder,
// separator, two save commands, separator, Quit); false gives three.
std::vector<MenuEntry> SubMenuEntries(SubMenu menu, const MenuState& state) {
    using C = MenuCommand;
    std::vector<MenuEntry> m;
    switch (menu) {
        case SubMenu::File:
            m.push_back(Command("Choose Search Folder", C::ChooseSearchFolder, "open"));
            // Saving needs results to save.
            if (state.gridHasRows) {
                m.push_back(Separator());
                m.push_back(Command("Save results to multiple files", C::SaveResultsToFiles, "save_as"));
                m.push_back(Command("Save results to a single file", C::SaveResultsAs, "save_as"));
            }
            m.push_back(Separator());
            m.push_back(Command("Quit", C::Quit));
            break;
        case SubMenu::Edit: {
            m.push_back(Command("Copy Current Row (with titles)", C::CopyCurrentRowWithTitles));
            m.push_back(Command("Copy Selected Rows", C::CopySelectedRows));
            m.push_back(Command("Copy All", C::CopyAllRows));
            // The check entry carries its command like any other. Its tick only mirrors
            // state.reminders when the menu is built, so a change needs the Edit menu rebuilt.
            MenuEntry reminders = Command("Enable Reminders", C::ToggleReminders);
            reminders.kind = MenuEntry::Kind::Check;
            reminders.checked = state.reminders;
            m.push_back(reminders);
            break;
        }
        case SubMenu::Tools:
            m.push_back(Command("Refresh Column Title References", C::RefreshColumnTitles));
            m.push_back(Command("Rebuild Index", C::RebuildIndex));
            m.push_back(Command("Show table info", C::ShowTableInfo));
            m.push_back(Command("Add Desktop and Menu Link", C::AddDesktopLink));
            m.push_back(Command("Split File", C::SplitFile));
            break;
        case SubMenu::Help:
            m.push_back(Command("Help", C::ShowHelp));
            m.push_back(Command("About", C::ShowAbout));
            // The label comes from kWebSiteLabel, which is kept beside the address it opens.
            m.push_back(Command(std::string(kWebSiteLabel), C::VisitWebSite));
            break;
    }
    return m;
}

bool DependsOnState(SubMenu menu) { return menu == SubMenu::File || menu == SubMenu::Edit; }

// Quit, the three copy commands, ToggleReminders and the Help menu's three commands fall to the
// default case and are never refused.
bool StartsWork(MenuCommand command) {
    switch (command) {
        case MenuCommand::ChooseSearchFolder:
        case MenuCommand::SaveResultsToFiles:
        case MenuCommand::SaveResultsAs:
        case MenuCommand::RefreshColumnTitles:
        case MenuCommand::RebuildIndex:
        case MenuCommand::ShowTableInfo:
        case MenuCommand::AddDesktopLink:
        case MenuCommand::SplitFile:
            return true;
        default:
            return false;
    }
}

}  // namespace vantrel
