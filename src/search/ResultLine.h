#pragma once
// The text lines a search produces for the result grid: one header line per searched file and
// one result line per kept hit, each a CSV line of quoted fields joined by commas.
//
//   header:  "Source","Row","Name","Age"
//   result:  "/d/a.csv","3","Bob","42"
//
// Fields are quoted by AppendQuotedField (csv/QuotedField.h), so splitting the line again at the
// comma gives back exactly the fields that went in.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "csv/QuotedField.h"

namespace vantrel {

// "Source", "Row", then the file's titles.
std::string BuildHeaderLine(const std::vector<std::string>& titles);

// The path, the row number in decimal, then the row's fields. `out` is overwritten; its capacity
// is reused.
void BuildResultLine(std::string& out, std::string_view path, std::int64_t row,
                     const std::vector<std::string>& fields);

// The same, splitting the title line or the row at `separator` one field at a time: a line of
// millions of fields costs no more than its own quoted text.
std::string BuildHeaderLine(std::string_view titleLine, int separator);
void BuildResultLine(std::string& out, std::string_view path, std::int64_t row, std::string_view line,
                     int separator);

// The part of a result line after the row number: a comma and the quoted field, for each field
// of the row. A worker thread makes it while the window's thread adds path and row number.
void AppendResultFields(std::string& out, std::string_view line, int separator);
// A result line of `fieldsPart` as AppendResultFields made it: the same line BuildResultLine makes.
void BuildResultLineFromFields(std::string& out, std::string_view path, std::int64_t row,
                               std::string_view fieldsPart);

}  // namespace vantrel
