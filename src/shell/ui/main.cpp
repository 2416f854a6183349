// The program's entry: starts wxWidgets on GTK's X11 back end, runs AppMain, ends with status 0.
#include <wx/app.h>
#include <wx/init.h>

#include <clocale>

#include "shell/ProcessSetup.h"
#include "shell/ui/vantrel3.h"

namespace {

// wx needs an application object for its event loop; the window is made by AppMain, not here.
class VantrelApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void AppMain() {
    vantrel3Options options;  // the executable's own folder
    auto* window = new vantrel3(options);
    // Numbers are written and read without the locale's separators; GTK set the locale.
    std::setlocale(LC_NUMERIC, "C");
    window->Show();
    wxTheApp->OnRun();
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(VantrelApp);

int main(int argc, char** argv) {
    vantrel::PrepareProcess();
    if (!wxEntryStart(argc, argv)) return 0;
    if (wxTheApp->CallOnInit()) AppMain();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
