#include "search/ResultLine.h"

#include <charconv>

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

void AppendSplitFields(std::string& out, std::string_view line, int separator) {
    thread_local RowFields fields;
    fields.Reset(line, separator);
    for (std::string_view f; fields.Next(f);) {
        out.push_back(',');
        AppendQuotedField(out, f);
    }
}

}  // namespace

std::string BuildHeaderLine(std::string_view titleLine, int separator) {
    std::string line = "\"Source\",\"Row\"";
    AppendSplitFields(line, titleLine, separator);
    return line;
}

void BuildResultLine(std::string& out, std::string_view path, std::int64_t row, std::string_view line,
                     int separator) {
    StartResultLine(out, path, row);
    AppendSplitFields(out, line, separator);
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
