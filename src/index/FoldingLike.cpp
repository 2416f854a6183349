#include "index/FoldingLike.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "base/Utf8Case.h"
#include "index/Sqlite.h"

namespace vantrel {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// The length of the character at `at`: a whole UTF-8 sequence, or one byte that begins none.
std::size_t CharLength(std::string_view text, std::size_t at) {
    const Utf8Char c = DecodeUtf8(text.substr(at, 4));
    return c.length == 0 ? 1 : c.length;
}

void LowerInto(std::string_view text, std::string& out) {
    out.clear();
    for (unsigned char c : text)
        if (c >= 0x80) {
            AppendLowerUtf8(text, out);
            return;
        }
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
}

}  // namespace

LikePattern::LikePattern(std::string_view pattern, long escape) : escape_(escape) {
    segments_.emplace_back();
    std::string literal;
    auto flushLiteral = [&] {
        if (literal.empty()) return;
        std::string lower;
        AppendLowerUtf8(literal, lower);
        segments_.back().push_back(Piece{std::move(lower), 0});
        literal.clear();
    };
    for (std::size_t i = 0; i < pattern.size();) {
        const Utf8Char c = DecodeUtf8(pattern.substr(i, 4));
        const std::size_t len = c.length == 0 ? 1 : c.length;
        const long code = c.length == 0 ? -2 : static_cast<long>(c.codePoint);
        if (escape_ >= 0 && code == escape_) {
            i += len;
            if (i >= pattern.size()) {
                // A pattern that ends in its escape character matches nothing, as in SQLite.
                segments_.clear();
                return;
            }
            const std::size_t next = CharLength(pattern, i);
            literal.append(pattern.substr(i, next));
            i += next;
            continue;
        }
        if (code == '%') {
            flushLiteral();
            segments_.emplace_back();
        } else if (code == '_') {
            flushLiteral();
            if (segments_.back().empty()) segments_.back().push_back(Piece{});
            ++segments_.back().back().anyChars;
        } else {
            literal.append(pattern.substr(i, len));
        }
        i += len;
    }
    flushLiteral();

    auto literalOnly = [](const Segment& seg, std::string& out) {
        if (seg.size() > 1 || (seg.size() == 1 && seg[0].anyChars != 0)) return false;
        out = seg.empty() ? std::string() : seg[0].literal;
        for (unsigned char c : out)
            if (c >= 0x80) return false;
        return true;
    };
    std::string lit;
    if (segments_.size() == 1 && literalOnly(segments_[0], lit)) {
        shape_ = Shape::Exact;
    } else if (segments_.size() == 2 && segments_[1].empty() && literalOnly(segments_[0], lit)) {
        shape_ = Shape::Prefix;
    } else if (segments_.size() == 3 && segments_[0].empty() && segments_[2].empty() &&
               literalOnly(segments_[1], lit)) {
        shape_ = Shape::Contains;
    }
    if (shape_ != Shape::General) ascii_ = std::move(lit);
}

namespace {

// ASCII capitals to lower case; every other byte as it is.
struct LowerTable {
    unsigned char map[256];
    LowerTable() {
        for (int c = 0; c < 256; ++c) map[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
};
const LowerTable kLower;

bool EqualFolded(const unsigned char* v, const std::string& lit, std::size_t from) {
    for (std::size_t j = from; j < lit.size(); ++j)
        if (kLower.map[v[j]] != static_cast<unsigned char>(lit[j])) return false;
    return true;
}

bool HasHighByte(std::string_view v) {
    for (unsigned char c : v)
        if (c >= 0x80) return true;
    return false;
}

}  // namespace

// A match found here is a match of the folded value too: folding other characters leaves the
// ASCII bytes where they are. Without a match, `sawHigh` says whether folding could still make one.
bool LikePattern::MatchesAscii(std::string_view value, bool& sawHigh) const {
    const auto* v = reinterpret_cast<const unsigned char*>(value.data());
    const std::size_t n = value.size(), m = ascii_.size();
    switch (shape_) {
        case Shape::Exact:
            if (n == m && EqualFolded(v, ascii_, 0)) return true;
            sawHigh = HasHighByte(value);
            return false;
        case Shape::Prefix:
            if (n >= m && EqualFolded(v, ascii_, 0)) return true;
            sawHigh = HasHighByte(value);
            return false;
        case Shape::Contains: {
            if (m == 0) return true;
            const unsigned char first = static_cast<unsigned char>(ascii_[0]);
            for (std::size_t i = 0; i < n; ++i) {
                const unsigned char c = v[i];
                if (c >= 0x80) sawHigh = true;
                if (kLower.map[c] == first && n - i >= m && EqualFolded(v + i, ascii_, 1)) return true;
            }
            return false;
        }
        case Shape::General: break;
    }
    sawHigh = true;
    return false;
}

// Where `segment` placed at `at` ends, or kNone.
std::size_t LikePattern::MatchAt(const Segment& segment, std::string_view text, std::size_t at) {
    for (const Piece& p : segment) {
        if (text.size() - at < p.literal.size() || text.compare(at, p.literal.size(), p.literal) != 0) return kNone;
        at += p.literal.size();
        for (int k = 0; k < p.anyChars; ++k) {
            if (at >= text.size()) return kNone;
            at += CharLength(text, at);
        }
    }
    return at;
}

// The leftmost place from `from` on where `segment` matches; its end in `end`.
std::size_t LikePattern::FindFrom(const Segment& segment, std::string_view text, std::size_t from,
                                  std::size_t& end) {
    if (segment.empty()) {
        end = from;
        return from;
    }
    const std::string& lead = segment.front().literal;
    while (from <= text.size()) {
        std::size_t at = from;
        if (!lead.empty()) {
            const void* hit = memmem(text.data() + from, text.size() - from, lead.data(), lead.size());
            if (hit == nullptr) return kNone;
            at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        }
        end = MatchAt(segment, text, at);
        if (end != kNone) return at;
        if (at >= text.size()) return kNone;
        from = at + CharLength(text, at);
    }
    return kNone;
}

bool LikePattern::Matches(std::string_view value, std::string& scratch) const {
    if (segments_.empty()) return false;
    if (shape_ != Shape::General) {
        bool sawHigh = false;
        if (MatchesAscii(value, sawHigh)) return true;
        if (!sawHigh) return false;
    }
    LowerInto(value, scratch);
    const std::string_view text = scratch;
    if (segments_.size() == 1) return MatchAt(segments_[0], text, 0) == text.size();

    std::size_t pos = MatchAt(segments_.front(), text, 0);
    if (pos == kNone) return false;
    // Between two "%" the leftmost place is always as good as any later one.
    for (std::size_t s = 1; s + 1 < segments_.size(); ++s) {
        std::size_t end = 0;
        if (FindFrom(segments_[s], text, pos, end) == kNone) return false;
        pos = end;
    }
    // The last run must end where the text ends; try its places from the left.
    const Segment& last = segments_.back();
    if (last.empty()) return true;
    if (last.size() == 1 && last[0].anyChars == 0) {
        const std::string& tail = last[0].literal;
        return text.size() - pos >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }
    for (std::size_t from = pos;;) {
        std::size_t end = 0;
        const std::size_t at = FindFrom(last, text, from, end);
        if (at == kNone) return false;
        if (end == text.size()) return true;
        if (at >= text.size()) return false;
        from = at + CharLength(text, at);
    }
}

namespace {

// Compiled patterns by their text, kept for the session. SQLite's own cache for a function's
// arguments (auxdata) is one list searched from its front at every call: a statement of thousands
// of LIKE tests (a whole-row criterion over a wide file) paid for every test at each test of each
// row, and twenty such criteria over 1997 columns took minutes for one row.
struct LikeCall {
    std::string scratch;
    std::string key;  // reused, so a lookup allocates nothing
    std::unordered_map<std::string, LikePattern> patterns;
    // In front of the table: the pattern a call site used last, found by where SQLite keeps the
    // pattern's text (the same place at every row for a constant), checked against the text.
    struct Recent {
        const char* at = nullptr;
        const std::string* text = nullptr;
        const LikePattern* pattern = nullptr;
    };
    static constexpr std::size_t kRecent = 4096;
    Recent recent[kRecent];

    static std::size_t Slot(const char* at) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(at) * 0x9E3779B97F4A7C15ull) >> 52) &
               (kRecent - 1);
    }
    void Forget() {
        for (Recent& r : recent) r = Recent{};
    }
};

// Enough for the widest statement the index search builds; past it the cache starts again.
constexpr std::size_t kMaxPatterns = std::size_t{1} << 16;

std::string_view ValueText(sqlite3_value* v) {
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return std::string_view(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
}

void FoldingLike(sqlite3_context* context, int argc, sqlite3_value** argv) {
    long escape = -1;
    if (argc == 3) {
        if (sqlite3_value_type(argv[2]) == SQLITE_NULL) return;
        const std::string_view esc = ValueText(argv[2]);
        const Utf8Char c = DecodeUtf8(esc);
        if (c.length == 0 || c.length != esc.size()) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = static_cast<long>(c.codePoint);
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) return;

    auto* call = static_cast<LikeCall*>(sqlite3_user_data(context));
    const std::string_view text = ValueText(argv[0]);
    LikeCall::Recent& recent = call->recent[LikeCall::Slot(text.data())];
    const LikePattern* pattern = recent.pattern;
    if (pattern == nullptr || recent.at != text.data() || *recent.text != text || pattern->Escape() != escape) {
        call->key.assign(text);
        auto it = call->patterns.find(call->key);
        if (it == call->patterns.end() || it->second.Escape() != escape) {
            if (it != call->patterns.end()) {
                call->patterns.erase(it);
                call->Forget();
            }
            if (call->patterns.size() >= kMaxPatterns) {
                call->patterns.clear();
                call->Forget();
            }
            it = call->patterns.emplace(call->key, LikePattern(text, escape)).first;
        }
        recent = LikeCall::Recent{text.data(), &it->first, &it->second};
        pattern = &it->second;
    }
    const std::string_view value = ValueText(argv[1]);
    sqlite3_result_int(context, pattern->Matches(value, call->scratch) ? 1 : 0);
}

void DeleteCall(void* p) { delete static_cast<LikeCall*>(p); }

}  // namespace

bool RegisterFoldingLike(SqliteSession& db) {
    if (!db.IsOpen()) return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    bool ok = true;
    for (int args : {2, 3}) {
        // One scratch buffer per registration: statements of one session run on one thread.
        auto* call = new LikeCall;
        ok = sqlite3_create_function_v2(db.Handle(), "like", args, flags, call, FoldingLike, nullptr, nullptr,
                                        DeleteCall) == SQLITE_OK &&
             ok;
    }
    return ok;
}

}  // namespace vantrel
