/*
 * Builds the texts a search reports as plain strings from integer counts and durations. Every
 * number goes through Decimal, which uses std::to_chars and so ignores the locale. The summaries
 * join a records text, a result count and FormatSeconds. LimitMessage starts from a fixed opening
 * and adds one AddLimit paragraph for each counter that passed its limit. The bracketed markup is
 * appended exactly as written.
 */
#include "search/SearchReport.h"

#include <charconv>

namespace vantrel {

std::string Decimal(std::int64_t value) {
    // 24 bytes hold any int64_t in decimal (at most 19 digits and a minus sign), so to_chars
    // cannot run out of room here.
    char digits[24];
    const auto res = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, res.ptr);
}

namespace {

// Writes one limit paragraph: the label, the limit, the count found, then `closing`, which closes
// the paragraph's markup and adds its explanation.
void AddLimit(std::string& text, const char* what, std::int64_t limit, std::int64_t found,
              const char* closing) {
    text += what;
    text += Decimal(limit);
    text += " ([* [@6 found >=";
    text += Decimal(found);
    text += closing;
}

}  // namespace

std::string FormatSeconds(std::int64_t milliseconds) {
    // Clamping to zero keeps both the quotient and the remainder non-negative.
    if (milliseconds < 0) milliseconds = 0;
    std::string text = Decimal(milliseconds / 1000);
    std::int64_t fraction = milliseconds % 1000;
    if (fraction != 0) {
        int width = 3;
        // Each trailing zero dropped shortens the fraction's width. For 1250 ms: fraction 250
        // becomes 25 with width 2, giving "1.25". For 1005 ms: fraction 5 keeps width 3 and is
        // padded to "1.005".
        while (fraction % 10 == 0) {
            fraction /= 10;
            --width;
        }
        std::string digits = Decimal(fraction);
        text += '.';
        text.append(static_cast<std::size_t>(width) - digits.size(), '0');
        text += digits;
    }
    return text;
}

std::string FoundStatusText(std::int64_t resultcount) {
    return " Found " + Decimal(resultcount) + " matches.";
}

static std::string Summary(const std::string& records, std::int64_t resultcount,
                           std::int64_t milliseconds) {
    return "Searched " + records + " records, and found " + Decimal(resultcount) + " results in " +
           FormatSeconds(milliseconds) + " seconds.";
}

std::string SummaryStatusText(std::int64_t recordssearched, std::int64_t resultcount,
                              std::int64_t milliseconds) {
    return Summary(Decimal(recordssearched), resultcount, milliseconds);
}

std::string IndexSummaryStatusText(std::int64_t indexedrecords, std::int64_t resultcount,
                                   std::int64_t milliseconds) {
    // With no indexed records the records text is empty, so Summary writes two blanks around it.
    return Summary(indexedrecords >= 1 ? Decimal(indexedrecords) + " " : std::string(), resultcount,
                   milliseconds);
}

std::string LimitMessage(const LimitFigures& f) {
    std::string text = "[* Your search is too wide.] &";
    // A paragraph is added only when the found count is strictly past its limit. A count equal to
    // its limit adds nothing.
    if (f.maxdepth < f.depthfound)
        AddLimit(text, "Maximum scan depth allowed ", f.maxdepth, f.depthfound,
                 "]] )&[* Some folders were not scanned.]&&");
    if (f.maxfiles < f.csvfound)
        AddLimit(text, "Maximum files allowed ", f.maxfiles, f.csvfound,
                 "]] )&[* Some files were not searched.]&&");
    if (f.maxfolders < f.foldersfound)
        AddLimit(text, "Maximum folders allowed ", f.maxfolders, f.foldersfound,
                 "]] )&&&[* Some folders were not scanned.] &&");
    if (f.resultcount > f.maxresults)
        AddLimit(text, "Maximum results allowed ", f.maxresults, f.resultcount,
                 "]] )&&&[* Some results are not shown.] Try to narrow your search.&&");
    return text;
}

std::string CancelMessage() { return "Search cancelled by user &&[* Results are incomplete!] &&"; }

}  // namespace vantrel
