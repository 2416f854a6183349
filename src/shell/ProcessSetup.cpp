#include "shell/ProcessSetup.h"

#include <csignal>
#include <cstdlib>

namespace vantrel {

namespace {

// Does nothing: the write that went past the limit fails with EFBIG all the same.
extern "C" void OnFileSizeLimit(int) {}

}  // namespace

void PrepareProcess() {
    struct sigaction action {};
    action.sa_handler = OnFileSizeLimit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &action, nullptr);
    ::setenv("GDK_BACKEND", "x11", 1);
}

}  // namespace vantrel
