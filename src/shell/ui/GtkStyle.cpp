#include "shell/ui/GtkStyle.h"

#include <dlfcn.h>

namespace vantrel {

namespace {

// Theme rules: no minimum heights and little vertical padding, so a control fits the height
// its place gives it.
constexpr char kCss[] =
    "entry { min-height: 0px; padding-top: 0px; padding-bottom: 0px; }\n"
    "button { min-height: 0px; padding: 0px 4px; }\n"
    "combobox button.combo { min-height: 0px; padding: 0px 4px; }\n"
    "combobox arrow { min-height: 12px; min-width: 12px; }\n"
    "progressbar trough, progressbar progress { min-height: 10px; }\n";

}  // namespace

void UseCompactControls() {
    static bool done = false;
    if (done) return;
    done = true;
    // wxWidgets has already loaded GTK into the process; the four functions are taken from it
    // at run time, so building needs no GTK development files.
    using NewProvider = void* (*)();
    using LoadData = int (*)(void*, const char*, long, void**);
    using DefaultScreen = void* (*)();
    using AddProvider = void (*)(void*, void*, unsigned);
    auto newProvider = reinterpret_cast<NewProvider>(dlsym(RTLD_DEFAULT, "gtk_css_provider_new"));
    auto loadData = reinterpret_cast<LoadData>(dlsym(RTLD_DEFAULT, "gtk_css_provider_load_from_data"));
    auto defaultScreen = reinterpret_cast<DefaultScreen>(dlsym(RTLD_DEFAULT, "gdk_screen_get_default"));
    auto addProvider = reinterpret_cast<AddProvider>(dlsym(RTLD_DEFAULT, "gtk_style_context_add_provider_for_screen"));
    if (!newProvider || !loadData || !defaultScreen || !addProvider) return;
    void* screen = defaultScreen();
    void* provider = newProvider();
    if (!screen || !provider) return;
    if (!loadData(provider, kCss, -1, nullptr)) return;
    constexpr unsigned kApplicationPriority = 600;  // GTK_STYLE_PROVIDER_PRIORITY_APPLICATION
    addProvider(screen, provider, kApplicationPriority);
}

}  // namespace vantrel
