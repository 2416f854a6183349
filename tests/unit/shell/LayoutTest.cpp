/*
 * Checks how a control's rectangle comes from its anchors, the parent's size and the zoom; that
 * the main layout table holds the controls in a fixed order with their texts and flags; and that
 * the zoom follows the standard font's size. Each place reads as horizontal anchor, offset, size,
 * then the same three values for the vertical axis. For a spanning axis the third value is the far
 * margin, not a size.
 */
#include <gtest/gtest.h>

#include <set>

#include "shell/Layout.h"

using namespace vantrel;

// Worked numbers, on a parent 700 wide and 300 high. Right: x = 700 - 10 - 50 = 640. Horizontal
// span: width = 700 - 10 - 30 = 660. Bottom: y = 300 - 5 - 15 = 280. Vertical span: height = 300 -
// 100 - 10 = 190. In the last case 700 - 500 - 500 = -300, which is clamped to 0.
TEST(LayoutPlace, EachAnchorForm) {
    struct Case {
        Place place;
        PixelRect expected;
    };
    // A 700 x 300 parent at zoom 1.
    const Case cases[] = {
        {{HAnchor::Left, 10, 50, VAnchor::Top, 20, 15}, {10, 20, 50, 15}},
        {{HAnchor::Right, 10, 50, VAnchor::Top, 20, 15}, {640, 20, 50, 15}},
        {{HAnchor::Span, 10, 30, VAnchor::Top, 20, 15}, {10, 20, 660, 15}},
        {{HAnchor::Left, 10, 50, VAnchor::Bottom, 5, 15}, {10, 280, 50, 15}},
        {{HAnchor::Left, 10, 50, VAnchor::Span, 100, 10}, {10, 100, 50, 190}},
        {{HAnchor::Span, 500, 500, VAnchor::Span, 200, 200}, {500, 200, 0, 0}},  // never negative
    };
    for (const Case& c : cases) EXPECT_EQ(PlaceRect(c.place, 700, 300, 1.0, 1.0), c.expected);
}

TEST(LayoutPlace, ZoomScalesEachValue) {
    // Offsets and sizes are scaled but the parent's size is not: x = 1000 - 4*1.5 - 240*1.5 = 634,
    // y = 88*2 = 176, width 360, height 19*2 = 38.
    PixelRect r = PlaceRect({HAnchor::Right, 4, 240, VAnchor::Top, 88, 19}, 1000, 500, 1.5, 2.0);
    EXPECT_EQ(r, (PixelRect{1000 - 6 - 360, 176, 360, 38}));
}

TEST(LayoutTable, HoldsTheControlsInOrder) {
    const char* ids[] = {"menu", "columndroplist", "basepathedit", "pathlabel", "findlabel", "finddroplist",
                         "searchtypedroplist", "stopbutton", "criteria", "choosepathbutton", "searchbutton",
                         "columnlistlabel", "criterialookupinfo", "clearbutton", "prgress", "prgress_label2",
                         "prgress2", "prgress_label", "searchtypelabel", "lookupdroplist", "lookuplabel",
                         "indexinfolabel", "criterialabel"};
    const auto& t = MainLayout();
    // The size check comes first, so a shorter table cannot be indexed past its end.
    ASSERT_EQ(t.size(), std::size(ids));
    for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i].id, ids[i]);
    EXPECT_EQ(t[LayoutIndex("findlabel")].text, " Match Type");
    EXPECT_EQ(t[LayoutIndex("columnlistlabel")].text, " Column Id Reference");
    EXPECT_EQ(t[LayoutIndex("lookuplabel")].text, " Lookup Type");
    EXPECT_EQ(t[LayoutIndex("stopbutton")].tip, "Click once to cancel search");
    EXPECT_TRUE(t[LayoutIndex("basepathedit")].readOnly);
    EXPECT_FALSE(t[LayoutIndex("criteria")].wantsKeyboardFocus);
    // An id missing from the table gives -1.
    EXPECT_EQ(LayoutIndex("nothing"), -1);
}

// Widening the window moves the right-anchored controls by the difference and stretches the
// spanning ones; the left-anchored ones stay. Heightening moves nothing that stays in the window.
TEST(LayoutTable, WideningAndHeightening) {
    const double zx = 1.25, zy = 1.3;
    const int w = 900, h = 430, dw = 137, dh = 211;
    std::set<std::string_view> spans, rights, lefts;
    for (const LayoutItem& it : MainLayout()) {
        PixelRect a = PlaceRect(it.place, w, h, zx, zy);
        PixelRect wide = PlaceRect(it.place, w + dw, h, zx, zy);
        // The horizontal anchor decides how widening may change the rectangle, and it sorts the
        // ids into the three sets.
        switch (it.place.h) {
            case HAnchor::Left:
                EXPECT_EQ(wide, a) << it.id;
                lefts.insert(it.id);
                break;
            case HAnchor::Right:
                EXPECT_EQ(wide, (PixelRect{a.x + dw, a.y, a.w, a.h})) << it.id;
                rights.insert(it.id);
                break;
            case HAnchor::Span:
                EXPECT_EQ(wide, (PixelRect{a.x, a.y, a.w + dw, a.h})) << it.id;
                spans.insert(it.id);
                break;
        }
        if (!it.movedToStatusBar) {
            EXPECT_EQ(PlaceRect(it.place, w, h + dh, zx, zy), a) << it.id;
        }
    }
    // The spanning controls must be exactly this set; for right and left anchors only a few known
    // controls are sampled.
    EXPECT_EQ(spans, (std::set<std::string_view>{"menu", "basepathedit", "criteria", "criterialookupinfo",
                                                  "indexinfolabel"}));
    EXPECT_TRUE(rights.count("searchbutton") && rights.count("columndroplist") && rights.count("clearbutton"));
    EXPECT_TRUE(lefts.count("pathlabel") && lefts.count("choosepathbutton") && lefts.count("criterialabel"));
}

TEST(LayoutTable, GridStretchesBothWays) {
    // The grid keeps a margin of 5 on the left and right, y = 115 and a bottom margin of 400 - 115
    // - 275 = 10. Adding 100 to each side of the parent grows its width and height by 100.
    PixelRect a = PlaceRect(kGridPlace, 900, 400, 1.0, 1.0);
    EXPECT_EQ(a, (PixelRect{5, 115, 890, 275}));
    EXPECT_EQ(PlaceRect(kGridPlace, 1000, 500, 1.0, 1.0), (PixelRect{5, 115, 990, 375}));
}

TEST(LayoutZoom, FollowsTheStandardFont) {
    // A font 99 wide and 13 high is the base, zoom 1. Doubling both doubles the zoom.
    LayoutZoom base = ZoomForFont(99, 13);
    EXPECT_DOUBLE_EQ(base.x, 1.0);
    EXPECT_DOUBLE_EQ(base.y, 1.0);
    LayoutZoom big = ZoomForFont(198, 26);
    EXPECT_DOUBLE_EQ(big.x, 2.0);
    EXPECT_DOUBLE_EQ(big.y, 2.0);
    // A zero width gives an x zoom of 1.0 rather than 0, and a very large height gives a y zoom of
    // no more than 4.0.
    LayoutZoom broken = ZoomForFont(0, 100000);
    EXPECT_DOUBLE_EQ(broken.x, 1.0);
    EXPECT_DOUBLE_EQ(broken.y, 4.0);
}
