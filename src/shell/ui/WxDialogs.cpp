#include "shell/ui/WxDialogs.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>

#include "base/ui/WxText.h"

namespace vantrel {

std::optional<std::string> WxDialogs::ChooseFolder(const std::string& title, const std::string& start) {
    wxDirDialog dlg(parent_, ToWx(title), ToWx(start), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    return FromWx(dlg.GetPath());
}

std::optional<std::string> WxDialogs::ChooseSaveFile(const std::string& title, const std::string& folder,
                                                     const std::string& name, const std::string& wildcard) {
    wxFileDialog dlg(parent_, ToWx(title), ToWx(folder), ToWx(name), ToWx(wildcard),
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    return FromWx(dlg.GetPath());
}

std::optional<std::string> WxDialogs::ChooseOpenFile(const std::string& title, const std::string& folder,
                                                     const std::string& wildcard) {
    wxFileDialog dlg(parent_, ToWx(title), ToWx(folder), wxString(), ToWx(wildcard), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    return FromWx(dlg.GetPath());
}

}  // namespace vantrel
