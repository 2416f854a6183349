#include "index/ui/WindowIndexHost.h"

#include <wx/textctrl.h>

#include "shell/ui/WxText.h"
#include "shell/ui/vantrel3.h"

namespace vantrel {

void WindowIndexHost::ProcessEvents() { window_.host().ProcessEvents(); }

void WindowIndexHost::SetProgress(Control bar, int64_t value, int64_t total) {
    window_.host().SetProgress(bar, value, total);
}

void WindowIndexHost::SetLabel(Control label, const std::string& text) { window_.host().SetLabel(label, text); }

void WindowIndexHost::SetStatus(const std::string& text) { window_.host().SetStatus(text); }

void WindowIndexHost::Show(Control c, bool shown) { window_.host().Show(c, shown); }

void WindowIndexHost::Enable(Control c, bool enabled) { window_.host().Enable(c, enabled); }

MessageSink& WindowIndexHost::Messages() { return window_.messages(); }

SqliteSession& WindowIndexHost::Database() { return window_.db; }

std::string WindowIndexHost::DatabaseFile() { return window_.dbfile; }

std::string WindowIndexHost::SearchFolderText() { return FromWx(window_.basepathedit->GetValue()); }

void WindowIndexHost::RefreshColumnTitles() {
    if (beforeRefresh) beforeRefresh();
    window_.RefreshColumnTitles();
}

}  // namespace vantrel
