// Starts wxWidgets once for the whole suite (without running a main loop) and runs the tests.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>

#include "shell/ProcessSetup.h"

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override {
        // Each test makes and destroys its own window; losing the last one ends nothing.
        SetExitOnFrameDelete(false);
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv) {
    // As the program's main starts: the same process-wide settings.
    vantrel::PrepareProcess();
    setenv("NO_AT_BRIDGE", "1", 1);
    ::testing::InitGoogleTest(&argc, argv);
    if (!wxEntryStart(argc, argv)) return 2;
    if (!wxTheApp->CallOnInit()) return 2;
    int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
