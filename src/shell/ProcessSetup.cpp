/*
 * Sets the process-wide signal handling and GTK backend before anything else.
 */
#include "shell/ProcessSetup.h"

#include <csignal>
#include <cstdlib>

namespace vantrel {

void PrepareProcess() {
    std::signal(SIGXFSZ, SIG_IGN);
    ::setenv("GDK_BACKEND", "x11", 1);
}

}  // namespace vantrel
