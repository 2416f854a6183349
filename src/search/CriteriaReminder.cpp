#include "search/CriteriaReminder.h"

#include "base/PatternSet.h"

namespace vantrel {

CriteriaReminder ChooseReminder(std::string_view criteria) {
    // Searched anywhere in the text, case-sensitive. A single "/" or "=" between word
    // characters; a doubled one does not match.
    static const PatternSet singleSlash({R"([a-zA-Z0-9_=\s+]\/[a-zA-Z0-9_=\s+])"});
    static const PatternSet singleEquals({R"([a-zA-Z0-9_\/]\s{0,1}={1}\s{0,1}[a-zA-Z0-9_\/\s+])"});
    // A or B standing as a column reference: at the start, after a comma or after "//".
    static const PatternSet columnAOrB({R"((^|,|\/{2})\s{0,1}([aAbB]{1})\s{0,1}\s{0,1}[,=]{1,2})"});
    if (singleSlash.MatchesAny(criteria)) return CriteriaReminder::SingleSlash;
    if (singleEquals.MatchesAny(criteria)) return CriteriaReminder::SingleEquals;
    if (columnAOrB.MatchesAny(criteria)) return CriteriaReminder::ColumnAOrB;
    for (std::string_view scheme : {"http://", "https://", "ftp://"})
        if (criteria.find(scheme) != std::string_view::npos) return CriteriaReminder::WebAddress;
    return CriteriaReminder::None;
}

std::string_view ReminderText(CriteriaReminder reminder) {
    switch (reminder) {
        case CriteriaReminder::None: return {};
        case CriteriaReminder::SingleSlash:
            return " Reminder & [* Multiple criteria must be separated by '//' (double forward slash). ]";
        case CriteriaReminder::SingleEquals:
            return " Reminder & [* Column Id and criteria must be separated by '==' (double equals). ]";
        case CriteriaReminder::ColumnAOrB: return " Reminder & [* Columns A and B are not searchable. ]";
        case CriteriaReminder::WebAddress: return " Reminder & [* You cannot search http,ftp etc. ]";
    }
    return {};
}

}  // namespace vantrel
