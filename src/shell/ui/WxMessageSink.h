#pragma once
#include <wx/window.h>

#include "base/MessageSink.h"

class wxStaticText;

namespace vantrel {

// The modal message boxes: the QTF text rendered (paragraphs, bold, colours) beside the
// standard information, warning or question icon, with OK or Yes and No.
class WxMessageSink : public MessageSink {
public:
    explicit WxMessageSink(wxWindow* parent) : parent_(parent) {}
    void Information(const std::string& qtf) override;
    void Warning(const std::string& qtf) override;
    bool Question(const std::string& qtf) override;

private:
    wxWindow* parent_;
};

// A label showing QTF text (used by the message boxes and the reminder panel), its lines
// wrapped at wrapColumns characters (0: only at paragraph breaks).
void SetQtfLabel(wxStaticText* label, const std::string& qtf, int wrapColumns);

}  // namespace vantrel
