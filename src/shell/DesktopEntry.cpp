/*
 * Builds a desktop entry for the program and writes it to up to three places: the user's
 * applications folder, the program's folder and the Desktop folder. AddDesktopEntries first
 * refuses paths that an entry cannot hold. DesktopEntryText then assembles the text, escaping
 * values through DesktopExecValue and DesktopStringValue, with categories taken from
 * DesktopCategories. WriteDesktopEntries tries each place on its own, so a failure at one does not
 * stop the others. DescribeDesktopEntryWrites turns the outcomes into one QTF message.
 */
#include "shell/DesktopEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "base/Path.h"
#include "base/QtfEscape.h"
#include "base/Trim.h"
#include "base/Utf8Case.h"
#include "base/WriteAll.h"

namespace vantrel {

namespace {

// XDG_CURRENT_DESKTOP names that are registered categories once upper-cased; every other name
// ("MATE", "UBUNTU") would make desktop-file-validate reject the whole entry.
constexpr std::array<std::string_view, 4> kRegisteredCategories = {"GNOME", "KDE", "XFCE", "GTK"};

bool IsExtensionCategory(std::string_view name) {
    // A name passes only if it is longer than "X-" and every character, the prefix included, is a
    // capital, digit, '-' or '_'. So "X-" alone and "X-Mate" both fail.
    if (name.size() <= 2 || name.substr(0, 2) != "X-") return false;
    for (unsigned char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
    return true;
}

bool IsValidCategory(std::string_view name) {
    for (std::string_view r : kRegisteredCategories)
        if (name == r) return true;
    return IsExtensionCategory(name);
}

// The Exec rules' reserved characters: an argument holding one must be quoted.
bool IsReservedInExec(unsigned char c) {
    // strchr also finds the literal's terminating NUL, so without the second test a NUL byte would
    // count as reserved.
    return std::strchr(" \t\n\"'\\><~|&;$*?#()`", c) != nullptr && c != '\0';
}

std::string ErrnoText(int e) { return std::strerror(e); }

// Makes `path` and its missing parents with mode 0755.
bool MakeFolders(const std::string& path) {
    if (IsFolder(path)) return true;
    const size_t slash = path.rfind('/');
    // Parents are made first, by recursion. slash > 0 stops before the root, so "/a" never tries
    // to make "".
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
    // EEXIST is tolerated because the folder may appear meanwhile. The IsFolder below still
    // rejects a file of that name.
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
    return IsFolder(path);
}

DesktopEntryWrite WriteEntry(const std::string& path, const std::string& text) {
    DesktopEntryWrite w;
    w.path = path;
    // O_TRUNC replaces an earlier entry's text. The 0755 here only applies when the file is
    // created.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    if (fd < 0) {
        w.error = ErrnoText(errno);
        return w;
    }
    bool ok = WriteAll(fd, text);
    // errno is taken at once, before fchmod or close can overwrite it.
    int e = ok ? 0 : errno;
    // The mode of a file that existed before stays as it was unless it is set.
    if (ok && ::fchmod(fd, 0755) != 0) {
        ok = false;
        e = errno;
    }
    // A close error counts only when nothing failed before, so the first error is the one
    // reported.
    if (::close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    w.written = ok;
    if (!ok) w.error = ErrnoText(e);
    return w;
}

}  // namespace

std::string DesktopPathObstacle(std::string_view path) {
    // The texts returned are sentence tails; AddDesktopEntries places them after "The path <path>
    // ".
    if (!IsValidUtf8(path)) return "is not valid UTF-8 text, and a desktop entry can hold only UTF-8 text.";
    for (unsigned char c : path) {
        // Line feed, TAB and carriage return have escapes; the other control characters none.
        if ((c < 0x20 && c != '\n' && c != '\t' && c != '\r') || c == 0x7f)
            return "holds a control character, which a desktop entry cannot hold.";
    }
    return {};
}

std::string DesktopCategories(std::string_view xdgContent) {
    std::string upper;
    // Only the first line of the value is used, upper-cased. It is split at ':', each name is
    // trimmed, and invalid names and duplicates are dropped in first-seen order. For example,
    // "ubuntu:GNOME:gnome" gives "GNOME;". The views in `kept` point into `upper`, which outlives
    // them.
    AppendUpperUtf8(xdgContent.substr(0, xdgContent.find('\n')), upper);
    std::vector<std::string_view> kept;
    std::string_view rest = TrimView(upper);
    for (;;) {
        const size_t colon = rest.find(':');
        const std::string_view name = TrimView(rest.substr(0, colon));
        if (IsValidCategory(name) && std::find(kept.begin(), kept.end(), name) == kept.end()) kept.push_back(name);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    std::string out;
    for (std::string_view name : kept) {
        out.append(name);
        out.push_back(';');
    }
    return out;
}

std::string DesktopStringValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case ' ':
                // Only a blank at the start becomes \s, since blanks around '=' are ignored when
                // the entry is read; later blanks stay plain.
                out += i == 0 ? "\\s" : " ";
                break;
            default: out.push_back(c);
        }
    }
    return out;
}

std::string DesktopExecValue(std::string_view exe) {
    bool quote = false;
    // Quotes are added only when some reserved character appears. Inside quotes, '"', '`', '$' and
    // '\' get a backslash, and '%' is doubled everywhere. DesktopStringValue then doubles each
    // backslash again. Trace: "/a b/$x" becomes "\"/a b/\$x\"" and is written as "/a b/\\$x" in
    // quotes.
    for (unsigned char c : exe) quote = quote || IsReservedInExec(c);
    std::string arg;
    if (quote) arg.push_back('"');
    for (char c : exe) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) arg.push_back('\\');
        if (c == '%') arg.push_back('%');
        arg.push_back(c);
    }
    if (quote) arg.push_back('"');
    return DesktopStringValue(arg);
}

std::string DesktopEntryText(std::string_view categories, std::string_view exe, std::string_view iconfile) {
    std::string t;
    t += "[Desktop Entry]\n";
    t += "Version=1.0\n";
    t += "Type=Application\n";
    t += "Encoding=UTF-8\n";
    t += "Comment=Search CSV Files\n";
    // Each category already ends in ';', so "GNOME;" is followed directly by "Utility;".
    t += "Categories=" + std::string(categories) + "Utility;\n";
    t += "Exec=" + DesktopExecValue(exe) + "\n";
    // TryExec names a file, never a command line: a plain path.
    t += "TryExec=" + DesktopStringValue(exe) + "\n";
    t += "GenericName=Vantrel\n";
    t += "Icon=" + DesktopStringValue(iconfile) + "\n";
    t += "Name=Vantrel3\n";
    t += "Path=\n";
    t += "StartupNotify=true\n";
    t += "Terminal=false\n";
    return t;
}

std::vector<std::string> DesktopEntryPlaces(const std::string& homedir, const std::string& exedir) {
    return {JoinPath(homedir, ".local/share/applications/vantrel3.desktop"), JoinPath(exedir, "vantrel3.desktop"),
            JoinPath(homedir, "Desktop/vantrel3.desktop")};
}

std::vector<DesktopEntryWrite> WriteDesktopEntries(const std::string& text, const std::string& homedir,
                                                   const std::string& exedir) {
    const std::vector<std::string> places = DesktopEntryPlaces(homedir, exedir);
    std::vector<DesktopEntryWrite> writes;
    const std::string applications = JoinPath(homedir, ".local/share/applications");
    // The applications folder is made when missing, but the Desktop folder is only used when it
    // exists. Every place adds exactly one record, so `writes` always holds three.
    if (!MakeFolders(applications)) {
        DesktopEntryWrite w;
        w.path = places[0];
        w.error = "the folder " + applications + " cannot be made: " + ErrnoText(errno);
        writes.push_back(w);
    } else {
        writes.push_back(WriteEntry(places[0], text));
    }
    writes.push_back(WriteEntry(places[1], text));
    const std::string desktop = JoinPath(homedir, "Desktop");
    if (!IsFolder(desktop)) {
        DesktopEntryWrite w;
        w.path = places[2];
        w.error = "there is no folder " + desktop;
        writes.push_back(w);
    } else {
        writes.push_back(WriteEntry(places[2], text));
    }
    return writes;
}

DesktopLinkMessage DescribeDesktopEntryWrites(const std::vector<DesktopEntryWrite>& writes) {
    DesktopLinkMessage m;
    std::string failed, done;
    for (const DesktopEntryWrite& w : writes) {
        // Each path starts with '&'. Failed paths are bold, with their error after them, and all
        // text is escaped so that it cannot act as markup.
        if (w.written) done += "&" + QtfEscape(w.path);
        else failed += "&[* " + QtfEscape(w.path) + "]: " + QtfEscape(w.error);
    }
    if (failed.empty()) {
        m.qtf = "All done. Check the menu, and the desktop.";
        return m;
    }
    m.warning = true;
    m.qtf = "The desktop entry could not be written to:" + failed;
    if (!done.empty()) m.qtf += "&&It was written to:" + done;
    return m;
}

DesktopLinkMessage AddDesktopEntries(std::string_view categories, std::string_view exe, std::string_view iconfile,
                                     const std::string& homedir, const std::string& exedir) {
    // The program path is checked before the icon path. The first obstacle returns a warning, and
    // nothing is written at all.
    for (std::string_view path : {exe, iconfile}) {
        // Written as it is, the entry would be one that the desktop's menus reject.
        const std::string reason = DesktopPathObstacle(path);
        if (reason.empty()) continue;
        return {true, "[* No desktop entry was written.] &The path " + QtfEscape(path) + " " + reason +
                          " Move the program to a folder whose path is plain UTF-8 text and try again."};
    }
    return DescribeDesktopEntryWrites(WriteDesktopEntries(DesktopEntryText(categories, exe, iconfile), homedir, exedir));
}

}  // namespace vantrel
