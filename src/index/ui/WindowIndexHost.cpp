/*
 * Answers the index build's requests for the session, database file, search folder and title-list
 * refresh from the main window's own fields and methods.
 */
#include "index/ui/WindowIndexHost.h"

#include <wx/textctrl.h>

#include "base/ui/WxText.h"
#include "shell/ui/vantrel3.h"

namespace vantrel {

WindowIndexHost::WindowIndexHost(vantrel3& window) : HostForwarder(window.host()), window_(window) {}

SqliteSession& WindowIndexHost::Database() { return window_.db; }

std::string WindowIndexHost::DatabaseFile() { return window_.dbfile; }

std::string WindowIndexHost::SearchFolderText() { return FromWx(window_.basepathedit->GetValue()); }

void WindowIndexHost::RefreshColumnTitles() {
    // The hook goes first so the refill finds the build's results already stored.
    if (beforeRefresh) beforeRefresh();
    window_.RefreshColumnTitles();
}

}  // namespace vantrel
