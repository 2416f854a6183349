// Handlers that other parts of the program define. Each block below is replaced by the real
// definition in its own file: delete the block here when you define the function there.
#include <wx/menu.h>

#include "shell/ui/vantrel3.h"

// built by the criteria branch
void vantrel3::CheckCriteria() {}

// built by the criteria branch
void vantrel3::ApplyLookupType() {}

// built by the criteria branch
void vantrel3::SelectColumnReference() {}

// built by the criteria branch
void vantrel3::CriteriaMenu(wxMenu& bar) {}

// built by the menus branch
void vantrel3::MainMenu(wxMenuBar& bar) {}
