/*
 * Opens a URI with the desktop's default handler via GIO, falling back to starting xdg-open, and
 * converts local paths to file: URIs; each GError is freed once its message is copied.
 */
#include "base/DesktopLaunch.h"

#include <gio/gio.h>

namespace vantrel {

namespace {

// The message is copied before the free because it lives inside the GError; a null error gives the
// fallback.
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
    std::string out = uri ? uri : "";
    g_free(uri);
    return out;
}

bool LaunchDefaultHandler(const std::string& uri, const std::string& xdgOpenArgument, std::string& error) {
    error.clear();
    GError* failure = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &failure)) return true;
    const std::string gioError = TakeError(failure, "no default application");

    // Desktops whose handlers GIO cannot see still answer to xdg-open.
    gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(xdgOpenArgument.c_str()), nullptr};
    failure = nullptr;
    // Success means xdg-open started, not that it opened anything; G_SPAWN_SEARCH_PATH finds it on
    // PATH.
    if (g_spawn_async(".", argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &failure)) return true;
    error = gioError + "; " + TakeError(failure, "xdg-open could not be started");
    return false;
}

}  // namespace vantrel
