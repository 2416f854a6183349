// Handlers whose real work is still to come. Each is defined here so the window builds and
// runs; when a handler gets its real definition in its own file, its block here goes.
#include <wx/menu.h>

#include "shell/ui/vantrel3.h"

// The menu bar's menus arrive with the menu work; until then the bar stays empty.
void vantrel3::MainMenu(wxMenuBar&) {}
