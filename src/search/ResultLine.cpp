#include "search/ResultLine.h"

#include <charconv>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "search/RowFields.h"

namespace vantrel {

std::string BuildHeaderLine(const std::vector<std::string>& titles) {
    std::string line = "\"Source\",\"Row\"";
    for (const std::string& t : titles) {
        line.push_back(',');
        AppendQuotedField(line, t);
    }
    return line;
}

namespace {

void StartResultLine(std::string& out, std::string_view path, std::int64_t row) {
    out.clear();
    AppendQuotedField(out, path);
    char digits[24];
    const auto res = std::to_chars(digits, digits + sizeof digits, row);
    out += ",\"";
    out.append(digits, res.ptr);
    out.push_back('"');
}

// Whether every field of the line is a plain slice of it: no quote to unwrap, no zero byte to
// drop, no line feed to end a field. Nearly every row of an export is such a line.
bool PlainFields(std::string_view line) {
    const char* p = line.data();
    const char* const end = p + line.size();
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, zero));
        if (_mm_movemask_epi8(special) != 0) return false;
    }
#endif
    for (; p < end; ++p)
        if (*p == '"' || *p == '\n' || *p == 0) return false;
    return true;
}

}  // namespace

void AppendResultFields(std::string& out, std::string_view line, int separator) {
    if (PlainFields(line)) {
        // The fields lie between the separators as they are; quoting them is copying the line
        // with each separator turned into ",".
        const char* p = line.data();
        const char* const end = p + line.size();
        out += ",\"";
        // (An empty view may have no bytes at all behind it, which memchr must not be given.)
        if (separator >= 0 && separator <= 127 && !line.empty())
            while (const void* s = std::memchr(p, separator, static_cast<std::size_t>(end - p))) {
                out.append(p, static_cast<const char*>(s));
                out += "\",\"";
                p = static_cast<const char*>(s) + 1;
            }
        out.append(p, end);
        out.push_back('"');
        return;
    }
    thread_local RowFields fields;
    fields.Reset(line, separator);
    for (std::string_view f; fields.Next(f);) {
        out.push_back(',');
        AppendQuotedField(out, f);
    }
}

std::string BuildHeaderLine(std::string_view titleLine, int separator) {
    std::string line = "\"Source\",\"Row\"";
    AppendResultFields(line, titleLine, separator);
    return line;
}

void BuildResultLine(std::string& out, std::string_view path, std::int64_t row, std::string_view line,
                     int separator) {
    StartResultLine(out, path, row);
    AppendResultFields(out, line, separator);
}

void BuildResultLineFromFields(std::string& out, std::string_view path, std::int64_t row,
                               std::string_view fieldsPart) {
    StartResultLine(out, path, row);
    out.append(fieldsPart);
}

void BuildResultLine(std::string& out, std::string_view path, std::int64_t row,
                     const std::vector<std::string>& fields) {
    StartResultLine(out, path, row);
    for (const std::string& f : fields) {
        out.push_back(',');
        AppendQuotedField(out, f);
    }
}

}  // namespace vantrel
