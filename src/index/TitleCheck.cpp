#include "index/TitleCheck.h"

#include "base/PatternSet.h"

namespace vantrel {

bool LooksLikeBadTitles(std::string_view titleLine) {
    // Compiled once for the life of the program: date-like, all digits, a leading digit.
    static const PatternSet dataLike({"[0-9]{1,2}\\s?/\\s?[0-9]{1,2}", "^[0-9]{2,15}$", "^[0-9]"});
    return dataLike.MatchesAny(titleLine);
}

}  // namespace vantrel
