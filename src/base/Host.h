#pragma once
#include <cstdint>
#include <string>

#include "base/MessageSink.h"

namespace vantrel {

// The controls a long operation may touch. The names are those of the window's layout.
enum class Control {
    prgress,          // upper progress bar in the status bar
    prgress2,         // lower progress bar
    prgress_label,    // label beside prgress
    prgress_label2,   // label beside prgress2
    indexinfolabel,
    searchbutton,
    stopbutton,
    clearbutton,
    choosepathbutton,
    criteria,
    lookupdroplist,
    searchtypedroplist,
    finddroplist,
    columndroplist,
    menu,
    grid,
    reminderpanel,    // the criteria reminders shown over the grid
};

// What the engines (search, index build, split tool) need of the window. The window implements
// it; tests implement it with a recorder whose ProcessEvents can cancel, edit the criteria or
// delete a file at a chosen moment; benchmarks use one that does nothing.
// Engines with more needs extend it in their own headers.
class Host {
public:
    virtual ~Host() = default;
    // Lets the window handle pending events (repaint, the CANCEL button, a close request).
    virtual void ProcessEvents() = 0;
    // Sets a progress bar; total may be 0, and value may exceed total.
    virtual void SetProgress(Control bar, int64_t value, int64_t total) = 0;
    // Sets the text of a label (or of the status bar through SetStatus).
    virtual void SetLabel(Control label, const std::string& text) = 0;
    virtual void SetStatus(const std::string& text) = 0;
    virtual void Show(Control c, bool shown) = 0;
    virtual void Enable(Control c, bool enabled) = 0;
    virtual MessageSink& Messages() = 0;
};

// The two progress bars and their labels, which a long operation shows while it runs.
inline void ShowProgressControls(Host& host, bool shown) {
    for (Control c : {Control::prgress, Control::prgress2, Control::prgress_label, Control::prgress_label2})
        host.Show(c, shown);
}

}  // namespace vantrel
