#pragma once
// How much of a cell the grid draws. Laying out text costs time in proportion to its length, and
// the grid lays out every visible cell at every repaint: one hit on a line of megabytes would
// freeze the window for seconds each time. No column is wide enough to show more than a few
// thousand characters, so the grid draws that much and an ellipsis; copies and exports still take
// the cell's bytes from the model, whole.
#include <cstddef>
#include <string_view>

namespace vantrel {

inline constexpr std::size_t kShownCellBytes = 4096;

// The start of `cell` that the grid shows: all of it up to kShownCellBytes, else the first
// kShownCellBytes bytes less a UTF-8 character cut in two. Shorter than `cell` means cut.
std::string_view ShownCellPart(std::string_view cell);

// The ellipsis drawn after a cut cell.
inline constexpr std::string_view kCellEllipsis = "\xE2\x80\xA6";

}  // namespace vantrel
