/*
 * Counts candidate separators in a title line and picks the one that strictly beats its rivals, so
 * ties with the comma go to the comma.
 */
#include "csv/DetectSeparator.h"

namespace vantrel {

SeparatorCounts CountSeparators(std::string_view titleLine, int customSeparator) {
    SeparatorCounts n;
    // Only codes 0..127 can equal a byte read as a signed 8-bit number.
    const bool customValid = customSeparator >= 0 && customSeparator <= 127;
    for (const char ch : titleLine) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ',') ++n.comma;
        if (c == ';') ++n.semicolon;
        if (c == '\t') ++n.tab;
        // A custom code equal to one of the three others is counted twice, once under each name.
        if (customValid && c == static_cast<unsigned char>(customSeparator)) ++n.custom;
    }
    return n;
}

int ChooseSeparator(const SeparatorCounts& n, int customSeparator) {
    // Example: "a;b;c,d" counts two ';' and one ',', so ';' wins; with one of each, every strict
    // comparison fails and ',' is returned.
    if (n.semicolon > n.comma && n.semicolon > n.tab && n.semicolon > n.custom) return ';';
    if (n.tab > n.comma && n.tab > n.custom) return '\t';
    if (n.custom > n.comma) return customSeparator;
    return ',';
}

int DetectSeparator(std::string_view titleLine, int customSeparator) {
    return ChooseSeparator(CountSeparators(titleLine, customSeparator), customSeparator);
}

}  // namespace vantrel
