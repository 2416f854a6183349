// The window's handlers of the result grid; the grid widget does the work.
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "results/ui/ResultGrid.h"
#include "shell/ui/vantrel3.h"

void vantrel3::ResetResultGrid() {
    grid->Reset();
    // The count of results is cleared along with the grid and the status text.
    resultcount = 0;
    status->SetStatusText(wxString());
    Relayout();
    grid->Refresh();
}

void vantrel3::SetGridColumnLetters() { grid->SetColumnLetters(); }

// Adds the same three copy entries as ResultGrid::AppendCopyEntries, each bound by its own item
// id.
void vantrel3::GridMenu(wxMenu& bar) {
    struct Entry {
        const char* label;
        void (vantrel3::*handler)();
    };
    const Entry entries[] = {
        {"Copy Current Row (with titles)", &vantrel3::CopyCurrentRowWithTitles},
        {"Copy Selected Rows", &vantrel3::CopySelectedRows},
        {"Copy All", &vantrel3::CopyAllRows},
    };
    for (const Entry& e : entries) {
        wxMenuItem* item = bar.Append(wxID_ANY, e.label);
        // Copied into the lambda, because the entries array ends when this function returns.
        auto handler = e.handler;
        bar.Bind(wxEVT_MENU, [this, handler](wxCommandEvent&) { (this->*handler)(); }, item->GetId());
    }
}

void vantrel3::OpenSourceFile() { grid->OpenSourceFile(); }

void vantrel3::CopyCurrentRowWithTitles() { grid->CopyCurrentRowWithTitles(); }

void vantrel3::CopySelectedRows() { grid->CopySelectedRows(); }

void vantrel3::CopyAllRows() { grid->CopyAllRows(); }
