// Handlers whose real work is still to come. Each is defined here so the window builds and
// runs; when a handler gets its real definition in its own file, its block here goes.
#include <wx/menu.h>

#include "shell/ui/vantrel3.h"

// The criteria field's reminders arrive with the criteria-field work.
void vantrel3::CheckCriteria() {}

// The lookup-type line and the lists' adjustment arrive with the criteria-field work.
void vantrel3::ApplyLookupType() {}

// Picking a column reference arrives with the criteria-field work.
void vantrel3::SelectColumnReference() {}

// The criteria field's context menu arrives with the criteria-field work; an empty menu is
// never shown.
void vantrel3::CriteriaMenu(wxMenu&) {}
