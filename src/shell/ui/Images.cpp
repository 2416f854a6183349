#include "shell/ui/Images.h"

#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/pen.h>
#include <wx/brush.h>

#include <array>
#include <memory>
#include <utility>

namespace vantrel {

namespace {

// A transparent image of size x size to draw on.
wxImage Blank(int size) {
    wxImage img(size, size);
    img.InitAlpha();
    unsigned char* a = img.GetAlpha();
    std::fill(a, a + size * size, 0);
    return img;
}

// An image of s x s pixels painted by `paint` on a grid of `units` x `units`: it gets the
// context and the size of one unit in pixels.
template <class Paint>
wxImage DrawImage(int s, double units, Paint&& paint) {
    wxImage img = Blank(s);
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(img));
        if (gc) paint(*gc, s / units);
    }
    return img;
}

template <class Paint>
wxBitmap Draw(int s, double units, Paint&& paint) {
    return wxBitmap(DrawImage(s, units, std::forward<Paint>(paint)));
}

// The program's mark: a blue sheet with table lines and a magnifying glass over it.
wxImage DrawMarkImage(int s) {
    return DrawImage(s, 32.0, [&](wxGraphicsContext& gc, double u) {
        gc.SetAntialiasMode(wxANTIALIAS_DEFAULT);
        // sheet
        gc.SetPen(wxPen(wxColour(20, 60, 120), std::max(1.0, u)));
        gc.SetBrush(wxBrush(wxColour(245, 248, 252)));
        gc.DrawRoundedRectangle(2 * u, 2 * u, 22 * u, 26 * u, 2.5 * u);
        // title row
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(wxColour(40, 100, 180)));
        gc.DrawRectangle(3 * u, 3 * u, 20 * u, 5 * u);
        // rows and a column line
        gc.SetPen(wxPen(wxColour(150, 170, 200), std::max(1.0, u)));
        for (int r = 0; r < 4; ++r) gc.StrokeLine(4 * u, (12 + 4 * r) * u, 22 * u, (12 + 4 * r) * u);
        gc.StrokeLine(10 * u, 9 * u, 10 * u, 26 * u);
        // magnifying glass: lens and handle
        gc.SetPen(wxPen(wxColour(200, 110, 20), 3 * u));
        gc.StrokeLine(24 * u, 24 * u, 30 * u, 30 * u);
        gc.SetPen(wxPen(wxColour(30, 30, 30), 2.2 * u));
        gc.SetBrush(wxBrush(wxColour(255, 230, 120, 170)));
        gc.DrawEllipse(12 * u, 12 * u, 14 * u, 14 * u);
    });
}

wxBitmap DrawMark(int s) { return wxBitmap(DrawMarkImage(s)); }

wxBitmap DrawFolder(int s) {
    return Draw(s, 24.0, [&](wxGraphicsContext& gc, double u) {
        gc.SetPen(wxPen(wxColour(150, 110, 20), std::max(1.0, u)));
        gc.SetBrush(wxBrush(wxColour(240, 200, 90)));
        gc.DrawRoundedRectangle(2 * u, 4 * u, 9 * u, 5 * u, 1.5 * u);
        gc.DrawRoundedRectangle(2 * u, 7 * u, 20 * u, 13 * u, 1.5 * u);
    });
}

wxBitmap DrawDisk(int s, const wxColour& body) {
    return Draw(s, 22.0, [&](wxGraphicsContext& gc, double u) {
        gc.SetPen(wxPen(wxColour(30, 30, 30), std::max(1.0, u)));
        gc.SetBrush(wxBrush(body));
        gc.DrawRoundedRectangle(2 * u, 2 * u, 18 * u, 18 * u, 2 * u);
        gc.SetBrush(wxBrush(wxColour(250, 250, 250)));
        gc.DrawRectangle(6 * u, 3 * u, 10 * u, 6 * u);
        gc.SetBrush(wxBrush(wxColour(60, 60, 60)));
        gc.DrawRectangle(6 * u, 13 * u, 10 * u, 6 * u);
    });
}

}  // namespace

wxImage MarkImage(int size) { return DrawMarkImage(size); }

std::string_view ImageName(int index) {
    static constexpr std::array<std::string_view, kImageCount> names = {"folder", "vantrel64", "vantrel", "filesave_2",
                                                                        "filesave_3"};
    return index >= 0 && index < kImageCount ? names[index] : std::string_view();
}

const wxBitmap& GetImage(int index) {
    // Made on the first call, on the user-interface thread (wx bitmaps are not shared across threads).
    static const std::array<wxBitmap, kImageCount> images = {
        DrawFolder(24), DrawMark(64), DrawMark(32), DrawDisk(22, wxColour(70, 110, 190)),
        DrawDisk(22, wxColour(60, 150, 90))};
    static const wxBitmap none;
    return index >= 0 && index < kImageCount ? images[index] : none;
}

wxIconBundle WindowIcons() {
    wxIconBundle bundle;
    for (int index : {2, 1}) {
        wxIcon icon;
        icon.CopyFromBitmap(GetImage(index));
        bundle.AddIcon(icon);
    }
    return bundle;
}

}  // namespace vantrel
