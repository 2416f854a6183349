#pragma once
// The program's images, drawn in code so they stay sharp at their sizes:
//   0 "folder" 24x24, 1 "vantrel64" 64x64, 2 "vantrel" 32x32, 3 "filesave_2" 22x22,
//   4 "filesave_3" 22x22.
#include <wx/bitmap.h>
#include <wx/iconbndl.h>

#include <string_view>

namespace vantrel {

inline constexpr int kImageCount = 5;
std::string_view ImageName(int index);
// The image at `index`, made on first use; an invalid bitmap for an index out of range.
const wxBitmap& GetImage(int index);
// The window's icons: "vantrel" (32) and "vantrel64" (64).
wxIconBundle WindowIcons();

}  // namespace vantrel
