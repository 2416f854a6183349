#include "search/ResultLine.h"

#include <charconv>

namespace vantrel {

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
