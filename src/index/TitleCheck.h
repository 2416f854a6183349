#pragma once
// The test that a CSV file's first line looks like data rather than column titles.
//
//   if (LooksLikeBadTitles(titleLine)) report "Bad or missing column titles?";
//
// A line looks like data when it holds a date-like fragment (1 or 2 digits, "/", 1 or 2 digits,
// a blank allowed on either side of the slash), is nothing but 2 to 15 digits, or starts with a
// digit. The patterns run in UTF-8 mode, so a line that is not valid UTF-8 matches none of them.
#include <string_view>

namespace vantrel {

bool LooksLikeBadTitles(std::string_view titleLine);

}  // namespace vantrel
