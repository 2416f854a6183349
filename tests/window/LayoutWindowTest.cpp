// The laid-out window: every control inside its parent, none over another, none too small for
// its text. Set VANTREL_SCREENSHOT=/path.png to keep a picture of the window with every
// control shown.
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/gauge.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include <cstdlib>

#include "WindowFixture.h"
#include "shell/ui/ReminderPanel.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

std::string Name(wxWindow* w) { return std::string(w->GetName().utf8_str()); }

// The widest text a control must show whole.
int TextWidth(wxWindow* w) {
    wxClientDC dc(w);
    dc.SetFont(w->GetFont());
    int widest = 0;
    if (auto* c = dynamic_cast<wxChoice*>(w)) {
        for (unsigned i = 0; i < c->GetCount(); ++i) widest = std::max(widest, dc.GetTextExtent(c->GetString(i)).x);
    } else if (auto* b = dynamic_cast<wxButton*>(w)) {
        widest = dc.GetTextExtent(b->GetLabelText()).x;
    } else if (auto* s = dynamic_cast<wxStaticText*>(w)) {
        widest = dc.GetTextExtent(s->GetLabelText()).x;
    }
    return widest;
}

// Where a control draws: the whole place, except for a label, which draws its text aligned in it.
wxRect InkRect(wxWindow* w) {
    wxRect r = w->GetRect();
    auto* s = dynamic_cast<wxStaticText*>(w);
    if (!s) return r;
    wxClientDC dc(w);
    dc.SetFont(w->GetFont());
    wxSize text = dc.GetTextExtent(s->GetLabelText());
    if (text.x == 0) return wxRect(r.x, r.y, 0, 0);
    int x = r.x;
    if (s->GetWindowStyle() & wxALIGN_CENTRE_HORIZONTAL) x += (r.width - text.x) / 2;
    else if (s->GetWindowStyle() & wxALIGN_RIGHT) x += r.width - text.x;
    return wxRect(x, r.y, text.x, std::min(r.height, text.y));
}

void SaveScreenshot(wxWindow* w, const char* path) {
    wxImage::AddHandler(new wxPNGHandler);
    wxRect r = w->GetScreenRect();
    wxScreenDC screen;
    wxBitmap bmp(r.width, r.height);
    wxMemoryDC mem(bmp);
    mem.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    mem.SelectObject(wxNullBitmap);
    bmp.SaveFile(path, wxBITMAP_TYPE_PNG);
}

}  // namespace

TEST_F(WindowTest, EveryControlFitsItsPlaceAndItsText) {
    vantrel3& w = OpenWindow();
    // Everything the window can show at once, with texts as long as they get.
    w.prgress->Show();
    w.prgress2->Show();
    w.prgress_label->Show();
    w.prgress_label2->Show();
    w.host().SetProgress(Control::prgress, 40, 100);
    w.host().SetProgress(Control::prgress2, 3, 4);
    w.host().SetLabel(Control::prgress_label, "records 1234567");
    w.host().SetLabel(Control::prgress_label2, "files 120 of 1500");
    w.host().SetLabel(Control::indexinfolabel, "Indexed records: 12345678");
    w.host().SetStatus("Records searched 1234567 - Results 42 - 3.2 seconds");
    w.criterialookupinfo->SetLabel("Lookup Type: Contains ");
    w.basepathedit->ChangeValue("/home/user/data/csv");
    w.criteria->ChangeValue("smith // C==john");
    w.reminderpanel->SetQtf(" Reminder & [* Multiple criteria must be separated by '//' (double forward slash). ]");
    w.reminderpanel->Show();
    w.Layout();
    w.SendSizeEvent();
    Pump(200);

    std::vector<wxWindow*> shown;
    for (wxWindow* parent : {static_cast<wxWindow*>(w.body), static_cast<wxWindow*>(w.status)}) {
        const wxSize area = parent->GetClientSize();
        for (wxWindow* c : parent->GetChildren()) {
            if (!c->IsShown()) continue;
            const wxRect r = c->GetRect();
            SCOPED_TRACE(Name(c));
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.GetRight(), area.x - 1);
            EXPECT_LE(r.GetBottom(), area.y - 1);
            EXPECT_GT(r.width, 0);
            EXPECT_GT(r.height, 0);
            EXPECT_GE(r.height, c->GetCharHeight()) << "text cut at the bottom";
            const int text = TextWidth(c);
            if (text > 0) {
                EXPECT_GE(r.width, text + (dynamic_cast<wxStaticText*>(c) ? 0 : 8)) << "text cut";
            }
            shown.push_back(c);
        }
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            wxWindow* a = shown[i];
            wxWindow* b = shown[j];
            if (a->GetParent() != b->GetParent()) continue;
            // The reminder panel lies over the grid on purpose.
            if (a == w.reminderpanel || b == w.reminderpanel) continue;
            EXPECT_FALSE(InkRect(a).Intersects(InkRect(b))) << Name(a) << " overlaps " << Name(b);
        }

    if (const char* path = std::getenv("VANTREL_SCREENSHOT")) SaveScreenshot(&w, path);
}

TEST_F(WindowTest, WideningMovesRightAnchoredControlsAndHeighteningMovesNone) {
    vantrel3& w = OpenWindow();
    const wxRect search = w.searchbutton->GetRect(), path = w.basepathedit->GetRect(),
                 label = w.pathlabel->GetRect(), grid = w.grid->GetRect();
    w.SetSize(w.GetSize().x + 100, w.GetSize().y);
    Pump(100);
    EXPECT_EQ(w.searchbutton->GetRect(), wxRect(search.x + 100, search.y, search.width, search.height));
    EXPECT_EQ(w.basepathedit->GetRect(), wxRect(path.x, path.y, path.width + 100, path.height));
    EXPECT_EQ(w.pathlabel->GetRect(), label);
    EXPECT_EQ(w.grid->GetRect().width, grid.width + 100);
    w.SetSize(w.GetSize().x, w.GetSize().y + 80);
    Pump(100);
    EXPECT_EQ(w.searchbutton->GetRect().y, search.y);
    EXPECT_EQ(w.basepathedit->GetRect().y, path.y);
    EXPECT_EQ(w.grid->GetRect().y, grid.y);
    EXPECT_EQ(w.grid->GetRect().height, grid.height + 80);
}

TEST_F(WindowTest, ReminderPanelShowsTheMarkupAsText) {
    vantrel3& w = OpenWindow();
    w.reminderpanel->SetQtf(" Reminder & [* Use '//' & \"==\" <here> `& there]");
    wxStaticText* label = nullptr;
    for (wxWindow* c : w.reminderpanel->GetChildren())
        if ((label = dynamic_cast<wxStaticText*>(c))) break;
    ASSERT_NE(label, nullptr);
    // GetLabel: the text as shown (GetLabelText would drop "&" as a mnemonic marker).
    EXPECT_EQ(std::string(label->GetLabel().utf8_str()), " Reminder \n Use '//' \n \"==\" <here> & there");
}

// The five controls in the 50-pixel status bar: horizontal places in layout units from the bar's
// left or right edge, vertical places in pixels from its bottom edge. A place reaching above the
// bar's top starts at the top.
TEST_F(WindowTest, StatusBarHoldsTheProgressBarsAndLabelsAtTheirPlaces) {
    vantrel3& w = OpenWindow();
    for (wxWindow* c : {static_cast<wxWindow*>(w.prgress), static_cast<wxWindow*>(w.prgress2),
                        static_cast<wxWindow*>(w.prgress_label), static_cast<wxWindow*>(w.prgress_label2)})
        c->Show();
    w.SetSize(w.GetSize().x + 150, w.GetSize().y + 40);
    Pump(100);
    const wxSize bar = w.status->GetClientSize();
    ASSERT_EQ(bar.y, kStatusBarHeight);
    const auto u = [&](int units) { return ScaleUnits(units, w.zoom().x); };
    struct Expected {
        wxWindow* control;
        wxRect rect;
    };
    const Expected expected[] = {
        {w.prgress2, {bar.x - u(5) - u(200), 50 - 5 - 16, u(200), 16}},
        {w.prgress, {bar.x - u(5) - u(200), 50 - 29 - 16, u(200), 16}},
        {w.prgress_label2, {bar.x - u(210) - u(300), 50 - 5 - 16, u(300), 16}},
        {w.prgress_label, {bar.x - u(210) - u(300), 50 - 29 - 20, u(300), 20}},
        {w.indexinfolabel, {u(5), 0, u(300), 20 - 2}},  // 32 from the bottom, 20 high: 2 above the top
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(Name(e.control));
        EXPECT_EQ(e.control->GetParent(), w.status);
        EXPECT_EQ(e.control->GetRect(), e.rect);
    }
}
