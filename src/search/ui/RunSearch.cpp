// The Search button, Enter in the criteria field, and the CANCEL button.
#include <algorithm>
#include <climits>

#include "search/SearchDriver.h"
#include "search/ui/WindowSearchHost.h"
#include "shell/ui/vantrel3.h"

namespace {

// The search that runs, for CANCEL; one at most, since a search is an operation of its window.
vantrel3* searchingWindow = nullptr;
vantrel::SearchDriver* runningSearch = nullptr;

// The window keeps its counters as int; the search counts in 64 bits and the window holds the
// count clamped.
int Clamped(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

void vantrel3::RunSearch() {
    // Enter in the criteria field still reaches here while a search or another operation runs.
    auto op = BeginOperation();
    if (!op) return;

    vantrel::WindowSearchHost searchHost(*this);
    vantrel::SearchDriver search(searchHost);
    // TEMPORARY: no index side is attached yet (SearchDriver::SetIndexSearch), so a search of
    // type "Index" reads every file line by line like "FullText" and reports the lines it read.
    // The index search of each file, the rebuild offer and the file-count check come with it.
    searchingWindow = this;
    runningSearch = &search;
    struct Forget {
        ~Forget() {
            searchingWindow = nullptr;
            runningSearch = nullptr;
        }
    } forget;

    search.RunSearch();

    StoreScanFields(search.scan());
    currentfile = search.currentfile();
    criterialist = search.criterialist();
    resultlines = search.resultlines();
    recordssearched = Clamped(search.recordssearched());
    resultcount = Clamped(search.resultcount());
    limithit = search.limithit();
    cancelled = search.cancelled();
    separatorchar = search.separatorchar();
    separatorcounts = search.separatorcounts().AsArray();
    elapsed = static_cast<float>(search.elapsedmilliseconds()) / 1000.0f;
}

void vantrel3::CancelSearch() {
    if (runningSearch == nullptr || searchingWindow != this) return;
    cancelled = true;
    runningSearch->CancelSearch();
}
