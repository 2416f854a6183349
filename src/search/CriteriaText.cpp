#include "search/CriteriaText.h"

#include <glib.h>

namespace vantrel {

namespace {

bool IsBlankByte(char c) { return c == ' ' || (c >= 9 && c <= 13); }

void RemoveAll(std::string& text, std::string_view what) {
    std::size_t out = 0;
    std::size_t in = 0;
    bool found = false;
    while (in < text.size()) {
        if (text.compare(in, what.size(), what) == 0) {
            in += what.size();
            found = true;
            continue;
        }
        text[out++] = text[in++];
    }
    if (found) text.resize(out);
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlankByte(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankByte(text.back())) text.remove_suffix(1);
    return text;
}

bool IsBlank(std::string_view text) {
    for (char c : text)
        if (!IsBlankByte(c)) return false;
    return true;
}

bool RemoveUrlPrefixes(std::string& crit) {
    static constexpr std::string_view kPrefixes[] = {"http://", "https://", "ftp://", "file://"};
    bool any = false;
    for (std::string_view p : kPrefixes) any = any || crit.find(p) != std::string::npos;
    if (!any) return false;
    for (std::string_view p : kPrefixes) RemoveAll(crit, p);
    return true;
}

bool NeedsCommaReminder(std::string_view crit) {
    const std::size_t comma = crit.find(',');
    if (comma == std::string_view::npos || comma < 2) return false;
    if (crit.find("==", comma + 1) != std::string_view::npos) return false;
    return crit.find("//") == std::string_view::npos;
}

std::string LowerUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : static_cast<char>(c));
            ++p;
            continue;
        }
        const gunichar u = g_utf8_get_char_validated(p, end - p);
        if (u == static_cast<gunichar>(-1) || u == static_cast<gunichar>(-2)) {
            out.push_back(static_cast<char>(c));
            ++p;
            continue;
        }
        const char* next = g_utf8_next_char(p);
        char buf[6];
        const gint n = g_unichar_to_utf8(g_unichar_tolower(u), buf);
        out.append(buf, n);
        p = next;
    }
    return out;
}

std::vector<std::string> BuildCriteriaList(std::string_view crit, int lookuptype) {
    const std::string text = lookuptype == kRegex && crit != "*" ? std::string(crit) : LowerUtf8(crit);
    std::vector<std::string> list;
    std::string_view rest = text;
    for (;;) {
        const std::size_t at = rest.find("//");
        const std::string_view part = rest.substr(0, at);
        if (!part.empty()) list.emplace_back(part);
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + 2);
    }
    return list;
}

}  // namespace vantrel
