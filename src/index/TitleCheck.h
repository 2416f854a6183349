#pragma once
// The tests that a CSV file's first line looks like data rather than column titles.
//
//   if (LooksLikeBadTitles(titleLine)) report "Bad or missing column titles?";   // index build
//   if (LooksLikeDataLine(firstLine)) skip the file;                            // column-title list
//
// Both take a line that starts with a digit (all digits among them) for data. They differ in the
// fragment that counts as a date, on purpose: the index build only warns and builds all the same,
// so it asks for a real date-like fragment (1 or 2 digits, "/", 1 or 2 digits, a blank allowed on
// either side of the slash) and stays quiet on numbered titles such as "Col10"; the column-title
// list silently leaves the file out, and a data row taken for titles would fill the list with
// values, so there any two digits or slashes in a row ("05/01", "Col10", "//") are enough.
// The patterns run in UTF-8 mode, so a line that is not valid UTF-8 matches none of them.
#include <string_view>

namespace vantrel {

bool LooksLikeBadTitles(std::string_view titleLine);

bool LooksLikeDataLine(std::string_view firstLine);

}  // namespace vantrel
