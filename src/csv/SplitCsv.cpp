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

// Drops one pair of wrapping quotes from the field that starts at `from`, then turns every ""
// into ".
void FinishQuotedField(std::string& f, std::size_t from) {
    std::size_t b = from;
    std::size_t e = f.size();
    if (e >= from + 1 && f[from] == '"' && f[e - 1] == '"') {
        b = from + 1;
        e = e >= from + 2 ? e - 1 : from + 1;  // a lone quote counts as wrapped and leaves nothing
    }
    char* d = f.data();
    std::size_t w = from;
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

void CsvFields::Reset(std::string_view line, int separator) {
    p_ = line.data();
    end_ = p_ + line.size();
    done_ = false;
    separator_ = separator;
}

std::string_view CsvFields::Next(std::string& scratch) {
    const SpecialBytes& table = SpecialFor(separator_);
    const bool valid = table.valid;
    const auto sep = static_cast<unsigned char>(valid ? separator_ : 0);
    const char* p = p_;
    const char* const end = end_;
    const std::size_t from = scratch.size();
    if (done_) return {};

    // With the quote itself as separator the quick path's reading of quotes would not hold.
    if (!(valid && sep == '"') && p < end && *p == '"') {
        if (const char* after = QuotedField(p, end, valid, sep, scratch)) {
            if (after == end) done_ = true;
            else p_ = after + 1;
            return std::string_view(scratch).substr(from);
        }
        scratch.resize(from);  // an unusual field: read it byte by byte below
    }

    const char* const start = p;
    bool inside = false;
    bool sawQuote = false;  // the field holds a quote, so it needs FinishQuotedField
    bool dropped = false;   // a zero byte was left out
    bool closed = false;    // ended by a separator or line feed, not by the end of the line
    const char* run = p;    // start of the plain bytes not yet copied into scratch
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
            scratch.append(run, p);
            run = p + 1;
            dropped = true;
        }
        ++p;
    }
    if (closed) p_ = p + 1;
    else done_ = true;
    if (!sawQuote && !dropped) return std::string_view(start, static_cast<std::size_t>(p - start));
    scratch.append(run, p);
    if (sawQuote) FinishQuotedField(scratch, from);
    return std::string_view(scratch).substr(from);
}

void SplitCsvInto(std::string_view line, int separator, std::vector<std::string>& out) {
    CsvFields fields;
    fields.Reset(line, separator);
    std::size_t count = 0;
    do {  // one field per round
        if (count == out.size()) out.emplace_back();
        std::string& field = out[count++];
        field.clear();
        const std::string_view f = fields.Next(field);
        if (f.data() != field.data()) field.assign(f);  // a plain slice of the line
    } while (!fields.Done());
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
