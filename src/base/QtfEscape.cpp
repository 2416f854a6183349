/*
 * Builds the escaped copy in one pass: letters, digits, blanks and bytes from 128 are copied, a
 * line feed becomes "&" and every other byte gets a backquote in front, so "a[b]" becomes
 * "a`[b`]".
 */
#include "base/QtfEscape.h"

namespace vantrel {

std::string QtfEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = c >= 128 || c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                           (c >= 'a' && c <= 'z');
        if (plain) {
            out.push_back(ch);
        } else if (c == '\n') {
            out.push_back('&');
        } else {
            out.push_back('`');
            out.push_back(ch);
        }
    }
    return out;
}

}  // namespace vantrel
