#pragma once
// Searching a block of many lines at once: counting line feeds, and finding the places where a
// row could match before the row matcher looks at its line. Most lines of a large folder hold
// none of the criteria; passing over them in bulk, without handing out each line, is what makes
// a search of gigabytes fast.
//
//   CandidateFinder finder;
//   finder.Set(matcher.Candidates());
//   finder.NewBlock();
//   for (const char* p = begin; (p = finder.Find(p, end)) < end; ) { ... test p's line ... }
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// Counts the line feeds in [p, end), at most `most` of them; returns the position after the
// last one counted (p when none) and the count in `counted`.
const char* SkipLines(const char* p, const char* end, std::int64_t most, std::int64_t& counted);

// Appends, for every line feed in [p, end), `base` plus the offset after it; and `base` plus the
// length when the bytes end without one (the last line of a file).
void AppendLineEnds(const char* p, const char* end, std::uint64_t base, std::vector<std::uint32_t>& out);

// The start of the line holding q: the byte after the last line feed in [from, q), or from.
const char* LineStart(const char* from, const char* q);

// The line from `from` up to `next` (where the next line starts, or the end of the bytes), without
// its line feed and a carriage return before that: the line as LineReader::ReadLine gives it.
inline std::string_view LineBefore(const char* from, const char* next) {
    auto length = static_cast<std::size_t>(next - from);
    if (length > 0 && next[-1] == '\n') {
        --length;
        if (length > 0 && from[length - 1] == '\r') --length;
    }
    return std::string_view(from, length);
}

// Finds a text in bytes whose ASCII letters may be in either case (`fold`: the text's letters
// are lower-case and found in either case; other bytes compare as they are). The search is set
// up once per text.
class FoldedFinder {
public:
    FoldedFinder(std::string_view text, bool fold);
    // The first place at or after p where the text starts, or end.
    const char* Find(const char* p, const char* end) const;
    // The first place where any of the texts starts, or end: one pass over the bytes for all.
    // `which` tells the text found there (the first of those that start there).
    static const char* FindFirstOf(const std::vector<FoldedFinder>& texts, const char* p, const char* end,
                                   std::size_t& which);
    // Texts that FindFirstOf searches for in one pass; more are searched for in groups of this many.
    static constexpr std::size_t kMostAtOnce = 4;

private:
    bool MatchesAt(const char* p) const;
    const char* FindAvx2(const char* p, const char* last, const char*& at) const;
    template <std::size_t K>
    static const char* FindFirstOfAvx2(const FoldedFinder* texts, const char* p, const char* end, const char*& at,
                                       std::size_t& which);

    std::string text_;
    std::string fold_;  // 0x20 for the letters of text_ (matched with that bit set), 0 for others
    std::size_t first_ = 0;   // two offsets into the text whose bytes are rare in CSV data
    std::size_t second_ = 0;
};

// The texts of which every matching row holds at least one, as the row matcher tells them.
struct RowCandidates {
    bool known = false;                // false: any row may match; every line is tested
    std::vector<std::string> folded;   // lower-case ASCII, found in either case
    std::vector<std::string> exact;    // byte for byte
    // A line that holds one of the `folded` texts matches: the row matcher need not test it.
    bool foldedProves = false;
    // Searches of a block of whole lines from a line start: where the first match starts, the
    // end when none, nullptr when the search gave up.
    std::vector<std::function<const char*(const char*, const char*)>> searches;
};

// The earliest place of any of the texts; a place found once is kept while the search moves
// towards it, so each text is searched for about once per block.
class CandidateFinder {
public:
    void Set(const RowCandidates& candidates);
    bool Usable() const { return known_; }
    // Forgets the places found: the bytes searched are about to change.
    void NewBlock();
    const char* Find(const char* p, const char* end);
    // Whether the line of the place the last Find gave matches for certain (see foldedProves).
    bool FoundProves() const { return proves_; }

private:
    struct Text {
        std::vector<FoldedFinder> finder;  // texts found in one pass, or none for a search
        std::size_t proving = 0;           // the first `proving` of them prove a match
        bool atProves = false;             // what was found at `at` proves a match
        std::function<const char*(const char*, const char*)> search;
        bool failed = false;  // the search gave up in this block: every line is a candidate
        const char* from = nullptr;  // where the last search started
        const char* at = nullptr;    // what it found (the end when nothing)
    };
    bool known_ = false;
    bool proves_ = false;
    std::vector<Text> texts_;
};

}  // namespace vantrel
