// The real message boxes: the QTF text rendered, the buttons of each kind. The one test that
// runs a box modally presses its button from inside the box's own event loop.
#include <dlfcn.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "WindowFixture.h"
#include "base/QtfEscape.h"
#include "shell/ui/WxMessageSink.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

// Depth first: each child comes before its own descendants, and children keep their parent's
// order. The button checks below rely on this order, e.g. Yes before No.
template <class T>
std::vector<T*> ChildrenOf(wxWindow* w) {
    std::vector<T*> out;
    for (wxWindow* c : w->GetChildren()) {
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        for (T* d : ChildrenOf<T>(c)) out.push_back(d);
    }
    return out;
}

// Returns the first top-level wxDialog that is in its modal loop, or nullptr; a box that is made
// but not run modally does not count.
wxDialog* OpenModalDialog() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) return d;
    return nullptr;
}

// Presses the button `id` of the modal box once it is up.
void PressInModalBox(int id, int triesLeft = 200) {
    // CallAfter runs the check on a later pass of the event loop, so a call queued before a box
    // opens is handled inside that box's modal loop. With no box up yet, it queues itself again up
    // to 200 more times, then gives up without pressing.
    wxTheApp->CallAfter([id, triesLeft] {
        wxDialog* d = OpenModalDialog();
        if (!d) {
            if (triesLeft > 0) PressInModalBox(id, triesLeft - 1);
            return;
        }
        // Sends the button's own wxEVT_BUTTON with the button as its object, as a real click
        // would.
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(d->FindWindow(id));
        d->FindWindow(id)->GetEventHandler()->ProcessEvent(e);
    });
}

}  // namespace

TEST_F(WindowTest, MessageBoxesRenderTheMarkupWithTheirButtons) {
    vantrel3& w = OpenWindow();
    struct Case {
        MessageKind kind;
        std::vector<int> buttons;
    };
    // The spans lose their markup and each & becomes a line feed. A backquote makes the next [, &
    // or ] plain text, so && gives two line feeds and `[a`&b`] gives [a&b].
    const std::string qtf = "[* Your search is too wide.] &Maximum files allowed 5 ([* [@6 found >=9]] )&&`[a`&b`]";
    // Information and Warning have OK alone; Question has Yes, then No.
    for (const Case& c : {Case{MessageKind::Information, {wxID_OK}}, Case{MessageKind::Warning, {wxID_OK}},
                          Case{MessageKind::Question, {wxID_YES, wxID_NO}}}) {
        auto box = MakeMessageBox(&w, c.kind, qtf);
        auto labels = ChildrenOf<wxStaticText>(box.get());
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(std::string(labels[0]->GetLabel().utf8_str()),
                  "Your search is too wide. \nMaximum files allowed 5 (found >=9 )\n\n[a&b]");
        std::vector<int> ids;
        for (wxButton* b : ChildrenOf<wxButton>(box.get())) ids.push_back(b->GetId());
        EXPECT_EQ(ids, c.buttons);
        if (c.kind == MessageKind::Warning) {
            // Only with VANTREL_SCREENSHOT_BOX set is the Warning box shown and its client area
            // saved as a PNG at that path.
            if (const char* path = std::getenv("VANTREL_SCREENSHOT_BOX")) {
                box->Show();
                Pump(200);
                wxImage::AddHandler(new wxPNGHandler);
                wxClientDC dc(box.get());
                wxSize sz = box->GetClientSize();
                wxBitmap bmp(sz.x, sz.y);
                wxMemoryDC mem(bmp);
                mem.Blit(0, 0, sz.x, sz.y, &dc, 0, 0);
                // The bitmap leaves the memory DC before it is saved.
                mem.SelectObject(wxNullBitmap);
                bmp.SaveFile(path, wxBITMAP_TYPE_PNG);
            }
        }
    }
}

TEST_F(WindowTest, QuestionBoxAnswersWithTheButtonPressed) {
    vantrel3& w = OpenWindow();
    WxMessageSink sink(&w);
    // Each press is queued before the call that opens the box, so the answer returned is the
    // button pressed.
    PressInModalBox(wxID_YES);
    EXPECT_TRUE(sink.Question("Rebuild the index?"));
    PressInModalBox(wxID_NO);
    EXPECT_FALSE(sink.Question("Rebuild the index?"));
    PressInModalBox(wxID_OK);
    sink.Information("Done");
    EXPECT_EQ(OpenModalDialog(), nullptr);
}

namespace {

// What GTK shows in a label: its text once markup and mnemonics have been applied.
std::string ShownLabelText(wxStaticText* label) {
    using GetText = const char* (*)(void*);
    // gtk_label_get_text is looked up at run time; without it or a native handle, the test gets a
    // marker string instead.
    auto getText = reinterpret_cast<GetText>(dlsym(RTLD_DEFAULT, "gtk_label_get_text"));
    if (!getText || !label->GetHandle()) return "<no GTK label>";
    const char* text = getText(label->GetHandle());
    return text ? text : "";
}

}  // namespace

// The escaped path, the bold a_b, the plain __x_ and the underlined span must all keep their
// underscores, none taken as a mnemonic.
TEST_F(WindowTest, MessageBoxesShowUnderscoresAsTheyAre) {
    vantrel3& w = OpenWindow();
    const std::string qtf = "Saved results to " + QtfEscape("/home/u/search_results/quotes_and_newlines.csv") +
                            "&[* a_b] __x_ [_ underlined]";
    auto box = MakeMessageBox(&w, MessageKind::Information, qtf);
    auto labels = ChildrenOf<wxStaticText>(box.get());
    ASSERT_EQ(labels.size(), 1u);
    // GTK applied the label a second time once the box was on the screen: look after showing it.
    box->Show();
    Pump(100);
    EXPECT_EQ(ShownLabelText(labels[0]),
              "Saved results to /home/u/search_results/quotes_and_newlines.csv\na_b __x_ underlined");
    EXPECT_EQ(Text(labels[0]->GetLabel()),
              "Saved results to /home/u/search_results/quotes_and_newlines.csv\na_b __x_ underlined");
}
