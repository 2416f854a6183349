#include "results/ShownCellText.h"

namespace vantrel {

std::string_view ShownCellPart(std::string_view cell) {
    if (cell.size() <= kShownCellBytes) return cell;
    // Back to the start of the character at the cut, when the cut falls inside one: a UTF-8
    // character is a lead byte and at most three continuation bytes. Bytes that are not UTF-8
    // are cut where they are.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(cell[i]); };
    std::size_t end = kShownCellBytes;
    while (end > 0 && kShownCellBytes - end < 3 && (byte(end) & 0xC0) == 0x80) --end;
    if (end == kShownCellBytes || byte(end) < 0xC0) end = kShownCellBytes;
    return cell.substr(0, end);
}

}  // namespace vantrel
