/*
 * Shows one QTF text on a light-yellow panel with a black border. The constructor makes the text
 * label and binds painting and resizing. SetQtf keeps the text, wraps it to the panel's width and
 * redraws. OnSize keeps the label inset 8 pixels on each side.
 */
#include "shell/ui/ReminderPanel.h"

#include <wx/dcclient.h>
#include <wx/stattext.h>

#include <algorithm>

#include "shell/ui/WxMessageSink.h"

namespace vantrel {

namespace {
const wxColour kPanelColour(237, 236, 180);
}

ReminderPanel::ReminderPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    SetBackgroundColour(kPanelColour);
    text_ = new wxStaticText(this, wxID_ANY, wxString());
    text_->SetBackgroundColour(kPanelColour);
    text_->SetForegroundColour(*wxBLACK);
    Bind(wxEVT_PAINT, &ReminderPanel::OnPaint, this);
    Bind(wxEVT_SIZE, &ReminderPanel::OnSize, this);
}

void ReminderPanel::SetQtf(const std::string& qtf) {
    qtf_ = qtf;
    // Bold text is the widest the panel shows; wrap so that a line of it fits.
    const int columns = (GetClientSize().x - 16) * 10 / std::max(1, text_->GetCharWidth() * 12);
    // Columns are the client width less the 16-pixel inset, over 1.2 character widths. For
    // example, 376 pixels at 6 per character give 360*10/72 = 50, and anything under 20 becomes
    // 20.
    SetQtfLabel(text_, qtf, std::max(20, columns));
    text_->SetSize(8, 8, GetClientSize().x - 16, GetClientSize().y - 16);
    Refresh();
}

void ReminderPanel::OnSize(wxSizeEvent& event) {
    text_->SetSize(8, 8, GetClientSize().x - 16, GetClientSize().y - 16);
    event.Skip();
}

void ReminderPanel::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    wxSize sz = GetClientSize();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(kPanelColour));
    dc.DrawRectangle(0, 0, sz.x, sz.y);
}

}  // namespace vantrel
