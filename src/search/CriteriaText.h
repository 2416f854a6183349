#pragma once
// What the search does with the text of the criteria field before any matcher sees it.
//
//   std::string crit(TrimView(fieldText));
//   if (RemoveUrlPrefixes(crit)) writeBack(crit);        // "ftp://report" -> "report"
//   criterialist = BuildCriteriaList(crit, lookuptype);  // split at "//"
//
// URL prefixes go because "//" separates criteria: a pasted address would otherwise split into
// two criteria at its scheme.
#include <string>
#include <string_view>
#include <vector>

#include "base/Trim.h"  // IsBlank and TrimView, used on the criteria field with these
#include "search/SearchKinds.h"

namespace vantrel {

// Removes every "http://", then every "https://", "ftp://" and "file://". True when one was there.
bool RemoveUrlPrefixes(std::string& crit);

// Whether the comma reminder applies to the trimmed criteria text: it holds a comma, the first
// comma stands at position 2 or later, no "==" follows that comma and no "//" occurs at all.
// ("a,b" is a short pair of letters, "ab,c==x" a column list; "ab,c" looks like two criteria.)
bool NeedsCommaReminder(std::string_view crit);

// The criteria list of a line-by-line search: crit split at every "//", empty parts dropped,
// lower-cased (UTF-8, every capital) except for regular expressions, which keep their case.
std::vector<std::string> BuildCriteriaList(std::string_view crit, int lookuptype);

}  // namespace vantrel
