#pragma once
// The shell's small commands: reminders, help, about, the web page and the desktop entry.
#include <memory>

#include "shell/ui/vantrel3.h"

namespace vantrel {

// Opens files and web pages with the desktop's default handlers (GIO, else xdg-open).
std::unique_ptr<DesktopOpener> MakeDesktopOpener();

}  // namespace vantrel
