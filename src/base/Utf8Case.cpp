/*
 * Lowers and uppercases UTF-8 text and checks it for validity, with fast paths for runs of ASCII.
 * AppendMapped copies eight ASCII bytes at a time through MapAsciiWord and single ASCII bytes
 * through kLower or kUpper. It hands any other valid sequence to GLib's case mapping. DecodeUtf8
 * is the one decoder that both the mapping and IsValidUtf8 fall back to; a byte it rejects is
 * copied unchanged or reported as invalid.
 */
#include "base/Utf8Case.h"

#include <glib.h>

#include <array>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vantrel {

namespace {

// Built at compile time: entry c is c itself, except for the 26 letters of the case being mapped
// away.
constexpr std::array<char, 128> MakeTable(bool lower) {
    std::array<char, 128> t{};
    for (int c = 0; c < 128; ++c) {
        int m = c;
        if (lower && c >= 'A' && c <= 'Z') m = c + 32;
        if (!lower && c >= 'a' && c <= 'z') m = c - 32;
        t[static_cast<std::size_t>(c)] = static_cast<char>(m);
    }
    return t;
}

constexpr std::array<char, 128> kLower = MakeTable(true);
constexpr std::array<char, 128> kUpper = MakeTable(false);

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Eight ASCII bytes at once: a byte in the range gets bit 5 set (lower) or cleared (upper).
// No byte is above 0x7F, so the additions below never carry into the next byte.
template <bool Lower>
std::uint64_t MapAsciiWord(std::uint64_t w) {
    const std::uint64_t from = Lower ? 'A' : 'a';
    const std::uint64_t to = Lower ? 'Z' : 'z';
    // Adding 0x80 - from sets a byte's high bit just when the byte is at least from, and adding
    // 0x80 - to - 1 sets it just when the byte is above to. The two differ only inside the range,
    // and shifting that bit down by two lands on 0x20. Example, lowering 'M' (0x4D): 0x4D + 0x3F =
    // 0x8C has the bit, 0x4D + 0x25 = 0x72 does not, so 0x20 flips and gives 'm' (0x6D).
    const std::uint64_t atLeast = w + kOnes * (0x80 - from);
    const std::uint64_t above = w + kOnes * (0x80 - to - 1);
    const std::uint64_t inRange = (atLeast ^ above) & kHighBits;
    return w ^ (inRange >> 2);
}

template <bool Lower>
void AppendMapped(std::string_view text, std::string& out) {
    const std::array<char, 128>& table = Lower ? kLower : kUpper;
    const std::size_t start = out.size();
    // Room for the input's length is made up front and dst writes into it; the final resize trims
    // whatever a shorter mapping left unused.
    out.resize(start + text.size());
    char* dst = out.data() + start;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        if (end - p >= 8) {
            std::uint64_t w;
            // memcpy reads the eight bytes without needing alignment; a word with any high bit set
            // is left to the byte-wise path below.
            std::memcpy(&w, p, 8);
            if ((w & kHighBits) == 0) {
                w = MapAsciiWord<Lower>(w);
                std::memcpy(dst, &w, 8);
                dst += 8;
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            *dst++ = table[c];
            ++p;
            continue;
        }
        const Utf8Char u = DecodeUtf8(std::string_view(reinterpret_cast<const char*>(p),
                                                       static_cast<std::size_t>(end - p)));
        // An invalid byte is copied alone, and decoding resumes at the next byte.
        if (u.length == 0) {
            *dst++ = static_cast<char>(c);
            ++p;
            continue;
        }
        char buf[8];
        const gunichar m = Lower ? g_unichar_tolower(u.codePoint) : g_unichar_toupper(u.codePoint);
        const std::size_t n = static_cast<std::size_t>(g_unichar_to_utf8(m, buf));
        // A mapping can lengthen the text (three bytes for two at most), so the room reserved
        // from the input's length may run short: grow then.
        const std::size_t used = static_cast<std::size_t>(dst - out.data());
        // remaining counts the input bytes still to come after this character, so one resize makes
        // room for all of them rather than for this character only.
        const std::size_t remaining = static_cast<std::size_t>(end - p) - u.length;
        if (used + n + remaining > out.size()) {
            out.resize(used + n + remaining);
            dst = out.data() + used;
        }
        std::memcpy(dst, buf, n);
        dst += n;
        p += u.length;
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
}

}  // namespace

Utf8Char DecodeUtf8(std::string_view text) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    if (n == 0) return {};
    const unsigned c0 = s[0];
    if (c0 < 0x80) return {c0, 1};
    auto cont = [&](std::size_t i) { return i < n && (s[i] & 0xC0) == 0x80; };
    // Lead bytes C0 and C1 could only start overlong two-byte forms, and F5 and above only code
    // points over U+10FFFF, so they fall through to the invalid result.
    if (c0 >= 0xC2 && c0 <= 0xDF) {
        if (!cont(1)) return {};
        return {((c0 & 0x1F) << 6) | (s[1] & 0x3Fu), 2};
    }
    if (c0 >= 0xE0 && c0 <= 0xEF) {
        if (!cont(1) || !cont(2)) return {};
        const unsigned cp = ((c0 & 0x0F) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
        return {cp, 3};
    }
    if (c0 >= 0xF0 && c0 <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return {};
        const unsigned cp = ((c0 & 0x07) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) |
                            (s[3] & 0x3Fu);
        if (cp < 0x10000 || cp > 0x10FFFF) return {};
        return {cp, 4};
    }
    return {};
}

bool IsValidUtf8(std::string_view text) {
    const char* p = text.data();
    std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Thirty-two, then eight ASCII bytes at a time: most data is plain ASCII.
#ifdef __SSE2__
        while (i + 32 <= n) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16));
            // The OR of both halves has a high bit wherever either holds a non-ASCII byte;
            // movemask gathers those bits, so zero means all 32 bytes are ASCII.
            if (_mm_movemask_epi8(_mm_or_si128(a, b)) != 0) break;
            i += 32;
        }
        // The wide steps may have taken the text to its very end: the byte at i is then not ours.
        if (i == n) break;
#endif
        if (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            if ((w & kHighBits) == 0) {
                i += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(p[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Two-byte sequences (Latin letters with marks) are the common case outside ASCII.
        if (c >= 0xC2 && c <= 0xDF && i + 1 < n && (static_cast<unsigned char>(p[i + 1]) & 0xC0) == 0x80) {
            i += 2;
            continue;
        }
        const Utf8Char u = DecodeUtf8(std::string_view(p + i, n - i));
        if (u.length == 0) return false;
        i += u.length;
    }
    return true;
}

void AppendLowerUtf8(std::string_view text, std::string& out) { AppendMapped<true>(text, out); }
void AppendUpperUtf8(std::string_view text, std::string& out) { AppendMapped<false>(text, out); }

std::string LowerUtf8(std::string_view text) {
    std::string out;
    AppendLowerUtf8(text, out);
    return out;
}

std::string UpperUtf8(std::string_view text) {
    std::string out;
    AppendUpperUtf8(text, out);
    return out;
}

}  // namespace vantrel
