#pragma once
// The desktop entry "vantrel3.desktop" that puts the program in the desktop's menu and on the
// desktop. Its text follows the freedesktop desktop-entry rules, so desktop-file-validate
// accepts it whatever the executable's path holds.
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// The Categories items for the desktop named in the "xdg" file (the XDG_CURRENT_DESKTOP value
// written at start): its first line upper-cased, trimmed and split at ":", keeping only names
// that are valid categories ("X-" names and the registered GNOME, KDE, XFCE and GTK), each with
// a ";" after it. Empty when none is left.
std::string DesktopCategories(std::string_view xdgContent);

// A value as a desktop entry stores a string: backslash, line feed, TAB and CR escaped, and a
// blank at the start written as "\s".
std::string DesktopStringValue(std::string_view value);

// The Exec value that runs `exe` with no arguments: the path in double quotes when it holds a
// blank or a reserved character, "%" doubled, then stored as a string value.
std::string DesktopExecValue(std::string_view exe);

// The entry's fourteen lines, each ended by a line feed.
std::string DesktopEntryText(std::string_view categories, std::string_view exe, std::string_view iconfile);

// Where the entry goes, in order: the applications folder under `homedir`, `exedir`, and the
// desktop folder under `homedir`.
std::vector<std::string> DesktopEntryPlaces(const std::string& homedir, const std::string& exedir);

struct DesktopEntryWrite {
    std::string path;
    bool written = false;
    std::string error;  // why not, when not written
};

// Writes `text` to every place, replacing what was there, with mode 0755. The applications
// folder is made when missing (it is where menus look); the desktop folder is not.
std::vector<DesktopEntryWrite> WriteDesktopEntries(const std::string& text, const std::string& homedir,
                                                   const std::string& exedir);

// The message after the writes: the information "All done. Check the menu, and the desktop."
// when every place was written, else a warning (QTF) naming each place that was not and why.
struct DesktopLinkMessage {
    bool warning = false;
    std::string qtf;
};
DesktopLinkMessage DescribeDesktopEntryWrites(const std::vector<DesktopEntryWrite>& writes);

// Why `path` cannot stand in a desktop entry (it is not UTF-8 text, or holds a control character
// that has no escape), as the end of a sentence that begins with the path; empty when it can.
std::string DesktopPathObstacle(std::string_view path);

// Tools > "Add Desktop and Menu Link": the entry for `exe` and `iconfile`, written to every place,
// and what the user is told. A desktop entry is UTF-8 text without control characters; a path
// that is not (a folder named in Latin-1, say) cannot stand in one, so then nothing is written
// and the warning says why.
DesktopLinkMessage AddDesktopEntries(std::string_view categories, std::string_view exe, std::string_view iconfile,
                                     const std::string& homedir, const std::string& exedir);

}  // namespace vantrel
