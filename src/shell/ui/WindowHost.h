#pragma once
#include <wx/window.h>

#include "base/Host.h"

class vantrel3;

namespace vantrel {

// The window as the engines see it. Engines with more needs wrap this one in an adapter of
// their own rather than adding to vantrel3's bases.
class WindowHost : public Host {
public:
    explicit WindowHost(vantrel3& window) : window_(window) {}
    void ProcessEvents() override;
    void SetProgress(Control bar, int64_t value, int64_t total) override;
    void SetLabel(Control label, const std::string& text) override;
    void SetStatus(const std::string& text) override;
    void Show(Control c, bool shown) override;
    void Enable(Control c, bool enabled) override;
    MessageSink& Messages() override;

    // The widget of a control; nullptr for one that has none (the menu bar is not a wxWindow).
    wxWindow* Widget(Control c) const;

private:
    vantrel3& window_;
};

}  // namespace vantrel
