// The criteria field and the lists beside it: the reminders, the lookup-type line, the lists
// that each lookup type allows, and the column title picked for pasting.
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/ui/WxText.h"
#include "search/CriteriaReminder.h"
#include "search/CriteriaText.h"
#include "shell/ui/ReminderPanel.h"
#include "shell/ui/vantrel3.h"

namespace {

// Label texts are shown as they are: the line's brackets and asterisk are plain characters
// here, and an "&" must not become a mnemonic.
void SetPlainLabel(wxStaticText* label, const std::string& text) {
    const wxString t = vantrel::ToWx(text);
    if (label->GetLabelText() != t) label->SetLabelText(t);
}

}  // namespace

void vantrel3::CheckCriteria() {
    // Whatever follows, the reminder of the previous text no longer applies.
    reminderpanel->Hide();
    reminderpanel->SetQtf(std::string());
    reminderpanel->Refresh();
    if (reminders == 0) return;

    if (LookupType() == vantrel::kSqlite) {
        // The criteria are SQL text: the grammar the reminders check does not apply.
        SetPlainLabel(criterialookupinfo, "Lookup Type: [* SQlite QUERY ]");
        return;
    }
    SetPlainLabel(criterialookupinfo,
                  "Lookup Type: [* " + vantrel::FromWx(lookupdroplist->GetStringSelection()) + " ] ");

    const std::string_view qtf = vantrel::ReminderText(vantrel::ChooseReminder(vantrel::FromWx(criteria->GetValue())));
    if (qtf.empty()) return;
    reminderpanel->Show();
    reminderpanel->SetQtf(std::string(qtf));
    reminderpanel->Raise();
}

void vantrel3::ApplyLookupType() {
    const int k = LookupType();
    const std::string line = "Lookup Type: " + vantrel::FromWx(lookupdroplist->GetStringSelection()) + " ";
    switch (k) {
        case vantrel::kSoundex:
        case vantrel::kMetaphone:
        case vantrel::kRegex:
            // The index cannot answer these by itself; the user may still switch back to it.
            searchtypedroplist->SetSelection(0);
            [[fallthrough]];
        default:
            SetPlainLabel(criterialookupinfo, line);
            finddroplist->Enable();
            searchtypedroplist->Enable();
            SetPlainLabel(criterialabel, "Search Criteria ");
            break;
        case vantrel::kSqlite:
            // SQL runs over the index only, and its own WHERE clause decides how criteria combine.
            SetPlainLabel(criterialookupinfo, "Lookup Type: Sqlite QUERY ");
            finddroplist->Disable();
            searchtypedroplist->SetSelection(1);
            searchtypedroplist->Disable();
            SetPlainLabel(criterialabel, "SELECT * FROM index WHERE ");
            break;
    }
}

void vantrel3::SelectColumnReference() {
    // An entry reads 'LastName [D]': the title is its first word (a sanitised title holds no
    // blank). An entry without a word leaves nothing to paste.
    const std::string value = vantrel::FromWx(columndroplist->GetStringSelection());
    const size_t start = value.find_first_not_of(' ');
    columnref = start == std::string::npos ? std::string() : value.substr(start, value.find(' ', start) - start);
}

void vantrel3::CriteriaMenu(wxMenu& bar) {
    auto add = [&bar](const char* label, bool enabled, std::function<void()> action) {
        wxMenuItem* item = bar.Append(wxID_ANY, label);
        item->Enable(enabled);
        bar.Bind(wxEVT_MENU, [action = std::move(action)](wxCommandEvent&) { action(); }, item->GetId());
    };
    add("Paste Column Title", true, [this] { PasteColumnTitle(); });
    bar.AppendSeparator();
    // The field's own edit commands, as its standard menu offers them.
    add("Cut\tCtrl+X", criteria->CanCut(), [this] { criteria->Cut(); });
    add("Copy\tCtrl+C", criteria->CanCopy(), [this] { criteria->Copy(); });
    add("Paste\tCtrl+V", criteria->CanPaste(), [this] { criteria->Paste(); });
    add("Delete", criteria->CanCut(), [this] { criteria->RemoveSelection(); });
    add("Select All\tCtrl+A", !criteria->IsEmpty(), [this] { criteria->SelectAll(); });
}

void vantrel3::PasteColumnTitle() {
    if (columnref.empty()) {
        // Inserting nothing would remove the selection without telling the field's change action.
        long from = 0, to = 0;
        criteria->GetSelection(&from, &to);
        if (from != to) criteria->Remove(from, to);
        return;
    }
    // Replaces the selection, if any, and leaves the cursor behind the inserted title.
    criteria->WriteText(vantrel::ToWx(columnref));
}
