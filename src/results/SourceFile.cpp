#include "results/SourceFile.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include "base/Path.h"
#include "base/Trim.h"

namespace vantrel {

namespace {

std::string TakeError(GError* error, const char* fallback) {
    std::string text = error && error->message ? error->message : fallback;
    if (error) g_error_free(error);
    return text;
}

}  // namespace

std::string FileUri(const std::string& path) {
    GFile* file = g_file_new_for_path(path.c_str());
    gchar* uri = g_file_get_uri(file);
    g_object_unref(file);
    std::string text = uri ? uri : "";
    g_free(uri);
    return text;
}

bool DesktopFileLauncher::Open(const std::string& path, std::string& error) {
    error.clear();
    std::string fileUri = FileUri(path);
    GError* failure = nullptr;
    if (g_app_info_launch_default_for_uri(fileUri.c_str(), nullptr, &failure)) return true;
    const std::string gioError = TakeError(failure, "no default application");

    // Desktops whose handlers GIO cannot see still answer to xdg-open. It gets the file's URI,
    // never the path: a name beginning with "-" would be taken for an option.
    gchar* argv[] = {const_cast<gchar*>("xdg-open"), fileUri.data(), nullptr};
    failure = nullptr;
    if (g_spawn_async(".", argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &failure)) return true;
    error = gioError + "; " + TakeError(failure, "xdg-open could not be started");
    return false;
}

std::optional<std::string> SourceFileOfRow(const ResultGridModel& model, std::optional<std::size_t> row) {
    if (!row || *row >= model.RowCount() || model.IsTitleRow(*row)) return std::nullopt;
    const std::string_view shown = model.Cell(*row, 0);
    if (shown.empty() || shown.find('\0') != std::string_view::npos) return std::nullopt;
    auto isFile = [](const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    };
    // The search puts the path there exactly as it read the file; a backslash or blank at an end
    // in it is part of a name, and turning or trimming it would name another file.
    std::string path(shown);
    if (isFile(path)) return path;
    path = ToForwardSlashes(TrimView(shown));
    if (path.empty() || !isFile(path)) return std::nullopt;
    return path;
}

}  // namespace vantrel
