/*
 * Lets the engines drive the main window through Host by naming controls. Widget maps each Control
 * to the window's member widget, and SetLabel, Show and Enable act on what it returns, doing
 * nothing when it is null. SetProgress works only on the two gauges. Enable handles the menu bar
 * itself, switching each of its top menus. ProcessEvents yields to the event loop so that these
 * changes are drawn while an engine runs.
 */
#include "shell/ui/WindowHost.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "base/ProgressScale.h"
#include "base/ui/WxText.h"
#include "shell/ui/ReminderPanel.h"
#include "shell/ui/vantrel3.h"

namespace vantrel {

void WindowHost::ProcessEvents() {
    // Yield(true), not wxSafeYield: the latter disables every window, the CANCEL button included.
    if (wxTheApp) wxTheApp->Yield(true);
}

wxWindow* WindowHost::Widget(Control c) const {
    vantrel3& w = window_;
    switch (c) {
        case Control::prgress: return w.prgress;
        case Control::prgress2: return w.prgress2;
        case Control::prgress_label: return w.prgress_label;
        case Control::prgress_label2: return w.prgress_label2;
        case Control::indexinfolabel: return w.indexinfolabel;
        case Control::searchbutton: return w.searchbutton;
        case Control::stopbutton: return w.stopbutton;
        case Control::clearbutton: return w.clearbutton;
        case Control::choosepathbutton: return w.choosepathbutton;
        case Control::criteria: return w.criteria;
        case Control::lookupdroplist: return w.lookupdroplist;
        case Control::searchtypedroplist: return w.searchtypedroplist;
        case Control::finddroplist: return w.finddroplist;
        case Control::columndroplist: return w.columndroplist;
        case Control::grid: return w.grid;
        case Control::reminderpanel: return w.reminderpanel;
        // The menu bar is not a wxWindow; Enable handles it separately.
        case Control::menu: return nullptr;
    }
    return nullptr;
}

void WindowHost::SetProgress(Control bar, int64_t value, int64_t total) {
    wxGauge* g = bar == Control::prgress ? window_.prgress : bar == Control::prgress2 ? window_.prgress2 : nullptr;
    if (!g) return;
    int range = g->GetRange();
    // A gauge with no range gets 1000, the range the layout's gauges are made with.
    if (range <= 0) {
        g->SetRange(1000);
        range = 1000;
    }
    int pos = ProgressPosition(value, total, range);
    // Only a changed position is set, so repeated calls with the same position leave the gauge
    // alone.
    if (g->GetValue() != pos) g->SetValue(pos);
}

void WindowHost::SetLabel(Control label, const std::string& text) {
    // SetLabelText: the text is data, so an "&" in it is shown, not taken for a mnemonic.
    if (auto* st = dynamic_cast<wxStaticText*>(Widget(label))) {
        const wxString t = ToWx(text);
        // Compared first, so an unchanged label is not set again.
        if (st->GetLabelText() != t) st->SetLabelText(t);
    } else if (auto* b = dynamic_cast<wxButton*>(Widget(label))) {
        b->SetLabelText(ToWx(text));
    }
}

void WindowHost::SetStatus(const std::string& text) {
    if (window_.status) window_.status->SetStatusText(ToWx(text));
}

void WindowHost::Show(Control c, bool shown) {
    if (wxWindow* w = Widget(c)) w->Show(shown);
}

void WindowHost::Enable(Control c, bool enabled) {
    if (c == Control::menu) {
        if (window_.menu)
            for (size_t i = 0; i < window_.menu->GetMenuCount(); ++i) window_.menu->EnableTop(i, enabled);
        return;
    }
    if (wxWindow* w = Widget(c)) w->Enable(enabled);
}

// The window's message sink: the one its options give, else its own.
MessageSink& WindowHost::Messages() { return window_.messages(); }

}  // namespace vantrel
