#include <wx/app.h>

#include "shell/ui/vantrel3.h"

namespace {

class VantrelApp : public wxApp {
public:
    bool OnInit() override {
        auto* w = new vantrel3();
        w->Show();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP(VantrelApp);
