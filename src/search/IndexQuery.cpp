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

// The title pieces: the titles text in lower case without double quotes, split at "|" with
// empty pieces kept.
std::vector<std::string> TitlePieces(std::string_view titles) {
    std::string text;
    for (char c : LowerUtf8(titles))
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

// The LIKE test of one criterion's value, written after each column it names.
std::string LikePatternText(LikeForm form, std::string_view value) {
    std::string pattern = " LIKE '";
    if (form == LikeForm::Contains) pattern += '%';
    for (char c : value) {
        if (c == '%' || c == '_' || c == kLikeEscape) pattern += kLikeEscape;
        if (c == '\'') pattern += '\'';
        pattern += c;
    }
    if (form != LikeForm::Exact) pattern += '%';
    pattern += "' ESCAPE '";
    pattern += kLikeEscape;
    pattern += "' ";
    return pattern;
}

// Where a statement goes: into a text, or only into the count of its bytes, so the size of a
// statement is known before anything of its size is made.
class SqlOut {
public:
    explicit SqlOut(std::string* text) : text_(text) {}
    void Add(std::string_view part) {
        size_ += part.size();
        if (text_ != nullptr) text_->append(part);
    }
    std::size_t Size() const { return size_; }

private:
    std::string* text_;
    std::size_t size_ = 0;
};

// The tests of one criterion, columns[lo, hi) each followed by the pattern, joined by OR.
void AppendOr(SqlOut& out, const std::vector<std::size_t>& columns, const std::vector<std::string>& quoted,
              std::string_view pattern, std::size_t lo, std::size_t hi) {
    if (hi - lo <= kFlatTests) {
        for (std::size_t i = lo; i < hi; ++i) {
            if (i > lo) out.Add("OR ");
            out.Add(quoted[columns[i]]);
            out.Add(pattern);
        }
        return;
    }
    const std::size_t mid = lo + (hi - lo) / 2;
    out.Add("(");
    AppendOr(out, columns, quoted, pattern, lo, mid);
    out.Add(") OR (");
    AppendOr(out, columns, quoted, pattern, mid, hi);
    out.Add(") ");
}

void ComposeIndexQuery(SqlOut& out, LikeForm form, const std::vector<std::string>& criterialist,
                       const std::vector<std::string>& columnletters, int matchtype, std::string_view table,
                       std::string_view titles) {
    const std::vector<std::string> pieces = TitlePieces(titles);
    // Each column's name as the statement writes it, made once for every criterion.
    std::vector<std::string> quoted(pieces.size());
    for (std::size_t m = 2; m < pieces.size(); ++m)
        if (!pieces[m].empty()) quoted[m] = QuoteIdentifier(pieces[m]);
    out.Add(SelectAllFrom(table));
    out.Add(" WHERE (");
    if (matchtype == 0 || matchtype == 1) {
        bool first = true;
        std::vector<std::size_t> columns;  // the title piece of each test
        for (const std::string& item : criterialist) {
            // A blank criterion would test "LIKE '%%'" and so select every row.
            if (TrimView(item).empty()) continue;
            if (!first) out.Add(matchtype == 0 ? ") OR (" : ") AND (");
            first = false;
            columns.clear();
            const std::string criterion = LowerUtf8(item);
            const std::vector<std::string_view> parts = SplitAtEquals(criterion);
            std::string pattern;
            if (parts.size() == 2) {
                pattern = LikePatternText(form, TrimView(parts[1]));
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
                                columns.push_back(m);
                                break;
                            }
                    } else if (!ref.empty()) {
                        for (std::size_t m = 2; m < columnletters.size(); ++m)
                            if (m < pieces.size() && !pieces[m].empty() && LowerUtf8(TrimView(columnletters[m])) == ref &&
                                !NamedBefore(pieces, m))
                                columns.push_back(m);
                    }
                    if (comma == std::string_view::npos) break;
                    refs.remove_prefix(comma + 1);
                }
            } else if (pieces.size() >= 4) {
                pattern = LikePatternText(form, TrimView(criterion));
                for (std::size_t m = 2; m < pieces.size(); ++m)
                    if (!pieces[m].empty()) columns.push_back(m);
            }
            if (!columns.empty()) AppendOr(out, columns, quoted, pattern, 0, columns.size());
        }
    }
    out.Add(")");
}

}  // namespace

std::string SelectAllFrom(std::string_view table) { return "SELECT * FROM " + QuoteIdentifier(table); }

std::string BuildIndexQuery(LikeForm form, const std::vector<std::string>& criterialist,
                            const std::vector<std::string>& columnletters, int matchtype, std::string_view table,
                            std::string_view titles) {
    if (table.empty()) return {};
    std::string sql;
    SqlOut out(&sql);
    ComposeIndexQuery(out, form, criterialist, columnletters, matchtype, table, titles);
    return sql;
}

std::size_t IndexQuerySize(LikeForm form, const std::vector<std::string>& criterialist,
                           const std::vector<std::string>& columnletters, int matchtype, std::string_view table,
                           std::string_view titles) {
    if (table.empty()) return 0;
    SqlOut out(nullptr);
    ComposeIndexQuery(out, form, criterialist, columnletters, matchtype, table, titles);
    return out.Size();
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
