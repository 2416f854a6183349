#pragma once
// LIKE that ignores case the way the line-by-line search does: every code point lower-cased
// (base/Utf8Case.h), not only the ASCII letters as SQLite's own LIKE. So a stored "École" is
// found by "école" and "ÉCOLE" alike, and the index search and the FullText search agree.
//
//   RegisterFoldingLike(db);   // like(pattern, value[, escape]) on this session
//
// "%" matches any run of characters, "_" one character (one code point), the escape character
// makes the next character literal. Rows of ASCII text are lower-cased through a table; only
// bytes of 128 and above take the UTF-8 path.
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

class SqliteSession;

class LikePattern {
public:
    // `escape` is the escape code point, or -1 for none.
    LikePattern(std::string_view pattern, long escape);
    // `scratch` holds the lower-cased value between calls, so a loop allocates once.
    bool Matches(std::string_view value, std::string& scratch) const;
    long Escape() const { return escape_; }

private:
    // A run between two "%": literal bytes, each followed by some "_".
    struct Piece {
        std::string literal;
        int anyChars = 0;
    };
    using Segment = std::vector<Piece>;
    static std::size_t MatchAt(const Segment& segment, std::string_view text, std::size_t at);
    static std::size_t FindFrom(const Segment& segment, std::string_view text, std::size_t from,
                                std::size_t& end);

    // The shapes the index search writes ("v", "v%", "%v%" with an ASCII v) are matched on the
    // value as it is, without lower-casing a copy, as long as the value is ASCII too.
    enum class Shape { General, Exact, Prefix, Contains };
    bool MatchesAscii(std::string_view value, bool& sawHigh) const;

    std::vector<Segment> segments_;  // separated by "%"
    long escape_;
    Shape shape_ = Shape::General;
    std::string ascii_;  // the literal of the shapes other than General, lower case
};

// Replaces like() on the session with the folding one, for two and three arguments. False when
// the session refused (it is closed).
bool RegisterFoldingLike(SqliteSession& db);

}  // namespace vantrel
