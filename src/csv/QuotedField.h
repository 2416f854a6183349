#pragma once
// A field as a CSV line holds it: between double quotes, every quote inside doubled, so that
// splitting the line again gives back exactly the bytes that went in (commas, line ends and
// zero bytes included).
//
//   std::string line;  AppendQuotedField(line, "say \"hi\"");   // "say ""hi"""
#include <string>
#include <string_view>

namespace vantrel {

void AppendQuotedField(std::string& out, std::string_view field);

}  // namespace vantrel
