#pragma once
#include <string>
#include <string_view>

namespace vantrel {

// White space at the ends of a text: the blank and the control characters TAB, LF, VT, FF and
// CR (9 to 13). Other control characters and every byte of 128 and above are kept, so UTF-8
// text is never cut inside a character.
inline bool IsTrimSpace(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

// Inline: the matchers trim every field they test.
inline std::string_view TrimView(std::string_view text) {
    while (!text.empty() && IsTrimSpace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && IsTrimSpace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::string Trim(std::string_view text);

// Nothing but white space as above: what the criteria field and a star search call blank.
inline bool IsBlank(std::string_view text) { return TrimView(text).empty(); }

}  // namespace vantrel
