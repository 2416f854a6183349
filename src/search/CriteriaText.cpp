/*
 * Cleans up and splits the raw criteria text: address schemes are stripped in place, a comma list
 * given without "==" or "//" is flagged, and the text is cut at "//" into items, lower-cased
 * unless it is a regular expression.
 */
#include "search/CriteriaText.h"

#include "base/Trim.h"
#include "base/Utf8Case.h"

namespace vantrel {

namespace {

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
    // With an "==" after the first comma, or a "//" anywhere, no reminder is given.
    if (crit.find("==", comma + 1) != std::string_view::npos) return false;
    return crit.find("//") == std::string_view::npos;
}

std::vector<std::string> BuildCriteriaList(std::string_view crit, int lookuptype) {
    std::string text;
    // Only a regular expression other than "*" keeps its case.
    if (lookuptype == kRegex && crit != "*")
        text = crit;
    else
        AppendLowerUtf8(crit, text);
    std::vector<std::string> list;
    std::string_view rest = text;
    for (;;) {
        const std::size_t at = rest.find("//");
        const std::string_view part = rest.substr(0, at);
        if (!part.empty()) list.emplace_back(part);
        if (at == std::string_view::npos) break;
        // Skipping both slashes and dropping empty parts makes "a////b" give "a" and "b".
        rest.remove_prefix(at + 2);
    }
    return list;
}

}  // namespace vantrel
