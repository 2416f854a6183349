#pragma once
// The texts a search shows about itself: the running count in the status bar, the summary at
// its end, and the message about limits that were reached or a cancellation.
// Numbers are written without the locale (GTK sets one), so a second never reads "0,25".
#include <cstdint>
#include <string>

namespace vantrel {

// An integer in decimal digits, as every text of the search writes numbers.
std::string Decimal(std::int64_t value);

// Seconds of a duration in milliseconds: fixed point, trailing zeros and a bare point dropped
// (250 -> "0.25", 2000 -> "2", 1234 -> "1.234").
std::string FormatSeconds(std::int64_t milliseconds);

// " Found 12 matches."
std::string FoundStatusText(std::int64_t resultcount);

// "Searched 1200 records, and found 3 results in 0.25 seconds."
std::string SummaryStatusText(std::int64_t recordssearched, std::int64_t resultcount,
                              std::int64_t milliseconds);

// The summary of an index search, which reads no lines and so reports the indexed records:
// their count and a blank, or nothing when there are none ("Searched 5000  records, ...").
std::string IndexSummaryStatusText(std::int64_t indexedrecords, std::int64_t resultcount,
                                   std::int64_t milliseconds);

// Everything the end of a search compares to say which limits were reached.
struct LimitFigures {
    std::int64_t maxdepth = 0, depthfound = 0;
    std::int64_t maxfiles = 0, csvfound = 0;
    std::int64_t maxfolders = 0, foldersfound = 0;
    std::int64_t maxresults = 0, resultcount = 0;
};

// "Your search is too wide" with one paragraph per limit that was passed; the opening alone
// when none of them was (a scan can stop at a limit without passing a counter).
std::string LimitMessage(const LimitFigures& figures);

std::string CancelMessage();

}  // namespace vantrel
