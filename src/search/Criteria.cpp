/*
 * Turns the criteria list into Criterion items: each non-blank item is trimmed if asked, cut at
 * "==" by SplitDropEmpty, and becomes either a column criterion with lower-cased references and a
 * value or a whole-row criterion.
 */
#include "search/Criteria.h"

#include "base/Trim.h"
#include "base/Utf8Case.h"

namespace vantrel {

namespace {

// Cuts at every occurrence of `delimiter`, left to right, and drops the empty pieces.
std::vector<std::string_view> SplitDropEmpty(std::string_view text, std::string_view delimiter) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(delimiter, from);
        const std::string_view piece =
            text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (!piece.empty()) parts.push_back(piece);
        if (at == std::string_view::npos) break;
        // The search resumes past the whole delimiter, so "a===b" cut at "==" gives "a" and "=b".
        from = at + delimiter.size();
    }
    return parts;
}

}  // namespace

std::vector<Criterion> ParseCriteria(const std::vector<std::string>& criterialist,
                                     ParseOptions options) {
    std::vector<Criterion> out;
    for (const std::string& raw : criterialist) {
        if (IsBlank(raw)) continue;
        const std::string_view item = options.trimItemsFirst ? TrimView(raw) : std::string_view(raw);
        const std::vector<std::string_view> parts = SplitDropEmpty(item, "==");
        Criterion c;
        // A whole-row value keeps the item's full text, trimmed but never lower-cased, whatever
        // keepValueCase says.
        if (parts.size() != 2) {
            c.wholeRow = true;
            c.value = std::string(TrimView(item));
            out.push_back(std::move(c));
            continue;
        }
        const std::string references = LowerUtf8(TrimView(parts[0]));
        for (std::string_view r : SplitDropEmpty(references, ","))
            c.references.push_back(ColumnReference{std::string(r), r.size() <= 2});
        const std::string_view value = TrimView(parts[1]);
        c.value = options.keepValueCase ? std::string(value) : LowerUtf8(value);
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace vantrel
