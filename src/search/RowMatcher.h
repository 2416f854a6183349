#pragma once
// Deciding whether one CSV row matches the criteria, for the six line-by-line lookup types
// (0 "Contains", 1 "Starts With", 2 "Exact Match", 3 "Soundex", 4 "Metaphone", 5 "Regex";
// any other key, "Sqlite" included, tests like "Contains").
//
//   RowMatcher matcher;                                      // matches nothing yet
//   matcher.SetCriteria(lookuptype, criterialist, codelength, spacereplace);  // on every change
//   for (const PatternError& e : matcher.PatternErrors()) ...  // show each once
//   matcher.SetMatchType(matchtype);        // 0 "Match ANY", 1 "Match ALL"; cheap, at any time
//   matcher.SetFile(titleLine, separatorchar);   // once per file, the title line as read
//   if (matcher.Matches(line)) ...          // for every data line, without its line end
//
// `criterialist` is the criteria text split at "//" as the search builds it (lower-cased except
// for "Regex"). Everything that does not depend on the row is worked out in SetCriteria and
// SetFile: references are resolved once per file, phonetic codes of the values computed once,
// regular expressions compiled once. Matches allocates nothing once its buffers have grown to the
// longest row, splits the row only when a criterion needs its fields (and only as far as
// needed), and stops as soon as the outcome is known.
//
// "Match ANY" accepts a row when any test of any criterion succeeds; "Match ALL" when every
// criterion has at least one successful test. A blank row never matches.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/BlockSearch.h"

namespace vantrel {

// A regular expression of the criteria that PCRE2 refused; its tests never succeed.
struct PatternError {
    std::string pattern;
    std::string message;  // PCRE2's own text
    std::size_t offset = 0;  // where in the pattern PCRE2 stopped
};

// Texts of which every line that the "Regex" pattern matches holds one, byte for byte, as far as
// a simple reading of the pattern tells ('^[0-9]+,Mary,' holds ",Mary,", '(urgent|refund)$'
// "urgent" or "refund"); empty when it tells none, or only texts too short to be worth a search.
std::vector<std::string> RequiredTexts(std::string_view pattern);

class RowMatcher {
public:
    RowMatcher();
    ~RowMatcher();
    RowMatcher(RowMatcher&&) noexcept;
    RowMatcher& operator=(RowMatcher&&) noexcept;
    RowMatcher(const RowMatcher&) = delete;
    RowMatcher& operator=(const RowMatcher&) = delete;

    // Criteria made only of blanks are dropped; an empty list matches nothing.
    void SetCriteria(int lookuptype, const std::vector<std::string>& criterialist, int codelength,
                     int spacereplace);
    // The patterns of the last SetCriteria that did not compile (lookup type "Regex" only).
    const std::vector<PatternError>& PatternErrors() const;

    // Any value other than 0 and 1 makes every row fail.
    void SetMatchType(int matchtype);

    // Titles are taken from the title line split at the separator, lower-cased and stripped of
    // double quotes; title references in the criteria are looked up among them.
    void SetFile(std::string_view titleLine, int separator);

    // `validUtf8`: the caller knows the row to be valid UTF-8 (it checked the block holding it),
    // so "Regex" need not check it again. `noZeroBytes`: likewise, the row holds no zero byte.
    bool Matches(std::string_view row, bool validUtf8 = false, bool noZeroBytes = false);

    // Texts of which every row that Matches accepts holds one (under the criteria, match type
    // and file in force), so that lines holding none can be passed over unseen. Not known for
    // Soundex, for Metaphone codes without a "0" (which only "th" gives), for "Regex" patterns
    // that could see beyond their line, and for tests that an empty value lets any row pass.
    const RowCandidates& Candidates() const;

    // How many criteria are in force (after blank ones were dropped).
    std::size_t CriteriaCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel
