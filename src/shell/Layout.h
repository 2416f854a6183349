#pragma once
// The main window's layout: 23 controls with fixed places in layout units. Layout units become
// pixels through a zoom that follows the standard font (see LayoutZoom), so the window keeps its
// proportions under any font size. Places anchor to the left or right edge (or span both) and to
// the top or bottom edge (or span both); PlaceRect turns a place into pixels for a given size of
// the window, and the window calls it again on every resize.
#include <array>
#include <cstdint>
#include <string_view>

namespace vantrel {

enum class HAnchor { Left, Right, Span };
enum class VAnchor { Top, Bottom, Span };

// Left:  a from the left edge, b wide.      Right: a from the right edge, b wide.
// Span:  from a at the left edge to b from the right edge. Vertically the same with top/bottom.
struct Place {
    HAnchor h;
    int a, b;
    VAnchor v;
    int c, d;
};

struct PixelRect {
    int x, y, w, h;
    bool operator==(const PixelRect&) const = default;
};

// Places `p` inside a parent of width x height pixels; zx and zy turn layout units into pixels.
// Widths and heights never come out negative.
PixelRect PlaceRect(const Place& p, int width, int height, double zx, double zy);

// Layout units to pixels, rounded to the nearest pixel.
int ScaleUnits(int units, double zoom);

enum class ControlKind { MenuBar, DropList, EditString, EditField, Label, Button, ProgressIndicator };

struct LayoutItem {
    std::string_view id;
    ControlKind kind;
    Place place;
    std::string_view text;  // empty: the control gets its text at run time
    std::string_view tip;
    bool bold = false;
    bool centred = false;
    bool wantsKeyboardFocus = true;
    bool readOnly = false;
    int fontHeight = 0;         // 0: the standard size; else a height in layout units
    int32_t textColor = -1;     // 0xRRGGBB, or -1 for the theme's colour
    bool movedToStatusBar = false;
};

inline constexpr int kLayoutWidth = 720;
inline constexpr int kLayoutHeight = 328;
inline constexpr size_t kLayoutCount = 23;

// The controls in the order they are made and added to the window.
const std::array<LayoutItem, kLayoutCount>& MainLayout();

// Index of the control `id` in MainLayout(), or -1.
int LayoutIndex(std::string_view id);

// The result grid is no control of the layout but is placed the same way.
inline constexpr Place kGridPlace{HAnchor::Span, 5, 5, VAnchor::Span, 115, 10};

// The reminder panel lies over the grid: 50 units from the left, 500 wide; 160 pixels from the
// top, 250 high (pixels: the vertical values are not zoomed).
inline constexpr Place kReminderPlace{HAnchor::Left, 50, 500, VAnchor::Top, 160, 250};

// Places of the five controls that the window moves into its 50-pixel status bar: horizontal
// values in layout units, vertical values in pixels from the status bar's bottom edge.
struct StatusBarPlace {
    std::string_view id;
    Place place;
};
inline constexpr int kStatusBarHeight = 50;
inline constexpr std::array<StatusBarPlace, 5> kStatusBarPlaces = {{
    {"prgress2", {HAnchor::Right, 5, 200, VAnchor::Bottom, 5, 16}},
    {"prgress", {HAnchor::Right, 5, 200, VAnchor::Bottom, 29, 16}},
    {"prgress_label2", {HAnchor::Right, 210, 300, VAnchor::Bottom, 5, 16}},
    {"prgress_label", {HAnchor::Right, 210, 300, VAnchor::Bottom, 29, 20}},
    {"indexinfolabel", {HAnchor::Left, 5, 300, VAnchor::Bottom, 32, 20}},
}};

// The zoom of layout units for a standard font whose sample text "OK Cancel Exit Retry"
// measures width x height pixels: the layouts were drawn for a font where it measures 99 x 13.
struct LayoutZoom {
    double x = 1.0, y = 1.0;
};
LayoutZoom ZoomForFont(int sampleWidth, int sampleHeight);
inline constexpr std::string_view kZoomSample = "OK Cancel Exit Retry";

}  // namespace vantrel
