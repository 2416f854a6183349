#pragma once
#include <wx/panel.h>

#include <string>

class wxStaticText;

namespace vantrel {

// The light-yellow panel over the grid that shows one reminder as QTF text.
class ReminderPanel : public wxPanel {
public:
    explicit ReminderPanel(wxWindow* parent);
    void SetQtf(const std::string& qtf);
    const std::string& GetQtf() const { return qtf_; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    wxStaticText* text_;
    std::string qtf_;
};

}  // namespace vantrel
