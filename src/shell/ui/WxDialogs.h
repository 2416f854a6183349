#pragma once
#include <wx/window.h>

#include "base/Dialogs.h"

namespace vantrel {

// The GTK choosers.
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

}  // namespace vantrel
