#pragma once
#include <wx/string.h>
#include <wx/window.h>

#include <string>
#include <string_view>

#include "base/Dialogs.h"

namespace vantrel {

// The GTK choosers. Paths go in and come out as the file system's bytes, whatever they hold: a
// folder named with the Latin-1 byte 0xE9 is chosen like any other, and a file so named is listed
// under its file type for opening.
class WxDialogs : public Dialogs {
public:
    explicit WxDialogs(wxWindow* parent) : parent_(parent) {}
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& start) override;
    std::optional<std::string> ChooseSaveFile(const std::string& title, const std::string& folder,
                                              const std::string& name, const std::string& wildcard) override;
    std::optional<std::string> ChooseOpenFile(const std::string& title, const std::string& folder,
                                              const std::string& wildcard) override;

private:
    wxWindow* parent_;
};

// A path for the toolkit's file functions, through its file-name conversion (wxConvFileName), so
// that the toolkit turns it back into the same bytes when it opens or lists it; the empty text
// when it would not (a chooser then starts in its own place rather than in another folder).
wxString PathToWx(std::string_view bytes);

// The bytes of a path the toolkit gives, through the same conversion; empty when it cannot.
std::string PathFromWx(const wxString& path);

// The path an accepted chooser holds: the file system's bytes GTK keeps for it, else the
// toolkit's own answer `wxPath` through its file-name conversion. Empty when neither gives one
// (wxWidgets gives an empty text for a name that is not UTF-8).
std::string ChosenPath(wxWindow& chooser, const wxString& wxPath);

}  // namespace vantrel
