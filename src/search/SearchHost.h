#pragma once
// What the search needs of the window beyond the common host: the inputs it reads (folder,
// criteria, the three lists, the settings) and the result grid it fills.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Host.h"
#include "base/Settings.h"
#include "search/SearchKinds.h"

namespace vantrel {

// The settings a search reads, taken once at its start; `maxline` 0 stands for kMaxFirstLine
// (base/LineReader.h).
using SearchSettings = Settings;

class SearchHost : public Host {
public:
    virtual SearchSettings Settings() = 0;
    // The text of the search folder field, as typed.
    virtual std::string SearchFolderText() = 0;
    virtual bool RemindersOn() = 0;

    // These can change whenever events are processed; the search reads them again after that.
    virtual std::string CriteriaText() = 0;
    // Writes the criteria field without raising its change event.
    virtual void SetCriteriaText(const std::string& text) = 0;
    virtual int LookupType() = 0;   // 0 "Contains" .. 6 "Sqlite"
    virtual int SearchType() = 0;   // 0 "FullText", 1 "Index"
    virtual int MatchType() = 0;    // 0 "Match ANY", 1 "Match ALL"

    // The result grid: back to its default state (no rows, nine columns).
    virtual void ResetResultGrid() = 0;
    // Layout and repainting of the grid wait while suspended, so adding rows stays cheap.
    virtual void SuspendGridUpdates() = 0;
    virtual void ResumeGridUpdates() = 0;
    // Appends a file's lines below the rows already there: its header line first (a title row),
    // then its result lines, each a CSV line split at the comma into the cells of one row.
    virtual void AddResultLines(const std::vector<std::string>& resultlines) = 0;
    // After the last rows: the column letters in the header, the colours of columns A and B.
    virtual void FinishResultGrid() = 0;

    // A monotonic clock in milliseconds; tests replace it to get exact seconds.
    virtual std::int64_t MonotonicMilliseconds();
};

}  // namespace vantrel
