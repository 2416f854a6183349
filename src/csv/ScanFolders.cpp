/*
 * Walks a folder tree depth-first for CSV files through a FolderLister. Scanner holds references
 * to the caller's limits, results and callback for one run. Run lists the search folder's
 * sub-folders, AddCsvFiles records each folder's matching files, and ScanSubfolders then descends
 * into it. ancestors_ holds the device and inode of every folder on the current path, so a link
 * back up is not followed. The FolderScan counters both drive the limit checks and feed the status
 * text.
 */
#include "csv/ScanFolders.h"

#include <dirent.h>
#include <sys/stat.h>

#include "base/Path.h"

namespace vantrel {

void PosixFolderLister::List(const std::string& folder, std::vector<std::string>& names) {
    std::vector<char> regularFiles;
    ListKnowingFiles(folder, names, regularFiles);
}

void PosixFolderLister::ListKnowingFiles(const std::string& folder, std::vector<std::string>& names,
                                         std::vector<char>& regularFiles) {
    names.clear();
    regularFiles.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;  // missing or unreadable folders simply have no entries
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        if (name == "." || name == "..") continue;
        names.emplace_back(name);
        // Only DT_REG counts; links, DT_UNKNOWN from file systems that do not fill d_type, and
        // other kinds stay false, so the scan asks Status about them.
        regularFiles.push_back(e->d_type == DT_REG);
    }
    ::closedir(dir);
}

EntryStatus PosixFolderLister::Status(const std::string& path) {
    EntryStatus s;
    struct stat st {};
    // A failed stat, such as for a broken link, leaves kind Other with zero ids and size.
    if (::stat(path.c_str(), &st) != 0) return s;
    if (S_ISDIR(st.st_mode))
        s.kind = EntryKind::Folder;
    else if (S_ISREG(st.st_mode))
        s.kind = EntryKind::RegularFile;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::int64_t>(st.st_size);
    return s;
}

std::string ScanStatusText(const FolderScan& scan) {
    return "scan depth = " + std::to_string(scan.scandepth) + " : folders found " +
           std::to_string(scan.foldersfound) + " : csv files found " + std::to_string(scan.csvfound) + " ";
}

bool IsCsvName(std::string_view name) {
    if (name.size() < 4) return false;
    const std::string_view ext = name.substr(name.size() - 4);
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return ext[0] == '.' && lower(ext[1]) == 'c' && lower(ext[2]) == 's' && lower(ext[3]) == 'v';
}

int PathDepth(std::string_view path, std::string_view base) {
    // The base is removed as text only when the path starts with it. Example: "/d/a//b/x.csv" with
    // base "/d" leaves "/a//b/x.csv", whose parts a, b and x.csv give 3; the doubled slash adds no
    // part.
    if (path.substr(0, base.size()) == base) path.remove_prefix(base.size());
    int depth = 0;
    bool inPart = false;
    for (const char c : path) {
        if (c == '/') {
            inPart = false;
        } else if (!inPart) {
            inPart = true;
            ++depth;
        }
    }
    return depth;
}

namespace {

struct FolderId {
    std::uint64_t device;
    std::uint64_t inode;
    bool operator==(const FolderId&) const = default;
};

class Scanner {
public:
    Scanner(const ScanLimits& limits, FolderScan& scan, FolderLister& lister, const StatusCallback& setStatus)
        : limits_(limits), scan_(scan), lister_(lister), setStatus_(setStatus) {}

    void Run(std::string_view folder) {
        scan_.scandepth = 1;
        scan_.subfoldercount = 1;
        scan_.csvfound = 0;
        scan_.foldersfound = 1;
        scan_.csvfiles.clear();
        scan_.csvsizes.clear();

        // Every path below is built from base_, which is what lets PathDepth strip it off again.
        base_ = ToForwardSlashes(folder);
        const EntryStatus self = lister_.Status(base_);
        // The search folder itself is the first ancestor, so a link pointing back to it is not
        // entered.
        ancestors_.push_back({self.device, self.inode});

        std::vector<std::string> names;
        std::vector<char> regularFiles;
        lister_.ListKnowingFiles(base_, names, regularFiles);
        for (std::size_t k = 0; k < names.size(); ++k) {
            if (regularFiles[k]) continue;  // no folder
            std::string sub = base_ + "/" + names[k];
            const EntryStatus st = lister_.Status(sub);
            if (st.kind != EntryKind::Folder || OnWayDown(st)) continue;
            ++scan_.foldersfound;
            ++scan_.subfoldercount;
            AddCsvFiles(sub);
            // On a hit here, the search folder's own files are never added and no final status is
            // sent.
            if (scan_.subfoldercount > limits_.maxfiles || scan_.foldersfound > limits_.maxfolders) {
                scan_.limithit = true;
                return;
            }
            ancestors_.push_back({st.device, st.inode});
            ScanSubfolders(sub);
            // Popping after the descent keeps ancestors_ to the current path only.
            ancestors_.pop_back();
        }
        AddCsvFiles(base_);
        Status();
    }

private:
    // A folder that is one of the folders above it (reached through a symbolic link) would be
    // walked again and again, listing the same files each time.
    bool OnWayDown(const EntryStatus& st) const {
        const FolderId id{st.device, st.inode};
        for (const FolderId& a : ancestors_)
            if (a == id) return true;
        return false;
    }

    void ScanSubfolders(const std::string& folder) {
        std::vector<std::string> names;
        std::vector<char> regularFiles;
        lister_.ListKnowingFiles(folder, names, regularFiles);
        for (std::size_t k = 0; k < names.size(); ++k) {
            // Checked before each entry, so a limit passed deeper down also stops every enclosing
            // loop at its next entry. scandepth grows only through CSV files met, so depth is
            // limited by where files lie.
            if (scan_.scandepth > limits_.maxdepth || scan_.foldersfound > limits_.maxfolders) {
                scan_.limithit = true;
                return;
            }
            if (regularFiles[k]) continue;  // no folder
            std::string sub = folder + "/" + names[k];
            const EntryStatus st = lister_.Status(sub);
            if (st.kind != EntryKind::Folder || OnWayDown(st)) continue;
            ++scan_.foldersfound;
            ++scan_.subfoldercount;
            AddCsvFiles(sub);
            ancestors_.push_back({st.device, st.inode});
            ScanSubfolders(sub);
            ancestors_.pop_back();
        }
        Status();
    }

    void AddCsvFiles(const std::string& folder) {
        std::vector<std::string> names;
        lister_.List(folder, names);
        for (const std::string& name : names) {
            if (!IsCsvName(name)) continue;
            std::string path = folder + "/" + name;
            const EntryStatus st = lister_.Status(path);
            // IsCsvName is tested first, so Status is asked only about matching names.
            if (st.kind != EntryKind::RegularFile) continue;
            ++scan_.csvfound;
            const int d = PathDepth(path, base_);
            if (d > scan_.scandepth) scan_.scandepth = d;
            if (d > scan_.depthfound) scan_.depthfound = d;
            // A refused file still counts in csvfound and raises the depths, so the status text
            // reports it.
            if (d > limits_.maxdepth || scan_.csvfound > limits_.maxfiles) {
                scan_.limithit = true;
                continue;
            }
            scan_.csvfiles.push_back(std::move(path));
            scan_.csvsizes.push_back(st.size);
            // Each accepted file resets subfoldercount, so Run's check counts the folders met
            // since the last accepted file.
            scan_.subfoldercount = 1;
        }
    }

    void Status() {
        if (setStatus_) setStatus_(ScanStatusText(scan_));
    }

    const ScanLimits& limits_;
    FolderScan& scan_;
    FolderLister& lister_;
    const StatusCallback& setStatus_;
    std::string base_;
    std::vector<FolderId> ancestors_;
};

}  // namespace

void ScanFolders(std::string_view folder, const ScanLimits& limits, FolderScan& scan, FolderLister& lister,
                 const StatusCallback& setStatus) {
    Scanner(limits, scan, lister, setStatus).Run(folder);
}

void ScanFolders(std::string_view folder, const ScanLimits& limits, FolderScan& scan,
                 const StatusCallback& setStatus) {
    PosixFolderLister lister;
    ScanFolders(folder, limits, scan, lister, setStatus);
}

}  // namespace vantrel
