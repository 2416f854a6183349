#pragma once
#include <wx/window.h>

#include "base/MessageSink.h"

#include <memory>
#include <string>

class wxStaticText;
class wxDialog;
class wxBitmap;

namespace vantrel {

// The modal message boxes: the QTF text rendered (paragraphs, bold, colours) beside the
// standard information, warning or question icon, with OK or Yes and No.
class WxMessageSink : public MessageSink {
public:
    explicit WxMessageSink(wxWindow* parent) : parent_(parent) {}
    void Information(const std::string& qtf) override;
    void Warning(const std::string& qtf) override;
    bool Question(const std::string& qtf) override;
    void About(const std::string& title, const std::string& qtf) override;

private:
    wxWindow* parent_;
};

enum class MessageKind { Information, Warning, Question };

// The box the sink shows, not yet shown: tests look at it without running it modally.
// `title` and `image` replace the box's usual title and icon (the about box).
std::unique_ptr<wxDialog> MakeMessageBox(wxWindow* parent, MessageKind kind, const std::string& qtf,
                                         const std::string& title = "Vantrel", const wxBitmap* image = nullptr);

// A label showing QTF text (used by the message boxes and the reminder panel), its lines
// wrapped at wrapColumns characters (0: only at paragraph breaks).
void SetQtfLabel(wxStaticText* label, const std::string& qtf, int wrapColumns);

}  // namespace vantrel
