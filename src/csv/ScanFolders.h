#pragma once
// Listing the CSV files under a search folder, within the depth, file and folder limits.
//
//   FolderScan scan;                                    // counters keep the window's names
//   ScanFolders(folderText, ScanLimits{maxdepth, maxfiles, maxfolders}, scan,
//               [&](const std::string& text) { host.SetStatus(text); });
//   for (const std::string& path : scan.csvfiles) ...
//
// Order: every sub-folder of the search folder in listing order, each with its own "*.csv"
// files (case-insensitive, regular files, links followed) and then its sub-folders depth-first;
// the search folder's own files come last. Paths are folder + "/" + name, backslashes of the
// folder text turned into "/". A folder whose device and inode already stand on the way down
// from the search folder (a link back to an ancestor) is not entered, so no file is listed twice.
// The status text ("scan depth = ..") goes to the callback; a scan cut off by the file or folder
// limit does not send its final text. Tests pass their own FolderLister to fix the listing order.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Settings.h"  // ScanLimits

namespace vantrel {

// The scan's results. ScanFolders resets everything except depthfound and limithit, which the
// search resets at its start and which carry over between the scans of one search.
struct FolderScan {
    std::vector<std::string> csvfiles;
    std::vector<std::int64_t> csvsizes;  // the size of each, as the scan found it
    int csvfound = 0;        // matching regular files met, accepted or refused
    int foldersfound = 1;    // folders met, the search folder included
    int scandepth = 1;       // deepest depth of a CSV file met by this scan
    int subfoldercount = 1;  // 1 + folders met since the last accepted CSV file
    int depthfound = 1;      // deepest depth of a CSV file met since the search began
    bool limithit = false;   // a limit stopped or trimmed the scan (only ever set here)
};

enum class EntryKind { Folder, RegularFile, Other };

struct EntryStatus {
    EntryKind kind = EntryKind::Other;  // Other also for broken links and vanished entries
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
};

// Access to the file system as the scan needs it.
class FolderLister {
public:
    virtual ~FolderLister() = default;
    // Names of the entries of `folder` in the file system's order, without "." and "..";
    // empty when the folder cannot be listed.
    virtual void List(const std::string& folder, std::vector<std::string>& names) = 0;
    // The same, and for each entry whether the listing alone shows it to be a regular file (not
    // a link to one): its status need not be asked for to know it is no folder. By default none
    // is known so.
    virtual void ListKnowingFiles(const std::string& folder, std::vector<std::string>& names,
                                  std::vector<char>& regularFiles) {
        List(folder, names);
        regularFiles.assign(names.size(), 0);
    }
    // Status of `path` with symbolic links followed.
    virtual EntryStatus Status(const std::string& path) = 0;
};

// The real file system (opendir/readdir, stat).
class PosixFolderLister : public FolderLister {
public:
    void List(const std::string& folder, std::vector<std::string>& names) override;
    void ListKnowingFiles(const std::string& folder, std::vector<std::string>& names,
                          std::vector<char>& regularFiles) override;
    EntryStatus Status(const std::string& path) override;
};

// "scan depth = 3 : folders found 3 : csv files found 4 "
std::string ScanStatusText(const FolderScan& scan);

// True for names ending in ".csv" in any case (".csv" itself included).
bool IsCsvName(std::string_view name);

// Depth of `path` below `base`: the number of non-empty "/"-separated parts after the text `base`.
int PathDepth(std::string_view path, std::string_view base);

using StatusCallback = std::function<void(const std::string&)>;

void ScanFolders(std::string_view folder, const ScanLimits& limits, FolderScan& scan,
                 FolderLister& lister, const StatusCallback& setStatus);
// Same, over the real file system.
void ScanFolders(std::string_view folder, const ScanLimits& limits, FolderScan& scan,
                 const StatusCallback& setStatus);

}  // namespace vantrel
