// The menus as GTK shows them, opened by real clicks on the menu bar: every entry lies inside
// its popup, also after the File menu gained or lost its save entries. With VANTREL_SCREENSHOTS
// naming a folder, the window after the search and each open menu are saved there as PNG files
// (scripts/screenshots.sh makes the README's picture this way).
#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <cstdlib>

#include "WindowFixture.h"
#include "results/ui/ResultGrid.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

// A widget's place on the screen.
wxRect ScreenRect(GtkWidget* widget) {
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
    // Widgets without a window of their own are placed relative to their parent's window.
    if (!gtk_widget_get_has_window(widget)) {
        x += a.x;
        y += a.y;
    }
    return wxRect(x, y, a.width, a.height);
}

struct OpenMenu {
    wxRect popup;                   // the popup window on the screen
    std::vector<wxRect> entries;    // each visible entry on the screen
    std::vector<std::string> labels;  // "-" for separators
};

class MenuPopupTest : public WindowTest {
protected:
    // Saves `rect` of the screen when VANTREL_SCREENSHOTS names a folder, as ImageMagick's import
    // sees the X display (popups included).
    static void Screenshot(const wxRect& rect, const std::string& name) {
        const char* dir = std::getenv("VANTREL_SCREENSHOTS");
        if (dir == nullptr) return;
        Pump(100);
        const std::string crop = std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" +
                                 std::to_string(rect.x) + "+" + std::to_string(rect.y);
        const std::string file = std::string(dir) + "/" + name + ".png";
        const char* argv[] = {"import", "-window", "root", "-crop", crop.c_str(), "+repage", file.c_str(), nullptr};
        gint status = -1;
        ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                                 nullptr, nullptr, &status, nullptr));
        EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << file;
    }

    // Clicks the title of sub-menu `index` and waits until its popup is on the screen.
    OpenMenu Open(vantrel3& w, size_t index) {
        wxMenu* menu = w.menu->GetMenu(index);
        const wxRect title = ScreenRect(menu->m_owner);
        wxUIActionSimulator sim;
        sim.MouseMove(title.x + title.width / 2, title.y + title.height / 2);
        Pump(30);
        sim.MouseClick();
        for (int i = 0; i < 100 && !gtk_widget_get_mapped(menu->m_menu); ++i) Pump(10);
        Pump(150);  // the popup's own animation and drawing
        OpenMenu m;
        if (!gtk_widget_get_mapped(menu->m_menu)) return m;
        // The menu's entries are drawn in windows inside the popup's own top-level window.
        GdkWindow* popup = gdk_window_get_toplevel(gtk_widget_get_window(menu->m_menu));
        int px = 0, py = 0;
        gdk_window_get_origin(popup, &px, &py);
        m.popup = wxRect(px, py, gdk_window_get_width(popup), gdk_window_get_height(popup));
        GList* children = gtk_container_get_children(GTK_CONTAINER(menu->m_menu));
        for (GList* c = children; c != nullptr; c = c->next) {
            GtkWidget* item = GTK_WIDGET(c->data);
            if (!gtk_widget_get_visible(item)) continue;
            m.entries.push_back(ScreenRect(item));
        }
        g_list_free(children);
        for (const wxMenuItem* item : menu->GetMenuItems())
            m.labels.push_back(item->IsSeparator() ? "-" : std::string(item->GetItemLabelText().utf8_str()));
        EXPECT_EQ(m.entries.size(), m.labels.size()) << "GTK shows other entries than the menu holds";
        return m;
    }

    void Close(vantrel3& w, size_t index) {
        wxUIActionSimulator sim;
        sim.Char(WXK_ESCAPE);
        wxMenu* menu = w.menu->GetMenu(index);
        for (int i = 0; i < 100 && gtk_widget_get_mapped(menu->m_menu); ++i) Pump(10);
        EXPECT_FALSE(gtk_widget_get_mapped(menu->m_menu));
    }

    // Every entry lies wholly inside the popup.
    static void ExpectInside(const OpenMenu& m, const std::string& what) {
        ASSERT_FALSE(m.entries.empty()) << what << ": the popup did not open";
        for (size_t i = 0; i < m.entries.size(); ++i) {
            const wxRect& e = m.entries[i];
            EXPECT_TRUE(m.popup.Contains(e.GetTopLeft()) && m.popup.Contains(e.GetBottomRight()))
                << what << ": entry " << i << " (" << m.labels[i] << ") at " << e.x << "," << e.y << " " << e.width
                << "x" << e.height << " outside the popup " << m.popup.x << "," << m.popup.y << " "
                << m.popup.width << "x" << m.popup.height;
        }
    }
};

}  // namespace

TEST_F(MenuPopupTest, EveryEntryLiesInsideItsPopupBeforeAndAfterASearch) {
    WriteFile("exports/north/people.csv",
              "Name,Town,Phone\nSmith,Leeds,0113 496 0000\nJones,York,01904 000000\nSmithson,Hull,01482 000000\n");
    WriteFile("exports/south/staff.csv", "Id;Surname;Dept\n7;Brown;Sales\n8;Smith;Stores\n9;Goldsmith;Sales\n");
    vantrel3& w = OpenWindow();
    w.Raise();
    Pump(100);

    // The File menu opened once while the grid is empty, so GTK has sized its popup for three entries.
    OpenMenu before = Open(w, 0);
    EXPECT_EQ(before.labels, (std::vector<std::string>{"Choose Search Folder", "-", "Quit"}));
    ExpectInside(before, "File, empty grid");
    Screenshot(wxRect(before.popup).Union(w.GetScreenRect()), "menu-file-empty");
    Close(w, 0);

    w.basepathedit->ChangeValue(wxString::FromUTF8(PathOf("exports")));
    TypeText(w.criteria, "smith");
    PressEnter(w.criteria);
    Pump(200);
    ASSERT_GT(w.grid->GetNumberRows(), 0);
    Screenshot(w.GetScreenRect(), "window-after-search");

    const char* names[] = {"file", "edit", "tools", "help"};
    for (size_t i = 0; i < 4; ++i) {
        OpenMenu m = Open(w, i);
        ExpectInside(m, names[i]);
        Screenshot(wxRect(m.popup).Union(w.GetScreenRect()), std::string("menu-") + names[i]);
        if (i == 0) {
            EXPECT_EQ(m.labels, (std::vector<std::string>{"Choose Search Folder", "-", "Save results to multiple files",
                                                          "Save results to a single file", "-", "Quit"}));
            EXPECT_GT(m.popup.height, before.popup.height);
        }
        Close(w, i);
    }

    // Back to an empty grid: the save entries go, and what is left still fits.
    PressButton(w.clearbutton);
    Pump(50);
    OpenMenu after = Open(w, 0);
    EXPECT_EQ(after.labels, before.labels);
    ExpectInside(after, "File, cleared grid");
    Close(w, 0);
}
