#include "search/BlockSearch.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define VANTREL_X86 1
#endif

namespace vantrel {

namespace {

// How common a byte is in CSV exports, roughly (higher is more common): the two rarest bytes of
// a text are the ones compared first, so that few places need a full comparison.
int Commonness(unsigned char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
    static constexpr std::string_view kLetters = "etaoinsrhldcumfpgwybvkxjqz";  // most common first
    if (c >= 'a' && c <= 'z') return 200 - static_cast<int>(kLetters.find(static_cast<char>(c))) * 4;
    if (c >= '0' && c <= '9') return 190;
    switch (c) {
    case ' ': return 250;
    case ',': case '"': case ';': case '\t': case '|': return 230;
    case '.': case '-': case '/': case ':': return 150;
    default: return c < 0x80 ? 80 : 120;
    }
}

inline bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

#ifdef VANTREL_X86
// The same loops 32 bytes at a time, on processors that have AVX2 (nearly all of them today);
// the others take the 16-byte loops that every x86-64 processor runs. The line ends' loop also
// counts on BMI1, which every AVX2 processor has, though a virtual machine may hide it.
bool HaveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                             __builtin_cpu_supports("bmi");
    return have;
}

// Line feeds of a 1 KiB chunk counted in byte lanes: each compare adds one to the lanes that hold
// one, and the lanes are summed once per chunk. Half the work of a mask and a popcount per 64 bytes,
// which matters because every byte of a folder passes through here.
constexpr std::ptrdiff_t kCountChunk = 1024;

__attribute__((target("avx2,popcnt"))) std::int64_t CountChunkAvx2(const char* p) {
    const __m256i lf = _mm256_set1_epi8('\n');
    __m256i a = _mm256_setzero_si256();
    __m256i b = _mm256_setzero_si256();
    // 16 rounds: a lane counts at most 16, well inside a byte.
    for (const char* const stop = p + kCountChunk; p < stop; p += 64) {
        a = _mm256_sub_epi8(a, _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), lf));
        b = _mm256_sub_epi8(b, _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), lf));
    }
    const __m256i sums = _mm256_add_epi64(_mm256_sad_epu8(a, _mm256_setzero_si256()), _mm256_sad_epu8(b, _mm256_setzero_si256()));
    return _mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) + _mm256_extract_epi64(sums, 2) +
           _mm256_extract_epi64(sums, 3);
}

__attribute__((target("avx2,popcnt"))) const char* SkipLinesAvx2(const char* p, const char* end,
                                                                 std::int64_t most, std::int64_t& counted,
                                                                 const char*& after) {
    // Whole chunks while the limit lies beyond them; the chunk that holds the last line feed
    // counted is searched backwards once at the end.
    const char* lastChunk = nullptr;
    while (end - p >= kCountChunk) {
        const std::int64_t n = CountChunkAvx2(p);
        if (counted + n > most) break;
        counted += n;
        if (n > 0) lastChunk = p;
        p += kCountChunk;
    }
    if (lastChunk != nullptr)
        after = static_cast<const char*>(::memrchr(lastChunk, '\n', static_cast<std::size_t>(kCountChunk))) + 1;
    const __m256i lf = _mm256_set1_epi8('\n');
    while (end - p >= 64) {
        const __m256i a = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), lf);
        const __m256i b = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), lf);
        const std::uint64_t mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(a)) |
                                   (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(b))) << 32);
        const int n = static_cast<int>(_mm_popcnt_u64(mask));
        if (counted + n > most) break;
        counted += n;
        if (n > 0) after = p + 64 - __builtin_clzll(mask);
        p += 64;
    }
    return p;
}
#endif

}  // namespace

const char* SkipLines(const char* p, const char* end, std::int64_t most, std::int64_t& counted) {
    counted = 0;
    const char* after = p;
#ifdef VANTREL_X86
    if (HaveAvx2()) p = SkipLinesAvx2(p, end, most, counted, after);
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 64) {
        const auto load = [&](int k) {
            return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)), lf);
        };
        std::uint64_t mask = static_cast<std::uint32_t>(_mm_movemask_epi8(load(0))) |
                             (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(load(1)))) << 16) |
                             (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(load(2)))) << 32) |
                             (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(load(3)))) << 48);
        const int n = __builtin_popcountll(mask);
        if (counted + n > most) break;  // the last one to count is in here: byte by byte below
        counted += n;
        if (n > 0) after = p + 64 - __builtin_clzll(mask);
        p += 64;
    }
#endif
    for (; p < end && counted < most; ++p)
        if (*p == '\n') {
            ++counted;
            after = p + 1;
        }
    return after;
}

#ifdef VANTREL_X86
namespace {

// Writes the ends of the lines in the whole 64-byte rounds from p on; moves p past them. Two ends
// are written every round whether or not they are there (lines of exports are longer than 32
// bytes, so that is nearly always enough), the count moves on by the true number: a branch on
// whether a round holds a line feed would go wrong about every third round. `out` has room for
// two ends past the last.
__attribute__((target("avx2,popcnt,bmi"))) std::uint32_t* FillLineEndsAvx2(const char*& p, const char* end,
                                                                           std::uint32_t after, std::uint32_t* out) {
    const __m256i lf = _mm256_set1_epi8('\n');
    for (; end - p >= 64; p += 64, after += 64) {
        const __m256i a = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), lf);
        const __m256i b = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), lf);
        std::uint64_t mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(a)) |
                             (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(b))) << 32);
        const auto n = static_cast<int>(_mm_popcnt_u64(mask));
        out[0] = after + static_cast<std::uint32_t>(_tzcnt_u64(mask));
        mask = _blsr_u64(mask);
        out[1] = after + static_cast<std::uint32_t>(_tzcnt_u64(mask));
        if (n > 2) {
            std::uint32_t* w = out + 2;
            for (mask = _blsr_u64(mask); mask != 0; mask = _blsr_u64(mask))
                *w++ = after + static_cast<std::uint32_t>(_tzcnt_u64(mask));
        }
        out += n;
    }
    return out;
}

}  // namespace
#endif

void AppendLineEnds(const char* p, const char* end, std::uint64_t base, std::vector<std::uint32_t>& out) {
    const char* const begin = p;
    const auto offset = [&](const char* at) { return static_cast<std::uint32_t>(base + static_cast<std::uint64_t>(at - begin)); };
    // A few kilobytes at a time into a buffer with room for every byte to end a line (and the
    // two ends a round may write past the last), then onto `out`: one pass over the bytes.
    constexpr std::ptrdiff_t kPart = 4096;
    std::uint32_t found[kPart + 2];
    while (p < end) {
        const char* const stop = end - p > kPart ? p + kPart : end;
        std::uint32_t* w = found;
#ifdef VANTREL_X86
        if (HaveAvx2()) w = FillLineEndsAvx2(p, stop, offset(p) + 1, w);
#endif
        for (; p < stop; ++p)
            if (*p == '\n') *w++ = offset(p + 1);
        out.insert(out.end(), found, w);
    }
    if (end > begin && end[-1] != '\n') out.push_back(offset(end));
}

const char* LineStart(const char* from, const char* q) {
    const void* lf = q > from ? ::memrchr(from, '\n', static_cast<std::size_t>(q - from)) : nullptr;
    return lf ? static_cast<const char*>(lf) + 1 : from;
}

FoldedFinder::FoldedFinder(std::string_view lowered, bool fold) : text_(lowered), fold_(lowered.size(), '\0') {
    for (std::size_t i = 0; i < text_.size(); ++i)
        if (fold && IsLowerLetter(text_[i])) fold_[i] = 0x20;
    // The rarest byte first, then the rarest at another offset.
    auto rank = [&](std::size_t i) { return Commonness(static_cast<unsigned char>(text_[i])); };
    for (std::size_t i = 1; i < text_.size(); ++i)
        if (rank(i) < rank(first_)) first_ = i;
    second_ = first_;
    for (std::size_t i = 0; i < text_.size(); ++i)
        if (i != first_ && (second_ == first_ || rank(i) < rank(second_))) second_ = i;
}

bool FoldedFinder::MatchesAt(const char* p) const {
    for (std::size_t i = 0; i < text_.size(); ++i)
        if ((p[i] | fold_[i]) != text_[i]) return false;
    return true;
}

const char* FoldedFinder::Find(const char* p, const char* end) const {
    const std::size_t n = text_.size();
    if (n == 0) return p;
    if (static_cast<std::size_t>(end - p) < n) return end;
    const char* const last = end - n;  // the last place where the text can start
#ifdef VANTREL_X86
    if (HaveAvx2()) {
        const char* at = nullptr;
        p = FindAvx2(p, last, at);
        if (at != nullptr) return at;
    }
    const std::size_t reach = first_ > second_ ? first_ : second_;
    const __m128i want1 = _mm_set1_epi8(text_[first_]);
    const __m128i fold1 = _mm_set1_epi8(fold_[first_]);
    const __m128i want2 = _mm_set1_epi8(text_[second_]);
    const __m128i fold2 = _mm_set1_epi8(fold_[second_]);
    // 16 starting places per round, while both compared bytes of all of them lie before end.
    while (last - p >= 15 && static_cast<std::size_t>(end - p) >= reach + 16) {
        const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + first_)), fold1);
        const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + second_)), fold2);
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, want1), _mm_cmpeq_epi8(b, want2))));
        while (mask != 0) {
            const char* at = p + __builtin_ctz(mask);
            if (MatchesAt(at)) return at;
            mask &= mask - 1;
        }
        p += 16;
    }
#endif
    for (; p <= last; ++p)
        if (((p[first_] | fold_[first_]) == text_[first_]) && MatchesAt(p)) return p;
    return end;
}

#ifdef VANTREL_X86
// 32 starting places per round; returns where it stopped (the rest is for the loops after it),
// with `at` set when the text was found.
__attribute__((target("avx2,popcnt"))) const char* FoldedFinder::FindAvx2(const char* p, const char* last,
                                                                          const char*& at) const {
    const __m256i want1 = _mm256_set1_epi8(text_[first_]);
    const __m256i fold1 = _mm256_set1_epi8(fold_[first_]);
    const __m256i want2 = _mm256_set1_epi8(text_[second_]);
    const __m256i fold2 = _mm256_set1_epi8(fold_[second_]);
    // 64 places per round with one test for the usual case of no candidate among them.
    while (last - p >= 63) {
        const __m256i lo = _mm256_and_si256(
            _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + first_)), fold1), want1),
            _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + second_)), fold2), want2));
        const __m256i hi = _mm256_and_si256(
            _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 + first_)), fold1), want1),
            _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 + second_)), fold2), want2));
        const __m256i any = _mm256_or_si256(lo, hi);
        if (!_mm256_testz_si256(any, any)) {
            std::uint64_t mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(lo)) |
                                 (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(hi))) << 32);
            for (; mask != 0; mask &= mask - 1) {
                const char* c = p + __builtin_ctzll(mask);
                if (MatchesAt(c)) {
                    at = c;
                    return p;
                }
            }
        }
        p += 64;
    }
    while (last - p >= 31) {
        const __m256i a = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + first_)), fold1);
        const __m256i b = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + second_)), fold2);
        unsigned mask = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, want1), _mm256_cmpeq_epi8(b, want2))));
        while (mask != 0) {
            const char* c = p + __builtin_ctz(mask);
            if (MatchesAt(c)) {
                at = c;
                return p;
            }
            mask &= mask - 1;
        }
        p += 32;
    }
    return p;
}
#endif

#ifdef VANTREL_X86
// The two-byte test of FindAvx2 for K texts at once, 32 places a round; a place where any text's
// two bytes agree is checked in full for each text whose bytes agree there.
template <std::size_t K>
__attribute__((target("avx2,popcnt"))) const char* FoldedFinder::FindFirstOfAvx2(const FoldedFinder* texts, const char* p,
                                                                                  const char* end, const char*& at,
                                                                                  std::size_t& which) {
    __m256i want1[K], fold1[K], want2[K], fold2[K];
    std::size_t first[K], second[K];
    std::size_t reach = 0;
    for (std::size_t i = 0; i < K; ++i) {
        const FoldedFinder& t = texts[i];
        want1[i] = _mm256_set1_epi8(t.text_[t.first_]);
        fold1[i] = _mm256_set1_epi8(t.fold_[t.first_]);
        want2[i] = _mm256_set1_epi8(t.text_[t.second_]);
        fold2[i] = _mm256_set1_epi8(t.fold_[t.second_]);
        first[i] = t.first_;
        second[i] = t.second_;
        reach = std::max(reach, std::max(t.first_, t.second_));
    }
    // Every byte loaded in a round lies before end.
    while (static_cast<std::size_t>(end - p) >= 32 + reach) {
        __m256i found[K];
        __m256i any = _mm256_setzero_si256();
#pragma GCC unroll 4
        for (std::size_t i = 0; i < K; ++i) {
            const __m256i a = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + first[i])), fold1[i]);
            const __m256i b = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + second[i])), fold2[i]);
            found[i] = _mm256_and_si256(_mm256_cmpeq_epi8(a, want1[i]), _mm256_cmpeq_epi8(b, want2[i]));
            any = _mm256_or_si256(any, found[i]);
        }
        if (!_mm256_testz_si256(any, any)) {
            unsigned masks[K];
            for (std::size_t i = 0; i < K; ++i) masks[i] = static_cast<unsigned>(_mm256_movemask_epi8(found[i]));
            for (auto all = static_cast<unsigned>(_mm256_movemask_epi8(any)); all != 0; all &= all - 1) {
                const int bit = __builtin_ctz(all);
                const char* c = p + bit;
                for (std::size_t i = 0; i < K; ++i)
                    if (((masks[i] >> bit) & 1u) != 0 && static_cast<std::size_t>(end - c) >= texts[i].text_.size() &&
                        texts[i].MatchesAt(c)) {
                        at = c;
                        which = i;
                        return p;
                    }
            }
        }
        p += 32;
    }
    return p;
}
#endif

const char* FoldedFinder::FindFirstOf(const std::vector<FoldedFinder>& texts, const char* p, const char* end,
                                      std::size_t& which) {
    which = 0;
    if (texts.size() == 1) return texts.front().Find(p, end);
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i].text_.empty()) {
            which = i;
            return p;
        }
#ifdef VANTREL_X86
    if (HaveAvx2()) {
        const char* at = nullptr;
        switch (texts.size()) {
        case 2: p = FindFirstOfAvx2<2>(texts.data(), p, end, at, which); break;
        case 3: p = FindFirstOfAvx2<3>(texts.data(), p, end, at, which); break;
        case 4: p = FindFirstOfAvx2<4>(texts.data(), p, end, at, which); break;
        default: break;
        }
        if (at != nullptr) return at;
    }
#endif
    // The last bytes, or a processor without AVX2: each text alone, the earliest wins.
    const char* best = end;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const char* at = texts[i].Find(p, end);
        if (at < best) {
            best = at;
            which = i;
        }
    }
    return best;
}

void CandidateFinder::Set(const RowCandidates& candidates) {
    known_ = candidates.known;
    texts_.clear();
    for (const auto& search : candidates.searches) {
        Text x;
        x.search = search;
        texts_.push_back(std::move(x));
    }
    // The texts go in groups searched in one pass each.
    std::vector<FoldedFinder> all;
    for (const std::string& t : candidates.folded) all.emplace_back(t, true);
    for (const std::string& t : candidates.exact) all.emplace_back(t, false);
    const std::size_t proving = candidates.foldedProves ? candidates.folded.size() : 0;
    for (std::size_t i = 0; i < all.size(); i += FoldedFinder::kMostAtOnce) {
        Text x;
        const std::size_t stop = std::min(all.size(), i + FoldedFinder::kMostAtOnce);
        x.finder.assign(all.begin() + static_cast<std::ptrdiff_t>(i), all.begin() + static_cast<std::ptrdiff_t>(stop));
        x.proving = proving > i ? std::min(proving, stop) - i : 0;
        texts_.push_back(std::move(x));
    }
    NewBlock();
}

void CandidateFinder::NewBlock() {
    for (Text& t : texts_) {
        t.from = t.at = nullptr;
        t.failed = false;
        t.atProves = false;
    }
    proves_ = false;
}

const char* CandidateFinder::Find(const char* p, const char* end) {
    const char* best = end;
    for (Text& t : texts_) {
        if (t.from == nullptr || p < t.from || p > t.at) {
            t.from = p;
            if (t.failed) {
                t.at = p;
            } else if (t.search) {
                const char* at = t.search(p, end);
                t.failed = at == nullptr;
                t.at = t.failed ? p : at;
            } else {
                std::size_t which = 0;
                t.at = FoldedFinder::FindFirstOf(t.finder, p, end, which);
                t.atProves = t.at != end && which < t.proving;
            }
        }
        if (t.at < best) best = t.at;
    }
    proves_ = false;
    if (best != end)
        for (const Text& t : texts_) proves_ = proves_ || (t.at == best && t.atProves);
    return best;
}

}  // namespace vantrel
