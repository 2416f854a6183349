#include "shell/ui/WxDialogs.h"

#include <fnmatch.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/strconv.h>

#include <cstring>
#include <vector>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "base/ui/WxText.h"

namespace vantrel {

namespace {

#ifdef __WXGTK__
using Masks = std::vector<std::string>;

// The masks of each file type in a wxWidgets wildcard ("CSV files (*.csv)|*.csv;*.txt|..."),
// in the order of the types; a wildcard without "|" is one type made of its masks.
std::vector<Masks> WildcardMasks(const std::string& wildcard) {
    if (wildcard.find('|') == std::string::npos) return WildcardMasks("|" + wildcard);
    std::vector<Masks> types;
    std::size_t start = 0;
    for (std::size_t part = 0; start <= wildcard.size(); ++part) {
        std::size_t bar = wildcard.find('|', start);
        if (bar == std::string::npos) bar = wildcard.size();
        if (part % 2 == 1) {
            Masks masks;
            const std::string list = wildcard.substr(start, bar - start);
            for (std::size_t m = 0; m <= list.size();) {
                std::size_t semi = list.find(';', m);
                if (semi == std::string::npos) semi = list.size();
                if (semi > m) masks.push_back(list.substr(m, semi - m));
                m = semi + 1;
            }
            types.push_back(std::move(masks));
        }
        start = bar + 1;
    }
    return types;
}

// GTK tests a type's masks against the name it shows, and shows a name that is not UTF-8 with a
// note after it ("gro\xEF\xBF\xBD.csv (invalid encoding)"): no such file would ever be listed. This
// rule tests those names' own bytes against the same masks; UTF-8 names are left to GTK's rule.
gboolean MatchesNameThatIsNotUtf8(const GtkFileFilterInfo* info, gpointer data) {
    if (!(info->contains & GTK_FILE_FILTER_FILENAME) || !info->filename) return FALSE;
    const char* slash = std::strrchr(info->filename, '/');
    const char* name = slash ? slash + 1 : info->filename;
    if (g_utf8_validate(name, -1, nullptr)) return FALSE;
    for (const std::string& mask : *static_cast<const Masks*>(data))
        if (::fnmatch(mask.c_str(), name, 0) == 0) return TRUE;
    return FALSE;
}

void ListNamesThatAreNotUtf8(wxWindow& dialog, const std::string& wildcard) {
    GtkWidget* widget = dialog.GetHandle();
    if (!widget || !GTK_IS_FILE_CHOOSER(widget)) return;
    const std::vector<Masks> types = WildcardMasks(wildcard);
    GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(widget));
    std::size_t n = 0;
    for (GSList* f = filters; f && n < types.size(); f = f->next, ++n)
        gtk_file_filter_add_custom(GTK_FILE_FILTER(f->data), GTK_FILE_FILTER_FILENAME, &MatchesNameThatIsNotUtf8,
                                   new Masks(types[n]), [](gpointer masks) { delete static_cast<Masks*>(masks); });
    g_slist_free(filters);
}
#endif

// The chooser's own file name: GTK keeps the bytes of the file system (g_file_get_path), where
// wxWidgets hands back wxString::FromUTF8 of them, an empty text for a name that is not UTF-8.
std::string GtkChooserFileName(wxWindow& chooser) {
#ifdef __WXGTK__
    GtkWidget* widget = chooser.GetHandle();
    if (!widget || !GTK_IS_FILE_CHOOSER(widget)) return {};
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(widget));
    if (!name) return {};
    std::string bytes(name);
    g_free(name);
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
#ifdef __WXGTK__
    // Only here: a save chooser takes a file clicked in its list by the name it shows, which for
    // such a file is not the file's own.
    ListNamesThatAreNotUtf8(dlg, wildcard);
#endif
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    return ChosenPath(dlg, dlg.GetPath());
}

}  // namespace vantrel
