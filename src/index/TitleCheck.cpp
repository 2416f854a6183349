#include "index/TitleCheck.h"

#include "base/PatternSet.h"

namespace vantrel {

namespace {

// The patterns both tests share: nothing but 2 to 15 digits, or a leading digit.
constexpr const char* kAllDigits = "^[0-9]{2,15}$";
constexpr const char* kLeadingDigit = "^[0-9]";

}  // namespace

// Compiled once per thread: a pattern set serves one thread at a time.
bool LooksLikeBadTitles(std::string_view titleLine) {
    thread_local const PatternSet dataLike({"[0-9]{1,2}\\s?/\\s?[0-9]{1,2}", kAllDigits, kLeadingDigit});
    return dataLike.MatchesAny(titleLine);
}

bool LooksLikeDataLine(std::string_view firstLine) {
    thread_local const PatternSet dataLike({"[/0-9]{1,2}[/0-9]{1,2}", kAllDigits, kLeadingDigit});
    return dataLike.MatchesAny(firstLine);
}

}  // namespace vantrel
