#include "csv/SplitCsv.h"

#include <cstdint>
#include <cstring>

namespace vantrel {
namespace {

// Bytes that end a run of plain field bytes. The table depends on the separator only, and most
// callers split a whole file with one separator, so the last one built is kept per thread.
struct SpecialBytes {
    int separator = -1000;
    bool valid = false;
    std::uint8_t special[256] = {};
};

const SpecialBytes& SpecialFor(int separator) {
    thread_local SpecialBytes table;
    if (table.separator != separator) {
        std::memset(table.special, 0, sizeof table.special);
        table.special[static_cast<unsigned char>('"')] = 1;
        table.special[static_cast<unsigned char>('\n')] = 1;
        table.special[0] = 1;
        // A code is compared with the byte read as a signed 8-bit number, so only 0..127 can
        // ever be equal to a byte; every other code matches nothing.
        table.valid = separator >= 0 && separator <= 127;
        if (table.valid) table.special[separator] = 1;
        table.separator = separator;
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

}  // namespace

void SplitCsvInto(std::string_view line, int separator, std::vector<std::string>& out) {
    const SpecialBytes& table = SpecialFor(separator);
    const auto sep = static_cast<unsigned char>(table.valid ? separator : 0);
    const std::uint8_t* special = table.special;

    std::size_t count = 0;
    auto nextField = [&]() -> std::string& {
        if (count == out.size()) out.emplace_back();
        std::string& f = out[count++];
        f.clear();
        return f;
    };

    const char* p = line.data();
    const char* const end = p + line.size();
    std::string* field = &nextField();
    bool inside = false;
    bool sawQuote = false;  // the field holds a quote, so it needs FinishQuotedField
    const char* run = p;    // start of the plain bytes not yet copied into the field

    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (!special[c]) {
            ++p;
            continue;
        }
        if (c == '"') {
            inside = !inside;
            sawQuote = true;
        }
        if (!inside && ((table.valid && c == sep) || c == '\n')) {
            field->append(run, p);
            if (sawQuote) FinishQuotedField(*field);
            field = &nextField();
            sawQuote = false;
            run = ++p;
        } else if (c == 0) {
            field->append(run, p);
            run = ++p;
        } else {
            ++p;  // a quote, or a separator or line feed inside quotes: part of the field
        }
    }
    field->append(run, end);
    if (sawQuote) FinishQuotedField(*field);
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
