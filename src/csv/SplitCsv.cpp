#include "csv/SplitCsv.h"

#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vantrel {
namespace {

// Bytes that end a run of plain field bytes. The table depends on the separator only, and most
// callers split a whole file with one separator, so the last one built is kept per thread.
struct SpecialBytes {
    bool built = false;  // no code can stand for "not built": any int is a separator code
    int separator = 0;
    bool valid = false;
    std::uint8_t special[256] = {};
};

const SpecialBytes& SpecialFor(int separator) {
    thread_local SpecialBytes table;
    if (!table.built || table.separator != separator) {
        std::memset(table.special, 0, sizeof table.special);
        table.special[static_cast<unsigned char>('"')] = 1;
        table.special[static_cast<unsigned char>('\n')] = 1;
        table.special[0] = 1;
        // A code is compared with the byte read as a signed 8-bit number, so only 0..127 can
        // ever be equal to a byte; every other code matches nothing.
        table.valid = separator >= 0 && separator <= 127;
        if (table.valid) table.special[separator] = 1;
        table.separator = separator;
        table.built = true;
    }
    return table;
}

// Drops one pair of wrapping quotes, then turns every "" into ".
void FinishQuotedField(std::string& f) {
    std::size_t b = 0;
    std::size_t e = f.size();
    if (e >= 1 && f[0] == '"' && f[e - 1] == '"') {
        b = 1;
        e = e >= 2 ? e - 1 : 1;  // a lone quote counts as wrapped and leaves nothing
    }
    char* d = f.data();
    std::size_t w = 0;
    std::size_t i = b;
    while (i < e) {
        const void* q = std::memchr(d + i, '"', e - i);
        const std::size_t stop = q ? static_cast<std::size_t>(static_cast<const char*>(q) - d) : e;
        if (w != i) std::memmove(d + w, d + i, stop - i);
        w += stop - i;
        i = stop;
        if (i < e) {  // at a quote
            d[w++] = '"';
            i += (i + 1 < e && d[i + 1] == '"') ? 2 : 1;
        }
    }
    f.resize(w);
}

// The next byte at or after p that the splitter must look at, or end.
inline const char* FindSpecial(const char* p, const char* end, const std::uint8_t* special, unsigned char sep) {
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    const __m128i separator = _mm_set1_epi8(static_cast<char>(sep));  // sep 0 when none: same as zero
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, lf)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_cmpeq_epi8(v, separator)));
        const int mask = _mm_movemask_epi8(hit);
        if (mask) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && !special[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

// The next quote or zero byte at or after p, or end.
inline const char* FindQuoteOrZero(const char* p, const char* end) {
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, zero)));
        if (mask) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && *p != '"' && *p != 0) ++p;
    return p;
}

// The common quoted field, "text with "" inside", read straight into `field`: p is at the
// opening quote. Returns the position right after the closing quote, which is a separator, a
// line feed or the end; nullptr when the field goes on in another way (no closing quote, text
// after it), and the caller reads it byte by byte.
const char* QuotedField(const char* p, const char* end, bool valid, unsigned char sep, std::string& field) {
    const char* s = p + 1;
    for (;;) {
        const char* q = FindQuoteOrZero(s, end);
        if (q == end) return nullptr;
        field.append(s, q);
        if (*q == 0) {  // zero bytes are dropped, inside quotes too
            s = q + 1;
            continue;
        }
        const char* n = q + 1;
        if (n < end && *n == '"') {  // "" inside: one quote
            field.push_back('"');
            s = n + 1;
            continue;
        }
        if (n == end || *n == '\n' || (valid && static_cast<unsigned char>(*n) == sep)) return n;
        return nullptr;
    }
}

}  // namespace

void SplitCsvInto(std::string_view line, int separator, std::vector<std::string>& out) {
    const SpecialBytes& table = SpecialFor(separator);
    const bool valid = table.valid;
    const auto sep = static_cast<unsigned char>(valid ? separator : 0);
    // With the quote itself as separator the quick path's reading of quotes would not hold.
    const bool quickQuoted = !(valid && sep == '"');

    std::size_t count = 0;
    const char* p = line.data();
    const char* const end = p + line.size();
    for (;;) {  // one field per round
        if (count == out.size()) out.emplace_back();
        std::string& field = out[count++];
        field.clear();

        if (quickQuoted && p < end && *p == '"') {
            if (const char* after = QuotedField(p, end, valid, sep, field)) {
                if (after == end) break;
                p = after + 1;
                continue;
            }
            field.clear();  // an unusual field: read it byte by byte below
        }

        bool inside = false;
        bool sawQuote = false;  // the field holds a quote, so it needs FinishQuotedField
        bool closed = false;    // ended by a separator or line feed, not by the end of the line
        const char* run = p;    // start of the plain bytes not yet copied into the field
        while ((p = FindSpecial(p, end, table.special, sep)) < end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                inside = !inside;
                sawQuote = true;
            }
            if (!inside && ((valid && c == sep) || c == '\n')) {
                closed = true;
                break;
            }
            if (c == 0) {  // dropped; a separator or line feed inside quotes stays in the field
                field.append(run, p);
                run = p + 1;
            }
            ++p;
        }
        field.append(run, p);
        if (sawQuote) FinishQuotedField(field);
        if (!closed) break;
        ++p;
    }
    out.resize(count);
}

std::vector<std::string> SplitCsv(std::string_view line, int separator) {
    std::vector<std::string> out;
    SplitCsvInto(line, separator, out);
    return out;
}

std::size_t CountCsvFields(std::string_view line, int separator) {
    const SpecialBytes& table = SpecialFor(separator);
    const auto sep = static_cast<unsigned char>(table.valid ? separator : 0);
    std::size_t count = 1;
    bool inside = false;
    for (const char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if (!table.special[c]) continue;
        if (c == '"') inside = !inside;
        if (!inside && ((table.valid && c == sep) || c == '\n')) ++count;
    }
    return count;
}

}  // namespace vantrel
