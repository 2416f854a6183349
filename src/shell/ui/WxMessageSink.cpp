#include "shell/ui/WxMessageSink.h"

#include <dlfcn.h>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <memory>

#include "base/Qtf.h"
#include "base/ui/WxText.h"

namespace vantrel {

namespace {

// wxStaticText::SetLabelMarkup hands GTK the markup as a label with mnemonics, so every "_"
// in a message would vanish and underline the letter after it ("search_results" showed as
// "searchresults"). The label gets the markup again without mnemonics. The functions come
// from the GTK that wxWidgets has loaded, so building needs no GTK headers.
void SetMarkupWithoutMnemonics(wxStaticText* label, const std::string& markup) {
    using SetMarkup = void (*)(void*, const char*);
    using SetUseUnderline = void (*)(void*, int);
    static const auto setMarkup = reinterpret_cast<SetMarkup>(dlsym(RTLD_DEFAULT, "gtk_label_set_markup"));
    static const auto setUseUnderline =
        reinterpret_cast<SetUseUnderline>(dlsym(RTLD_DEFAULT, "gtk_label_set_use_underline"));
    void* widget = label->GetHandle();
    if (!setMarkup || !setUseUnderline || !widget) return;
    setUseUnderline(widget, 0);
    setMarkup(widget, markup.c_str());
}

}  // namespace

void SetQtfLabel(wxStaticText* label, const std::string& qtf, int wrapColumns) {
    const std::string markup = QtfToMarkup(qtf, wrapColumns > 0 ? static_cast<size_t>(wrapColumns) : 0);
    // wx keeps the plain text for GetLabel and accessibility; GTK then shows the markup as it is.
    const wxString text = ToWx(markup);
    label->SetLabelMarkup(text);
    // GTK takes valid UTF-8 only: bytes that are not went into the private-use area above.
    SetMarkupWithoutMnemonics(label, std::string(text.utf8_str()));
    label->InvalidateBestSize();
}

std::unique_ptr<wxDialog> MakeMessageBox(wxWindow* parent, MessageKind kind, const std::string& qtf) {
    using Kind = MessageKind;
    auto box = std::make_unique<wxDialog>(parent, wxID_ANY, "Vantrel", wxDefaultPosition, wxDefaultSize,
                                          wxDEFAULT_DIALOG_STYLE);
    wxDialog& dlg = *box;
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
    return box;
}

namespace {

bool ShowBox(wxWindow* parent, MessageKind kind, const std::string& qtf) {
    return MakeMessageBox(parent, kind, qtf)->ShowModal() == wxID_YES;
}

}  // namespace

void WxMessageSink::Information(const std::string& qtf) { ShowBox(parent_, MessageKind::Information, qtf); }
void WxMessageSink::Warning(const std::string& qtf) { ShowBox(parent_, MessageKind::Warning, qtf); }
bool WxMessageSink::Question(const std::string& qtf) { return ShowBox(parent_, MessageKind::Question, qtf); }

}  // namespace vantrel
