#pragma once
// A field as a CSV line holds it: between double quotes, every quote inside doubled, so that
// splitting the line again gives back the bytes that went in, commas and line ends included.
// Zero bytes are written as they are, but the splitter drops them wherever they stand, inside
// quotes too: a field that holds one comes back without it.
//
//   std::string line;  AppendQuotedField(line, "say \"hi\"");   // "say ""hi"""
#include <string>
#include <string_view>

namespace vantrel {

void AppendQuotedField(std::string& out, std::string_view field);

}  // namespace vantrel
