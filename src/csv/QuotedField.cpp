/*
 * Writes a field in CSV quoting, copying the stretches between quotes in bulk.
 */
#include "csv/QuotedField.h"

#include <cstring>

namespace vantrel {

void AppendQuotedField(std::string& out, std::string_view field) {
    out.push_back('"');
    for (;;) {
        // memchr is never handed an empty view, whose data pointer may be null.
        const void* q = field.empty() ? nullptr : std::memchr(field.data(), '"', field.size());
        if (q == nullptr) {
            out.append(field);
            break;
        }
        const std::size_t at = static_cast<const char*>(q) - field.data();
        out.append(field.substr(0, at + 1));
        out.push_back('"');
        field.remove_prefix(at + 1);
    }
    out.push_back('"');
}

}  // namespace vantrel
