#pragma once
// Rebuilding the index database "csvindex.db" from the CSV files under the search folder.
//
//   IndexBuildFields fields{scan, separatorcounts, separatorchar, rowsprocessed, indexedrecords,
//                           folderchanged};
//   IndexBuildOutcome r = IndexFolder(host, settings, fields);
//
// The build writes a complete new database beside the old one ("csvindex.db.building-<pid>")
// and renames it over "csvindex.db" only when every file is in; then the window's session `db`
// is closed and opened again on the new file. A build that fails, or a process that dies,
// leaves the previous index as it was, and a later build throws the unfinished file away. The
// process id in the name keeps two programs that share the include folder out of each other's
// files.
//
// Files that look unsuitable are indexed all the same and listed in one report at the end; a
// file that cannot be opened gets a warning at once. The one exception is a file with more
// columns than a table can hold: it is listed in the report and not indexed at all, since a
// table with only some of its columns would answer searches wrongly without saying so.
//
// Failures of the storage (disk full, I/O error, no permission, a damaged file) end the build
// with a warning; other failures of a single statement pass silently.
//
// Pending events are processed once before the folder scan and at every 999th data line counted
// over the whole build. The labels and progress bars are brought up to date just before that,
// before a message and at the end, which is when the window can show them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Host.h"
#include "base/Settings.h"
#include "csv/DetectSeparator.h"
#include "csv/ScanFolders.h"
#include "index/IndexFormat.h"
#include "index/Sqlite.h"

namespace vantrel {

// What the build needs of the window beyond the common host.
class IndexHost : public Host {
public:
    // The window's session `db`; the build opens it when it is closed, and opens it again on
    // the new file once that has replaced the old one.
    virtual SqliteSession& Database() = 0;
    // `dbfile`: the path of "csvindex.db".
    virtual std::string DatabaseFile() = 0;
    // The text of `basepathedit`, as the user chose it.
    virtual std::string SearchFolderText() = 0;
    // Refills the column-title list from the search folder.
    virtual void RefreshColumnTitles() = 0;
};

// The settings the build reads. `maxline` 0 stands for kMaxIndexedLine (index/IndexFormat.h);
// reading a file never needs more memory than about twice the limit.
using IndexBuildSettings = Settings;

// The window's fields that the build writes, under the window's names.
struct IndexBuildFields {
    FolderScan& scan;  // `csvfiles` and the scan counters
    SeparatorCounts& separatorcounts;
    int& separatorchar;
    int64_t& rowsprocessed;  // 64-bit: one build can pass 2^31 rows
    int64_t& indexedrecords;
    bool& folderchanged;
};

enum class IndexBuildOutcome {
    Built,       // the new index is in place
    NoDatabase,  // "CANNOT OPEN DATABASE!"
    NoFolder,    // "Choose a search folder"
    NoCsvFiles,  // "The current folder does not contain any CSV files."
    Failed,      // the storage failed; the previous index is kept
    InUse,       // another program holds the index locked; the previous index is kept
};

IndexBuildOutcome IndexFolder(IndexHost& host, const IndexBuildSettings& settings, IndexBuildFields& fields);

// Where the build of process `pid` writes before the rename.
std::string BuildingDatabaseFile(const std::string& dbfile, long pid);

// What the build says when another program holds "csvindex.db" locked.
inline const std::string kIndexInUseBuild = std::string(kIndexInUse) +
                                            "It was not rebuilt, and the previous index is kept. Rebuild it when "
                                            "that program has finished with it.";

// The report's entries, each after " " + the file's path (escaped for the markup).
inline constexpr const char* kReportBadTitles = " & [* Bad or missing column titles? ] &&";
inline constexpr const char* kReportColumnCount = " & [* Column count error ] & Not a csv file?&&";
inline constexpr const char* kReportTemporaryTitles = " & [* Column without title ] & Temporary title(s) assigned. &&";
inline constexpr const char* kReportRowCount = " & [* Row column count inconsistent! ] &&";
inline constexpr const char* kReportTooManyColumns =
    " & [* Too many columns ] & More columns than an index table can hold; the file was not indexed. &&";
// The text around the entries.
std::string IndexReportText(const std::string& entries);

}  // namespace vantrel
