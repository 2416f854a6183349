#pragma once
// The column-title list: every column title under the search folder with its letter, for the
// user to pick as a reference in the criteria.
//
//   if (!IsExistingFolder(text)) { sink.Information("Choose a search folder"); return; }
//   list.Clear();
//   CollectedTitles got = CollectColumnTitles(text, options, columnletters, scan, host);
//   std::vector<std::string> entries = ColumnTitleEntries(got.titles);  // sorted, no repeats
//   fill the list with `entries`, select the first without firing its action
//
// CollectColumnTitles rescans the folder (scan counters and status text as any scan), reads
// only the first line of each CSV file and skips files whose first line looks like data
// (starts with a digit, or holds two digits or slashes in a row). Messages go to
// host.Messages(); with no CSV files it also enables the Search button and the menu again.
// The caller resets `rowsprocessed` and `resultcount` and keeps `currentfile` and the
// SEPARATOR count from the result.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/Host.h"
#include "csv/ScanFolders.h"

namespace vantrel {

// The titles of one file that the list takes, from the first on. A title line is read whole
// however long it is, but a list of millions of entries helps no one and would cost far more
// than the file: this is the width of the widest table the index can store (SQLite's default
// column limit less its three key columns), so every title of an indexable file is listed.
inline constexpr std::size_t kMaxListedTitles = 1997;

// One title: "name [letter]" and the 0-based position of the title in its file's title line.
struct TitleEntry {
    std::string text;
    int position = 0;
    bool operator==(const TitleEntry&) const = default;
};

struct ColumnTitleOptions {
    ScanLimits limits;
    int customseparator = 0;  // SEPARATOR
    int spacereplace = 0;     // SPACE_REPLACE
};

struct CollectedTitles {
    std::vector<TitleEntry> titles;  // in the order of the files, then of the titles
    std::string currentfile;         // the last path taken up; empty when no file was found
    bool countedTitleLine = false;   // a title line passed the checks ...
    int customSeparatorCount = 0;    // ... and held this many SEPARATOR characters (the last one)
};

CollectedTitles CollectColumnTitles(std::string_view folder, const ColumnTitleOptions& options,
                                    const std::vector<std::string>& columnletters, FolderScan& scan,
                                    FolderLister& lister, Host& host);
// Same, over the real file system.
CollectedTitles CollectColumnTitles(std::string_view folder, const ColumnTitleOptions& options,
                                    const std::vector<std::string>& columnletters, FolderScan& scan, Host& host);

// The list's entries: nothing when fewer than two titles were found; otherwise the texts, minus
// later pairs of the same text and position, sorted by unsigned byte value.
std::vector<std::string> ColumnTitleEntries(const std::vector<TitleEntry>& titles);

// A first line that begins with a digit or holds two characters in a row that are each a digit
// or "/". Lines that are not valid UTF-8 are never taken for data.
bool LooksLikeDataLine(std::string_view firstLine);

// The folder text, backslashes turned into "/", names an existing folder.
bool IsExistingFolder(std::string_view folderText);

}  // namespace vantrel
