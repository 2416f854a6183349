#include "shell/ui/WxMessageSink.h"

#include <dlfcn.h>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <memory>

#include "base/Qtf.h"
#include "base/ui/WxText.h"
#include "shell/ui/Images.h"

namespace vantrel {

namespace {

// Messages of this many lines and more scroll in a text field instead of a label.
constexpr long kLongMessageLines = 40;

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

std::unique_ptr<wxDialog> MakeMessageBox(wxWindow* parent, MessageKind kind, const std::string& qtf,
                                         const std::string& title, const wxBitmap* image) {
    using Kind = MessageKind;
    auto box = std::make_unique<wxDialog>(parent, wxID_ANY, ToWx(title), wxDefaultPosition, wxDefaultSize,
                                          wxDEFAULT_DIALOG_STYLE);
    wxDialog& dlg = *box;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxArtID art = kind == Kind::Information ? wxART_INFORMATION : kind == Kind::Warning ? wxART_WARNING : wxART_QUESTION;
    const wxBitmap icon = image ? *image : wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX);
    row->Add(new wxStaticBitmap(&dlg, wxID_ANY, icon), 0, wxALL, 12);
    const std::string plain = QtfToPlainText(qtf);
    if (std::count(plain.begin(), plain.end(), '\n') < kLongMessageLines) {
        auto* text = new wxStaticText(&dlg, wxID_ANY, wxString());
        SetQtfLabel(text, qtf, 72);
        row->Add(text, 1, wxALL | wxALIGN_CENTER_VERTICAL, 12);
    } else {
        // The index report of a folder of thousands of files runs to tens of thousands of lines:
        // GTK takes a minute and more to lay such a label out, and the box grows past the screen
        // with its buttons. Such a text scrolls in a field that keeps the box on the screen.
        auto* text = new wxTextCtrl(&dlg, wxID_ANY, ToWx(plain), wxDefaultPosition, wxDefaultSize,
                                    wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
        const wxRect area = wxDisplay(static_cast<unsigned>(std::max(0, wxDisplay::GetFromWindow(parent))))
                                .GetClientArea();
        const wxSize em = text->GetTextExtent("M");
        text->SetMinSize(wxSize(std::min(area.width * 2 / 3, em.x * 76), std::min(area.height / 2, em.y * 30)));
        row->Add(text, 1, wxALL | wxEXPAND, 12);
    }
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
void WxMessageSink::About(const std::string& title, const std::string& qtf) {
    MakeMessageBox(parent_, MessageKind::Information, qtf, title, &GetImage(kVantrel64))->ShowModal();
}

}  // namespace vantrel
