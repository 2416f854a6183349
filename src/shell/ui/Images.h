#pragma once
// The program's images, drawn in code so they stay sharp at their sizes:
//   0 "folder" 24x24, 1 "vantrel64" 64x64, 2 "vantrel" 32x32, 3 "filesave_2" 22x22,
//   4 "filesave_3" 22x22.
#include <wx/bitmap.h>
#include <wx/iconbndl.h>
#include <wx/image.h>

#include <string_view>

namespace vantrel {

inline constexpr int kImageCount = 5;
inline constexpr int kVantrel64 = 1;
std::string_view ImageName(int index);
// The image at `index`, made on first use; an invalid bitmap for an index out of range.
const wxBitmap& GetImage(int index);
// The program's mark at `size` x `size` pixels, as an image with alpha (the icon file is made
// from it at build time, without a display).
wxImage MarkImage(int size);
// The window's icons: "vantrel" (32) and "vantrel64" (64).
wxIconBundle WindowIcons();

}  // namespace vantrel
