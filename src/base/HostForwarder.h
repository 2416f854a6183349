#pragma once
#include <cstdint>
#include <string>

#include "base/Host.h"

namespace vantrel {

// An engine's host interface (a Host extended with the engine's own needs) whose base Host
// operations go to another host. The window has one host for its controls and messages; the
// adapters of the engines take those from it and add only what their engine asks for.
template <class EngineHost>
class HostForwarder : public EngineHost {
public:
    explicit HostForwarder(Host& inner) : inner_(inner) {}

    void ProcessEvents() override { inner_.ProcessEvents(); }
    void SetProgress(Control bar, int64_t value, int64_t total) override { inner_.SetProgress(bar, value, total); }
    void SetLabel(Control label, const std::string& text) override { inner_.SetLabel(label, text); }
    void SetStatus(const std::string& text) override { inner_.SetStatus(text); }
    void Show(Control c, bool shown) override { inner_.Show(c, shown); }
    void Enable(Control c, bool enabled) override { inner_.Enable(c, enabled); }
    MessageSink& Messages() override { return inner_.Messages(); }

private:
    Host& inner_;
};

}  // namespace vantrel
