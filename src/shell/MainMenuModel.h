#pragma once
// What the menu bar holds: its four sub-menus, their entries in order, and the state that
// decides them. The window turns this into wx menus and rebuilds a sub-menu when that state
// changes (a GTK menu rebuilt while it opens keeps its old size).
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

enum class MenuCommand {
    ChooseSearchFolder,
    SaveResultsToFiles,
    SaveResultsAs,
    Quit,
    CopyCurrentRowWithTitles,
    CopySelectedRows,
    CopyAllRows,
    ToggleReminders,
    RefreshColumnTitles,
    RebuildIndex,
    ShowTableInfo,
    AddDesktopLink,
    SplitFile,
    ShowHelp,
    ShowAbout,
    VisitWebSite,
};
inline constexpr int kMenuCommandCount = static_cast<int>(MenuCommand::VisitWebSite) + 1;

// The maker's web page of the Help menu: its label and its address, kept together.
inline constexpr std::string_view kWebSiteLabel = "Vantrel on the Web";
inline constexpr std::string_view kWebSiteAddress = "https://vantrel.org/";

struct MenuEntry {
    enum class Kind { Command, Check, Separator };
    Kind kind = Kind::Command;
    std::string label;
    std::string image;  // "open" or "save_as": a standard image; empty for none
    MenuCommand command = MenuCommand::Quit;
    bool checked = false;

    bool operator==(const MenuEntry&) const = default;
};

// What the entries depend on.
struct MenuState {
    bool gridHasRows = false;
    bool reminders = true;

    bool operator==(const MenuState&) const = default;
};

enum class SubMenu { File, Edit, Tools, Help };
inline constexpr SubMenu kSubMenus[] = {SubMenu::File, SubMenu::Edit, SubMenu::Tools, SubMenu::Help};

std::string_view SubMenuTitle(SubMenu menu);
std::vector<MenuEntry> SubMenuEntries(SubMenu menu, const MenuState& state);

// Whether the sub-menu's entries change with `state`; the others are built once.
bool DependsOnState(SubMenu menu);

// Commands that start work on the window's shared state (the grid, the scan, the index, files):
// refused while another operation runs.
bool StartsWork(MenuCommand command);

}  // namespace vantrel
