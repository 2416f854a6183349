#include "shell/ui/ShellCommands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/DesktopLaunch.h"
#include "base/Path.h"
#include "base/QtfEscape.h"
#include "shell/DesktopEntry.h"
#include "shell/MainMenuModel.h"
#include "shell/StartupFiles.h"

namespace vantrel {

namespace {

class GioDesktopOpener : public DesktopOpener {
public:
    bool OpenFile(const std::string& path, std::string& error) override {
        // The URI for xdg-open as well: a path beginning with "-" would be an option to it.
        const std::string uri = FileUri(path);
        return LaunchDefaultHandler(uri, uri, error);
    }
    bool OpenWebPage(const std::string& address, std::string& error) override {
        return LaunchDefaultHandler(address, address, error);
    }
};

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The head of a small file; empty when it cannot be read. The "xdg" file holds one line, so a
// few kilobytes are plenty whatever sits at its place.
std::string ReadHead(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text(4096, '\0');
    size_t have = 0;
    while (have < text.size()) {
        const ssize_t n = ::read(fd, text.data() + have, text.size() - have);
        if (n <= 0) break;
        have += static_cast<size_t>(n);
    }
    ::close(fd);
    text.resize(have);
    return text;
}

}  // namespace

std::unique_ptr<DesktopOpener> MakeDesktopOpener() { return std::make_unique<GioDesktopOpener>(); }

}  // namespace vantrel

void vantrel3::ToggleReminders() {
    reminders = reminders == 1 ? 0 : 1;
    UpdateMenus();
    // Reminders already shown go, or come back for the criteria as they stand.
    CheckCriteria();
}

void vantrel3::ShowHelp() {
    // No help document, no help: nothing to open and nothing to say.
    if (!vantrel::IsRegularFile(helpfile)) return;
    std::string error;
    opener().OpenFile(helpfile, error);
}

void vantrel3::ShowAbout() {
    messages().About("About Vantrel",
                     "Vantrel " + vantrel::QtfEscape(versionstring) + "&" + "Build" + vantrel::QtfEscape(": " + buildtag));
}

void vantrel3::VisitWebSite() {
    std::string error;
    opener().OpenWebPage(std::string(vantrel::kWebSiteAddress), error);
}

void vantrel3::AddDesktopLink() {
    // The entry starts this very executable, kept byte for byte: a backslash is part of a name.
    const std::string exe = vantrel::ExecutablePath();
    const std::string xdg = vantrel::JoinPath(cfgdir, "xdg");
    const std::string categories =
        vantrel::IsRegularFile(xdg) ? vantrel::DesktopCategories(vantrel::ReadHead(xdg)) : std::string();
    const auto message = vantrel::AddDesktopEntries(categories, exe, iconfile, homedir, exedir_);
    if (message.warning) messages().Warning(message.qtf);
    else messages().Information(message.qtf);
}
