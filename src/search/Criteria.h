#pragma once
// Reading the criteria: each item of the criteria list is either a column criterion
// ("c,d==smith", "last name==smith": references, "==", a value) or a whole-row criterion.
//
//   std::vector<Criterion> items = ParseCriteria(criterialist, options);
//
// An item is a column criterion when splitting it at every "==" (left to right, empty parts
// dropped) leaves exactly two parts; the first, trimmed and lower-cased, split at "," with empty
// items dropped, gives the references, the second, trimmed, the value. Any other item ('smith',
// 'c==', '==x', 'a==b==c') is tested against the whole row with its full text, trimmed.
// A reference of one or two bytes (counted before trimming, so ' d' is one) names a column
// letter; a longer one names a column title. Items made only of blanks are dropped.
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

struct ColumnReference {
    std::string text;  // as written between the commas, lower-cased, not trimmed
    bool byLetter = false;
};

struct Criterion {
    bool wholeRow = false;
    // A whole-row criterion: the item trimmed. A column criterion: the value after "==", trimmed
    // (and lower-cased unless ParseOptions::keepValueCase).
    std::string value;
    std::vector<ColumnReference> references;  // column criteria only; may be empty
};

struct ParseOptions {
    // Regular expressions keep their case; references are lower-cased all the same.
    bool keepValueCase = false;
    // Metaphone trims every item before reading it, so 'c== ' becomes the whole-row 'c=='.
    bool trimItemsFirst = false;
};

std::vector<Criterion> ParseCriteria(const std::vector<std::string>& criterialist,
                                     ParseOptions options);

}  // namespace vantrel
