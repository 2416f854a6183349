#include "shell/ui/WxMessageSink.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "base/Qtf.h"
#include "shell/ui/WxText.h"

namespace vantrel {

void SetQtfLabel(wxStaticText* label, const std::string& qtf, int wrapColumns) {
    // wx reads "&" in a label as a mnemonic marker even in markup; doubling keeps it literal.
    wxString markup = ToWx(QtfToMarkup(qtf, wrapColumns > 0 ? static_cast<size_t>(wrapColumns) : 0));
    markup.Replace("&", "&&");
    label->SetLabelMarkup(markup);
    label->InvalidateBestSize();
}

namespace {

enum class Kind { Information, Warning, Question };

bool ShowBox(wxWindow* parent, Kind kind, const std::string& qtf) {
    wxDialog dlg(parent, wxID_ANY, "Vantrel", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxArtID art = kind == Kind::Information ? wxART_INFORMATION : kind == Kind::Warning ? wxART_WARNING : wxART_QUESTION;
    row->Add(new wxStaticBitmap(&dlg, wxID_ANY, wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX)), 0, wxALL, 12);
    auto* text = new wxStaticText(&dlg, wxID_ANY, wxString());
    SetQtfLabel(text, qtf, 72);
    row->Add(text, 1, wxALL | wxALIGN_CENTER_VERTICAL, 12);
    top->Add(row, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    if (kind == Kind::Question) {
        auto* yes = new wxButton(&dlg, wxID_YES, "Yes");
        auto* no = new wxButton(&dlg, wxID_NO, "No");
        buttons->Add(yes, 0, wxALL, 6);
        buttons->Add(no, 0, wxALL, 6);
        yes->Bind(wxEVT_BUTTON, [&dlg](wxCommandEvent&) { dlg.EndModal(wxID_YES); });
        no->Bind(wxEVT_BUTTON, [&dlg](wxCommandEvent&) { dlg.EndModal(wxID_NO); });
        dlg.SetEscapeId(wxID_NO);
        yes->SetDefault();
        yes->SetFocus();
    } else {
        auto* ok = new wxButton(&dlg, wxID_OK, "OK");
        buttons->Add(ok, 0, wxALL, 6);
        ok->SetDefault();
        ok->SetFocus();
    }
    top->Add(buttons, 0, wxEXPAND | wxALL, 6);
    dlg.SetSizerAndFit(top);
    dlg.CentreOnParent();
    return dlg.ShowModal() == wxID_YES;
}

}  // namespace

void WxMessageSink::Information(const std::string& qtf) { ShowBox(parent_, Kind::Information, qtf); }
void WxMessageSink::Warning(const std::string& qtf) { ShowBox(parent_, Kind::Warning, qtf); }
bool WxMessageSink::Question(const std::string& qtf) { return ShowBox(parent_, Kind::Question, qtf); }

}  // namespace vantrel
