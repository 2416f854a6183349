#include "shell/ui/GtkStyle.h"

#include <dlfcn.h>
#include <wx/menuitem.h>
#include <wx/window.h>

namespace vantrel {

namespace {

// No minimum heights and little vertical padding, so a control fits the height its place
// gives it. Only inside the main window: dialogs and choosers keep the theme's sizes.
constexpr char kCss[] =
    "#vantrel3 entry { min-height: 0px; padding-top: 0px; padding-bottom: 0px; }\n"
    "#vantrel3 button { min-height: 0px; padding: 0px 4px; }\n"
    "#vantrel3 combobox button.combo { min-height: 0px; padding: 0px 4px; }\n"
    "#vantrel3 combobox arrow { min-height: 12px; min-width: 12px; }\n"
    "#vantrel3 progressbar trough, #vantrel3 progressbar progress { min-height: 10px; }\n";

// wxWidgets has already loaded GTK into the process; the few functions needed here are taken
// from it at run time, so building needs no GTK development files.
void* Gtk(const char* name) { return dlsym(RTLD_DEFAULT, name); }

}  // namespace

void ApplyCompactStyle() {
    static bool done = false;
    if (done) return;
    done = true;
    using NewProvider = void* (*)();
    using LoadData = int (*)(void*, const char*, long, void**);
    using DefaultScreen = void* (*)();
    using AddProvider = void (*)(void*, void*, unsigned);
    auto newProvider = reinterpret_cast<NewProvider>(Gtk("gtk_css_provider_new"));
    auto loadData = reinterpret_cast<LoadData>(Gtk("gtk_css_provider_load_from_data"));
    auto defaultScreen = reinterpret_cast<DefaultScreen>(Gtk("gdk_screen_get_default"));
    auto addProvider = reinterpret_cast<AddProvider>(Gtk("gtk_style_context_add_provider_for_screen"));
    if (!newProvider || !loadData || !defaultScreen || !addProvider) return;
    void* screen = defaultScreen();
    void* provider = newProvider();
    if (!screen || !provider) return;
    if (!loadData(provider, kCss, -1, nullptr)) return;
    constexpr unsigned kApplicationPriority = 600;  // GTK_STYLE_PROVIDER_PRIORITY_APPLICATION
    addProvider(screen, provider, kApplicationPriority);
}

void UseCompactControls(wxWindow* window) {
    using SetName = void (*)(void*, const char*);
    auto setName = reinterpret_cast<SetName>(Gtk("gtk_widget_set_name"));
    if (setName && window->GetHandle()) setName(window->GetHandle(), "vantrel3");
    ApplyCompactStyle();
}

void ShowMenuItemImage(wxMenuItem* item) {
#ifdef __WXGTK__
    using SetAlwaysShow = void (*)(void*, int);
    auto setAlwaysShow = reinterpret_cast<SetAlwaysShow>(Gtk("gtk_image_menu_item_set_always_show_image"));
    using IsA = int (*)(void*, unsigned long);
    using TypeOf = unsigned long (*)();
    auto isA = reinterpret_cast<IsA>(Gtk("g_type_check_instance_is_a"));
    auto imageItemType = reinterpret_cast<TypeOf>(Gtk("gtk_image_menu_item_get_type"));
    void* widget = item ? item->GetMenuItem() : nullptr;
    if (!setAlwaysShow || !isA || !imageItemType || !widget) return;
    if (isA(widget, imageItemType())) setAlwaysShow(widget, 1);
#else
    (void)item;
#endif
}

}  // namespace vantrel
