#include "shell/ui/WxDialogs.h"

#include <dlfcn.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/strconv.h>

#include "base/ui/WxText.h"

namespace vantrel {

namespace {

// The chooser's own file name: GTK keeps the bytes of the file system (g_file_get_path), where
// wxWidgets hands back wxString::FromUTF8 of them, an empty text for a name that is not UTF-8.
// wxWidgets has already loaded GTK into the process; its functions are taken at run time.
std::string GtkChooserFileName(wxWindow& chooser) {
#ifdef __WXGTK__
    using GetType = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using GetFilename = char* (*)(void*);
    using Free = void (*)(void*);
    static const auto chooserType = reinterpret_cast<GetType>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_type"));
    static const auto isA = reinterpret_cast<IsA>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    static const auto getFilename = reinterpret_cast<GetFilename>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_filename"));
    static const auto gFree = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "g_free"));
    void* widget = chooser.GetHandle();
    if (!widget || !chooserType || !isA || !getFilename || !gFree || !isA(widget, chooserType())) return {};
    char* name = getFilename(widget);
    if (!name) return {};
    std::string bytes(name);
    gFree(name);
    return bytes;
#else
    (void)chooser;
    return {};
#endif
}

// GTK shows the preset name as text of the entry, which must be UTF-8.
wxString PresetName(const std::string& name) {
    const wxString text = wxString::FromUTF8(name.data(), name.size());
    return text.empty() ? wxString() : PathToWx(name);
}

}  // namespace

wxString PathToWx(std::string_view bytes) {
    if (bytes.empty()) return wxString();
    const wxString text(bytes.data(), *wxConvFileName, bytes.size());
    // A name the file names' character set cannot hold gives no text, rather than another name.
    if (PathFromWx(text) != bytes) return wxString();
    return text;
}

std::string PathFromWx(const wxString& path) {
    if (path.empty()) return {};
    const wxScopedCharBuffer buf = path.fn_str();
    if (!buf.data()) return {};
    return std::string(buf.data(), buf.length());
}

std::string ChosenPath(wxWindow& chooser, const wxString& wxPath) {
    std::string bytes = GtkChooserFileName(chooser);
    return bytes.empty() ? PathFromWx(wxPath) : bytes;
}

std::optional<std::string> WxDialogs::ChooseFolder(const std::string& title, const std::string& start) {
    wxDirDialog dlg(parent_, ToWx(title), PathToWx(start), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    return ChosenPath(dlg, dlg.GetPath());
}

std::optional<std::string> WxDialogs::ChooseSaveFile(const std::string& title, const std::string& folder,
                                                     const std::string& name, const std::string& wildcard) {
    wxFileDialog dlg(parent_, ToWx(title), PathToWx(folder), PresetName(name), ToWx(wildcard),
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    return ChosenPath(dlg, dlg.GetPath());
}

std::optional<std::string> WxDialogs::ChooseOpenFile(const std::string& title, const std::string& folder,
                                                     const std::string& wildcard) {
    wxFileDialog dlg(parent_, ToWx(title), PathToWx(folder), wxString(), ToWx(wildcard), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    return ChosenPath(dlg, dlg.GetPath());
}

}  // namespace vantrel
