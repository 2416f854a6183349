// The menu bar's sub-menus: entries, order, images and the state that decides them.
#include "shell/MainMenuModel.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

// An entry as one line: "label [image] (check: on)"; "-" for a separator.
std::vector<std::string> Lines(SubMenu menu, MenuState state) {
    // Turns entries into compact strings, so whole menus compare as string vectors and a failure
    // prints readable lines.
    std::vector<std::string> out;
    for (const MenuEntry& e : SubMenuEntries(menu, state)) {
        if (e.kind == MenuEntry::Kind::Separator) {
            out.push_back("-");
            continue;
        }
        std::string line = e.label;
        if (!e.image.empty()) line += " [" + e.image + "]";
        if (e.kind == MenuEntry::Kind::Check) line += e.checked ? " (check: on)" : " (check: off)";
        out.push_back(line);
    }
    return out;
}

TEST(MainMenuModelTest, TitlesInOrder) {
    std::vector<std::string> titles;
    for (SubMenu m : kSubMenus) titles.emplace_back(SubMenuTitle(m));
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "Tools", "Help"}));
}

TEST(MainMenuModelTest, FileMenuShowsTheSaveEntriesOnlyWithRows) {
    // The first MenuState field alone decides whether the two save entries and their separator are
    // shown.
    EXPECT_EQ(Lines(SubMenu::File, {false, true}),
              (std::vector<std::string>{"Choose Search Folder [open]", "-", "Quit"}));
    EXPECT_EQ(Lines(SubMenu::File, {true, true}),
              (std::vector<std::string>{"Choose Search Folder [open]", "-", "Save results to multiple files [save_as]",
                                        "Save results to a single file [save_as]", "-", "Quit"}));
}

TEST(MainMenuModelTest, EditMenuChecksRemindersWhileTheyAreOn) {
    const std::vector<std::string> copies = {"Copy Current Row (with titles)", "Copy Selected Rows", "Copy All"};
    auto with = [&](const char* last) {
        auto v = copies;
        v.push_back(last);
        return v;
    };
    // The second field sets the check of Enable Reminders; the copy entries are the same in both
    // states.
    EXPECT_EQ(Lines(SubMenu::Edit, {false, true}), with("Enable Reminders (check: on)"));
    EXPECT_EQ(Lines(SubMenu::Edit, {true, false}), with("Enable Reminders (check: off)"));
}

TEST(MainMenuModelTest, ToolsAndHelpDoNotChange) {
    const std::vector<std::string> tools = {"Refresh Column Title References", "Rebuild Index", "Show table info",
                                            "Add Desktop and Menu Link", "Split File"};
    const std::vector<std::string> help = {"Help", "About", std::string(kWebSiteLabel)};
    // Two opposite states give the same lists, which agrees with DependsOnState below.
    for (MenuState s : {MenuState{false, false}, MenuState{true, true}}) {
        EXPECT_EQ(Lines(SubMenu::Tools, s), tools);
        EXPECT_EQ(Lines(SubMenu::Help, s), help);
    }
    EXPECT_FALSE(DependsOnState(SubMenu::Tools));
    EXPECT_FALSE(DependsOnState(SubMenu::Help));
    EXPECT_TRUE(DependsOnState(SubMenu::File));
    EXPECT_TRUE(DependsOnState(SubMenu::Edit));
}

TEST(MainMenuModelTest, EveryCommandIsReachableOnceAndWorkIsMarked) {
    // Both flags are true so that the conditional save entries are present. Each command's value
    // indexes seen, and every command from 0 to kMenuCommandCount - 1 must appear exactly once
    // across the four menus.
    std::vector<int> seen(kMenuCommandCount, 0);
    for (SubMenu m : kSubMenus)
        for (const MenuEntry& e : SubMenuEntries(m, {true, true}))
            if (e.kind != MenuEntry::Kind::Separator) ++seen[static_cast<int>(e.command)];
    for (int c = 0; c < kMenuCommandCount; ++c) EXPECT_EQ(seen[c], 1) << "command " << c;

    using C = MenuCommand;
    // Commands that choose a folder, save, refresh, rebuild, show table info, add the link or
    // split are marked as starting work. Quit, the copies, the reminders toggle, help, about and
    // the web site entry are not.
    for (C c : {C::ChooseSearchFolder, C::SaveResultsToFiles, C::SaveResultsAs, C::RefreshColumnTitles,
                C::RebuildIndex, C::ShowTableInfo, C::AddDesktopLink, C::SplitFile})
        EXPECT_TRUE(StartsWork(c)) << static_cast<int>(c);
    for (C c : {C::Quit, C::CopyAllRows, C::CopySelectedRows, C::CopyCurrentRowWithTitles, C::ToggleReminders,
                C::ShowHelp, C::ShowAbout, C::VisitWebSite})
        EXPECT_FALSE(StartsWork(c)) << static_cast<int>(c);
}

}  // namespace
}  // namespace vantrel
