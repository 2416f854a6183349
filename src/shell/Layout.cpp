/*
 * Turns the fixed main-window layout into pixel rectangles and holds the table of its 23 controls.
 * MakeLayout builds the table once, setting per-control flags by id after the list, and MainLayout
 * keeps it in a function-local static. Callers get a zoom from ZoomForFont, then run each place
 * through PlaceRect against the window's current size on every resize.
 */
#include "shell/Layout.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

// std::lround rounds halves away from zero, so 19 units at zoom 1.5 give 28.5, which becomes 29
// pixels.
int ScaleUnits(int units, double zoom) { return static_cast<int>(std::lround(units * zoom)); }

// Each axis is resolved on its own: a and b with zx, c and d with zy. At width 720 and zoom 1,
// columndroplist (Right, 4, 240) gets w 240 and x 720 - 4 - 240 = 476, and basepathedit (Span, 32,
// 408) gets x 32 and w 280.
PixelRect PlaceRect(const Place& p, int width, int height, double zx, double zy) {
    PixelRect r{};
    switch (p.h) {
        case HAnchor::Left:
            r.x = ScaleUnits(p.a, zx);
            r.w = ScaleUnits(p.b, zx);
            break;
        case HAnchor::Right:
            r.w = ScaleUnits(p.b, zx);
            r.x = width - ScaleUnits(p.a, zx) - r.w;
            break;
        case HAnchor::Span:
            r.x = ScaleUnits(p.a, zx);
            r.w = width - r.x - ScaleUnits(p.b, zx);
            break;
    }
    switch (p.v) {
        case VAnchor::Top:
            r.y = ScaleUnits(p.c, zy);
            r.h = ScaleUnits(p.d, zy);
            break;
        case VAnchor::Bottom:
            r.h = ScaleUnits(p.d, zy);
            r.y = height - ScaleUnits(p.c, zy) - r.h;
            break;
        case VAnchor::Span:
            r.y = ScaleUnits(p.c, zy);
            r.h = height - r.y - ScaleUnits(p.d, zy);
            break;
    }
    // A spanning control in a parent narrower than its two margins comes out negative:
    // basepathedit at width 400 gives 400 - 32 - 408 = -40, clamped to 0. x and y stay as computed
    // and may be negative.
    r.w = std::max(r.w, 0);
    r.h = std::max(r.h, 0);
    return r;
}

// A zero or negative measurement keeps the zoom of 1.0 on that axis. A sample of 198 x 26 pixels
// gives 2.0 x 2.0; one 30 pixels wide gives about 0.3, which the clamp raises to 0.5.
LayoutZoom ZoomForFont(int sampleWidth, int sampleHeight) {
    LayoutZoom z;
    if (sampleWidth > 0) z.x = sampleWidth / 99.0;
    if (sampleHeight > 0) z.y = sampleHeight / 13.0;
    // A broken font measurement must not collapse or explode the window.
    z.x = std::clamp(z.x, 0.5, 4.0);
    z.y = std::clamp(z.y, 0.5, 4.0);
    return z;
}

namespace {

using K = ControlKind;
using H = HAnchor;
using V = VAnchor;

// The views point at what they are given; every call below passes string literals, which last for
// the whole program.
LayoutItem Item(std::string_view id, K kind, Place place, std::string_view text = {}, std::string_view tip = {}) {
    LayoutItem it;
    it.id = id;
    it.kind = kind;
    it.place = place;
    it.text = text;
    it.tip = tip;
    return it;
}

std::array<LayoutItem, kLayoutCount> MakeLayout() {
    std::array<LayoutItem, kLayoutCount> t = {
        Item("menu", K::MenuBar, {H::Span, 0, 192, V::Top, 0, 24}),
        Item("columndroplist", K::DropList, {H::Right, 4, 240, V::Top, 88, 19}),
        Item("basepathedit", K::EditString, {H::Span, 32, 408, V::Top, 48, 19}),
        Item("pathlabel", K::Label, {H::Left, 36, 80, V::Top, 32, 16}, "Search Path"),
        Item("findlabel", K::Label, {H::Right, 168, 68, V::Top, 32, 19}, " Match Type"),
        Item("finddroplist", K::DropList, {H::Right, 160, 76, V::Top, 48, 19}),
        Item("searchtypedroplist", K::DropList, {H::Right, 336, 64, V::Top, 48, 19}),
        Item("stopbutton", K::Button, {H::Right, 260, 80, V::Top, 80, 28}, "CANCEL", "Click once to cancel search"),
        Item("criteria", K::EditField, {H::Span, 36, 352, V::Top, 88, 19}),
        Item("choosepathbutton", K::Button, {H::Left, 8, 20, V::Top, 48, 19}),
        Item("searchbutton", K::Button, {H::Right, 260, 80, V::Top, 80, 28}, "Search", "Click once to start search"),
        Item("columnlistlabel", K::Label, {H::Right, 108, 136, V::Top, 72, 19}, " Column Id Reference"),
        Item("criterialookupinfo", K::Label, {H::Span, 188, 352, V::Top, 72, 19}),
        Item("clearbutton", K::Button, {H::Right, 92, 60, V::Top, 48, 20}, "Clear Grid", "Clear search results"),
        Item("prgress", K::ProgressIndicator, {H::Right, 172, 252, V::Top, 288, 12}),
        Item("prgress_label2", K::Label, {H::Left, 152, 140, V::Bottom, 11, 13}, "files"),
        Item("prgress2", K::ProgressIndicator, {H::Right, 172, 252, V::Bottom, 12, 12}),
        Item("prgress_label", K::Label, {H::Left, 164, 128, V::Bottom, 27, 13}, "records"),
        Item("searchtypelabel", K::Label, {H::Right, 340, 60, V::Top, 32, 19}, "Search Type"),
        Item("lookupdroplist", K::DropList, {H::Right, 244, 84, V::Top, 48, 19}),
        Item("lookuplabel", K::Label, {H::Right, 248, 84, V::Top, 32, 19}, " Lookup Type"),
        Item("indexinfolabel", K::Label, {H::Span, 8, 572, V::Top, 288, 15}),
        Item("criterialabel", K::Label, {H::Left, 36, 152, V::Top, 72, 19}, "Search Criteria"),
    };
    // Finds an item by id for the settings below. Every id used there is in the table, so the
    // return of the first item is not reached.
    auto at = [&](std::string_view id) -> LayoutItem& {
        for (auto& it : t)
            if (it.id == id) return it;
        return t[0];
    };
    at("columndroplist").wantsKeyboardFocus = false;
    at("basepathedit").wantsKeyboardFocus = false;
    at("basepathedit").readOnly = true;
    at("finddroplist").wantsKeyboardFocus = false;
    at("stopbutton").bold = true;
    at("criteria").wantsKeyboardFocus = false;
    at("criterialookupinfo").centred = true;
    at("criterialookupinfo").bold = true;
    for (std::string_view id : {"prgress_label2", "prgress_label"}) {
        at(id).centred = true;
        at(id).fontHeight = 9;
        at(id).textColor = 0x000080;
    }
    // These are the same five ids as kStatusBarPlaces, which gives their places once moved.
    for (std::string_view id : {"prgress", "prgress_label2", "prgress2", "prgress_label", "indexinfolabel"})
        at(id).movedToStatusBar = true;
    return t;
}

}  // namespace

// The table is built on the first call, and the local static is initialised only once even with
// concurrent callers. The returned reference stays valid for the life of the program.
const std::array<LayoutItem, kLayoutCount>& MainLayout() {
    static const std::array<LayoutItem, kLayoutCount> table = MakeLayout();
    return table;
}

// The search is linear in table order, so the first matching id wins; an unknown id gives -1.
int LayoutIndex(std::string_view id) {
    const auto& t = MainLayout();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].id == id) return static_cast<int>(i);
    return -1;
}

}  // namespace vantrel
