#include "search/ResultLine.h"

#include <charconv>
#include <cstring>

namespace vantrel {

void AppendQuotedField(std::string& out, std::string_view field) {
    out.push_back('"');
    for (;;) {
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

std::string BuildHeaderLine(const std::vector<std::string>& titles) {
    std::string line = "\"Source\",\"Row\"";
    for (const std::string& t : titles) {
        line.push_back(',');
        AppendQuotedField(line, t);
    }
    return line;
}

void BuildResultLine(std::string& out, std::string_view path, std::int64_t row,
                     const std::vector<std::string>& fields) {
    out.clear();
    AppendQuotedField(out, path);
    char digits[24];
    const auto res = std::to_chars(digits, digits + sizeof digits, row);
    out += ",\"";
    out.append(digits, res.ptr);
    out.push_back('"');
    for (const std::string& f : fields) {
        out.push_back(',');
        AppendQuotedField(out, f);
    }
}

}  // namespace vantrel
