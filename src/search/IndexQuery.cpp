#include "search/IndexQuery.h"

#include "base/Trim.h"
#include "base/Utf8Case.h"
#include "index/IndexFormat.h"

namespace vantrel {

namespace {

// SQLite refuses expressions nested deeper than 1000, and "a OR b OR c ..." nests one level per
// OR. A whole-row test of a wide file (up to 1997 columns) is therefore written as a balanced
// tree of runs of at most this many tests.
constexpr std::size_t kFlatTests = 200;

std::string Lower(std::string_view text) {
    std::string out;
    AppendLowerUtf8(text, out);
    return out;
}

// The title pieces: the titles text in lower case without double quotes, split at "|" with
// empty pieces kept.
std::vector<std::string> TitlePieces(std::string_view titles) {
    std::string text;
    for (char c : Lower(titles))
        if (c != '"') text.push_back(c);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find('|', start);
        pieces.push_back(text.substr(start, bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return pieces;
}

// Pieces split at every "==", empty ones dropped.
std::vector<std::string_view> SplitAtEquals(std::string_view text) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t at = text.find("==");
        const std::string_view piece = text.substr(0, at);
        if (!piece.empty()) pieces.push_back(piece);
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 2);
    }
    return pieces;
}

// Titles that differ only in case share one column, which holds the field of the first: a
// letter of a later one must not test that other field.
bool NamedBefore(const std::vector<std::string>& pieces, std::size_t m) {
    for (std::size_t j = 2; j < m; ++j)
        if (pieces[j] == pieces[m]) return true;
    return false;
}

class TestWriter {
public:
    TestWriter(LikeForm form, std::string_view value) {
        pattern_ = " LIKE '";
        if (form == LikeForm::Contains) pattern_ += '%';
        for (char c : value) {
            if (c == '%' || c == '_' || c == kLikeEscape) pattern_ += kLikeEscape;
            if (c == '\'') pattern_ += '\'';
            pattern_ += c;
        }
        if (form != LikeForm::Exact) pattern_ += '%';
        pattern_ += "' ESCAPE '";
        pattern_ += kLikeEscape;
        pattern_ += "' ";
    }
    std::string For(std::string_view column) const { return QuoteIdentifier(column) + pattern_; }

private:
    std::string pattern_;
};

void AppendOr(std::string& out, const std::vector<std::string>& tests, std::size_t lo, std::size_t hi) {
    if (hi - lo <= kFlatTests) {
        for (std::size_t i = lo; i < hi; ++i) {
            if (i > lo) out += "OR ";
            out += tests[i];
        }
        return;
    }
    const std::size_t mid = lo + (hi - lo) / 2;
    out += '(';
    AppendOr(out, tests, lo, mid);
    out += ") OR (";
    AppendOr(out, tests, mid, hi);
    out += ") ";
}

}  // namespace

std::string SelectAllFrom(std::string_view table) { return "SELECT * FROM " + QuoteIdentifier(table); }

std::string BuildIndexQuery(LikeForm form, const std::vector<std::string>& criterialist,
                            const std::vector<std::string>& columnletters, int matchtype, std::string_view table,
                            std::string_view titles) {
    if (table.empty()) return {};
    const std::vector<std::string> pieces = TitlePieces(titles);
    std::string sql = SelectAllFrom(table) + " WHERE (";
    if (matchtype == 0 || matchtype == 1) {
        bool first = true;
        std::vector<std::string> tests;
        for (const std::string& item : criterialist) {
            // A blank criterion would test "LIKE '%%'" and so select every row.
            if (TrimView(item).empty()) continue;
            if (!first) sql += matchtype == 0 ? ") OR (" : ") AND (";
            first = false;
            tests.clear();
            const std::string criterion = Lower(item);
            const std::vector<std::string_view> parts = SplitAtEquals(criterion);
            if (parts.size() == 2) {
                const TestWriter test(form, TrimView(parts[1]));
                std::string_view refs = TrimView(parts[0]);
                for (;;) {
                    const std::size_t comma = refs.find(',');
                    const std::string_view ref = TrimView(refs.substr(0, comma));
                    if (ref.size() >= 3) {
                        // Only a whole piece names a column: a reference holding "|" must not
                        // reach across two titles.
                        const std::string column = "vtl_" + std::string(ref);
                        for (std::size_t m = 2; m < pieces.size(); ++m)
                            if (pieces[m] == column) {
                                tests.push_back(test.For(column));
                                break;
                            }
                    } else if (!ref.empty()) {
                        for (std::size_t m = 2; m < columnletters.size(); ++m)
                            if (m < pieces.size() && !pieces[m].empty() && Lower(TrimView(columnletters[m])) == ref &&
                                !NamedBefore(pieces, m))
                                tests.push_back(test.For(pieces[m]));
                    }
                    if (comma == std::string_view::npos) break;
                    refs.remove_prefix(comma + 1);
                }
            } else if (pieces.size() >= 4) {
                const TestWriter test(form, TrimView(criterion));
                for (std::size_t m = 2; m < pieces.size(); ++m)
                    if (!pieces[m].empty()) tests.push_back(test.For(pieces[m]));
            }
            if (!tests.empty()) AppendOr(sql, tests, 0, tests.size());
        }
    }
    sql += ')';
    return sql;
}

std::string BuildContainsQuery(const std::vector<std::string>& criterialist,
                               const std::vector<std::string>& columnletters, int matchtype, std::string_view table,
                               std::string_view titles) {
    return BuildIndexQuery(LikeForm::Contains, criterialist, columnletters, matchtype, table, titles);
}

std::string BuildStartsWithQuery(const std::vector<std::string>& criterialist,
                                 const std::vector<std::string>& columnletters, int matchtype,
                                 std::string_view table, std::string_view titles) {
    return BuildIndexQuery(LikeForm::StartsWith, criterialist, columnletters, matchtype, table, titles);
}

std::string BuildExactQuery(const std::vector<std::string>& criterialist,
                            const std::vector<std::string>& columnletters, int matchtype, std::string_view table,
                            std::string_view titles) {
    return BuildIndexQuery(LikeForm::Exact, criterialist, columnletters, matchtype, table, titles);
}

}  // namespace vantrel
