#include "search/ui/WindowSearchHost.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

#include "base/ui/WxText.h"
#include "results/ui/ResultGrid.h"
#include "shell/ui/vantrel3.h"

namespace vantrel {

WindowSearchHost::WindowSearchHost(vantrel3& window) : HostForwarder(window.host()), window_(window) {}

WindowSearchHost::~WindowSearchHost() {
    // A search that ends early never leaves the grid frozen.
    if (suspended_) ResumeGridUpdates();
}

SearchSettings WindowSearchHost::Settings() {
    SearchSettings s;
    s.maxdepth = window_.maxdepth;
    s.maxfiles = window_.maxfiles;
    s.maxfolders = window_.maxfolders;
    s.maxresults = window_.maxresults;
    s.customseparator = window_.customseparator;
    s.codelength = window_.codelength;
    s.spacereplace = window_.spacereplace;
    return s;
}

std::string WindowSearchHost::SearchFolderText() { return FromWx(window_.basepathedit->GetValue()); }

bool WindowSearchHost::RemindersOn() { return window_.reminders == 1; }

std::string WindowSearchHost::CriteriaText() { return FromWx(window_.criteria->GetValue()); }

void WindowSearchHost::SetCriteriaText(const std::string& text) {
    // ChangeValue: no change event, so the reminders are not run again for a text the user
    // did not type.
    window_.criteria->ChangeValue(ToWx(text));
}

int WindowSearchHost::LookupType() { return window_.LookupType(); }

int WindowSearchHost::SearchType() { return window_.SearchType(); }

int WindowSearchHost::MatchType() { return window_.MatchType(); }

void WindowSearchHost::ResetResultGrid() { window_.ResetResultGrid(); }

void WindowSearchHost::SuspendGridUpdates() {
    if (suspended_) return;
    window_.grid->BeginBatch();
    suspended_ = true;
}

void WindowSearchHost::ResumeGridUpdates() {
    if (!suspended_) return;
    suspended_ = false;
    window_.grid->EndBatch();
    window_.grid->ForceRefresh();
}

void WindowSearchHost::AddResultLines(const std::vector<std::string>& resultlines) {
    // A file of hundreds of thousands of hits takes a while to enter the grid; the window
    // answers meanwhile, and CANCEL ends the search after this file.
    window_.grid->AddResultLines(resultlines, window_.usesystemcharset, [this] { ProcessEvents(); });
}

void WindowSearchHost::FinishResultGrid() { window_.grid->FinishSearch(); }

}  // namespace vantrel
