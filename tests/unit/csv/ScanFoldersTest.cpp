/*
 * Checks ScanFolders, which walks a search folder through a FolderLister and fills a FolderScan.
 * The scan holds the accepted CSV paths in order, counts of folders and CSV names met, depth
 * figures, a limit flag, and reports a status line. FakeFs gives a listing in insertion order with
 * links resolved as path prefixes, so order rules can be checked exactly: sub-folders are walked
 * depth first, files inside them taken as listed, and the search folder's own files come last.
 * Depth, file and folder limits are shown to refuse or stop at set points. TempTree repeats key
 * cases on disk through PosixFolderLister.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "csv/ScanFolders.h"

using namespace vantrel;

namespace {

// A file system whose listing order is the order entries were added in. Links are path
// prefixes that resolve to their target, as the real system follows them.
class FakeFs : public FolderLister {
public:
    // The root is registered as a folder but put into no parent's listing.
    explicit FakeFs(const std::string& root) { Add(root, EntryKind::Folder, false); }

    FakeFs& Dir(const std::string& path) { return Add(path, EntryKind::Folder, true); }
    FakeFs& File(const std::string& path) { return Add(path, EntryKind::RegularFile, true); }
    FakeFs& Device(const std::string& path) { return Add(path, EntryKind::Other, true); }
    // A link has no status of its own, so Status and List resolve it to its target; a link to a
    // missing path reports an empty EntryStatus.
    FakeFs& Link(const std::string& path, const std::string& target) {
        links_[path] = target;
        AddToParent(path);
        return *this;
    }

    // Resolving first means a linked folder lists its target's children, under names the scan
    // joins to the link's path.
    void List(const std::string& folder, std::vector<std::string>& names) override {
        ++listCalls;
        const auto it = children_.find(Resolve(folder));
        names = it == children_.end() ? std::vector<std::string>{} : it->second;
    }
    EntryStatus Status(const std::string& path) override {
        const auto it = status_.find(Resolve(path));
        return it == status_.end() ? EntryStatus{} : it->second;
    }

    int listCalls = 0;

private:
    FakeFs& Add(const std::string& path, EntryKind kind, bool inParent) {
        // Each entry gets a new inode number, so two paths share one only when a link resolves
        // them to the same entry.
        status_[path] = EntryStatus{kind, 1, ++inode_};
        if (kind == EntryKind::Folder) children_[path];
        if (inParent) AddToParent(path);
        return *this;
    }
    void AddToParent(const std::string& path) {
        const std::size_t slash = path.rfind('/');
        // The text before the last slash is the parent; for example, /d/s/c.csv is listed in /d/s
        // as c.csv.
        children_[path.substr(0, slash)].push_back(path.substr(slash + 1));
    }
    // Rewrites a link prefix to its target and repeats until no link applies, so chains resolve.
    // With /d/other/s2 pointing to /d/s, the path /d/other/s2/c.csv becomes /d/s/c.csv. For
    // /d/s/self pointing to /d/s, the rewritten /d/s/x no longer starts with the link, so the
    // rewriting stops.
    std::string Resolve(std::string path) const {
        for (bool changed = true; changed;) {
            changed = false;
            for (const auto& [link, target] : links_) {
                // Matching the whole path or the link plus "/" keeps /d/s/self from also matching
                // /d/s/selfish.
                if (path == link || path.rfind(link + "/", 0) == 0) {
                    path = target + path.substr(link.size());
                    changed = true;
                }
            }
        }
        return path;
    }

    std::map<std::string, std::vector<std::string>> children_;
    std::map<std::string, EntryStatus> status_;
    std::map<std::string, std::string> links_;
    std::uint64_t inode_ = 0;
};

struct ScanRun {
    FolderScan scan;
    std::vector<std::string> statuses;
};

// Collects every status line reported, in order, beside the scan result.
ScanRun Scan(FakeFs& fs, const std::string& folder, ScanLimits limits = {}) {
    ScanRun r;
    ScanFolders(folder, limits, r.scan, fs, [&](const std::string& s) { r.statuses.push_back(s); });
    return r;
}

using Paths = std::vector<std::string>;

TEST(ScanFolders, SubFoldersFirstDepthFirstThenOwnFiles) {
    FakeFs fs("/d");
    fs.File("/d/b.csv").File("/d/A.CSV").Dir("/d/s").File("/d/s/c.csv").Dir("/d/s/t").File("/d/s/t/d.csv");
    const ScanRun r = Scan(fs, "/d");
    EXPECT_EQ(r.scan.csvfiles, (Paths{"/d/s/c.csv", "/d/s/t/d.csv", "/d/b.csv", "/d/A.CSV"}));
    EXPECT_EQ(r.scan.foldersfound, 3);
    EXPECT_EQ(r.scan.csvfound, 4);
    // scandepth 3 is the deepest file's depth below /d, /d/s/t/d.csv.
    EXPECT_EQ(r.scan.scandepth, 3);
    EXPECT_EQ(r.scan.depthfound, 3);
    EXPECT_FALSE(r.scan.limithit);
    ASSERT_FALSE(r.statuses.empty());
    // The final status line reports depth, folders and CSV files, with a trailing space.
    EXPECT_EQ(r.statuses.back(), "scan depth = 3 : folders found 3 : csv files found 4 ");
}

TEST(ScanFolders, NamesDecideCsvButOnlyRegularFilesCount) {
    FakeFs fs("/d");
    fs.Dir("/d/old.csv").File("/d/old.csv/x.csv").File("/d/.csv").File("/d/data.csv.bak").File("/d/DATA.Csv")
        .Device("/d/dev.csv").Link("/d/gone.csv", "/nowhere").Link("/d/alias.csv", "/d/DATA.Csv").File("/d/csv");
    const ScanRun r = Scan(fs, "/d");
    // The folder old.csv is entered, not taken. .csv and DATA.Csv count, while the device and the
    // broken link are neither taken nor counted. alias.csv, a link to a file, is taken under its
    // own path.
    EXPECT_EQ(r.scan.csvfiles, (Paths{"/d/old.csv/x.csv", "/d/.csv", "/d/DATA.Csv", "/d/alias.csv"}));
    EXPECT_EQ(r.scan.csvfound, 4);
}

TEST(ScanFolders, EmptyFolderAndMissingFolder) {
    FakeFs fs("/d");
    ScanRun r = Scan(fs, "/d");
    EXPECT_TRUE(r.scan.csvfiles.empty());
    // An empty folder still reports depth 1 and itself as one folder found.
    EXPECT_EQ(r.statuses, (Paths{"scan depth = 1 : folders found 1 : csv files found 0 "}));

    r = Scan(fs, "/missing");
    EXPECT_TRUE(r.scan.csvfiles.empty());
    // A missing folder still counts itself as one folder found.
    EXPECT_EQ(r.scan.foldersfound, 1);
    EXPECT_FALSE(r.scan.limithit);
}

TEST(ScanFolders, FolderTextIsKeptAsGiven) {
    FakeFs fs("/data/");
    // A trailing slash in the folder text is kept, giving /data//x.csv, yet the depth stays 1.
    fs.File("/data//x.csv");
    ScanRun r = Scan(fs, "/data/");
    EXPECT_EQ(r.scan.csvfiles, (Paths{"/data//x.csv"}));
    EXPECT_EQ(r.scan.scandepth, 1);

    FakeFs win("C:/in");
    win.Dir("C:/in/s").File("C:/in/s/y.csv");
    // The backslash-given folder reaches FakeFs's C:/in, and the paths come back with forward
    // slashes.
    r = Scan(win, "C:\\in");
    EXPECT_EQ(r.scan.csvfiles, (Paths{"C:/in/s/y.csv"}));
    EXPECT_EQ(r.scan.scandepth, 2);
}

TEST(ScanFolders, StartsAfreshButKeepsDepthFoundAndLimitHit) {
    FakeFs fs("/d");
    fs.File("/d/a.csv");
    ScanRun r;
    r.scan.csvfiles = {"stale"};
    r.scan.csvfound = 9;
    r.scan.foldersfound = 9;
    r.scan.scandepth = 9;
    r.scan.subfoldercount = 9;
    r.scan.depthfound = 7;
    r.scan.limithit = true;
    // Lists, counts and depth restart, while depthfound and limithit keep their old values; a null
    // status callback is accepted.
    ScanFolders("/d", ScanLimits{}, r.scan, fs, nullptr);
    EXPECT_EQ(r.scan.csvfiles, (Paths{"/d/a.csv"}));
    EXPECT_EQ(r.scan.csvfound, 1);
    EXPECT_EQ(r.scan.foldersfound, 1);
    EXPECT_EQ(r.scan.scandepth, 1);
    EXPECT_EQ(r.scan.subfoldercount, 1);
    EXPECT_EQ(r.scan.depthfound, 7);
    EXPECT_TRUE(r.scan.limithit);
}

TEST(ScanFolders, DepthLimitOne) {
    FakeFs fs("/d");
    fs.File("/d/a.csv").Dir("/d/s").File("/d/s/c.csv").Dir("/d/s/u").File("/d/s/u/e.csv");
    // ScanLimits is given as depth, file and folder limits, in the order the tests below use them.
    const ScanRun r = Scan(fs, "/d", ScanLimits{1, 20000, 20000});
    EXPECT_EQ(r.scan.csvfiles, (Paths{"/d/a.csv"}));
    EXPECT_TRUE(r.scan.limithit);
    EXPECT_EQ(r.scan.csvfound, 2);     // c.csv met and refused, e.csv never met
    EXPECT_EQ(r.scan.foldersfound, 2);  // the walk below the first level stopped
    EXPECT_EQ(r.scan.scandepth, 2);
}

TEST(ScanFolders, DepthLimitZeroRefusesEverything) {
    FakeFs fs("/d");
    fs.File("/d/a.csv").File("/d/b.csv");
    // Depth 0 refuses even the search folder's own files, though both are still counted as met.
    const ScanRun r = Scan(fs, "/d", ScanLimits{0, 20000, 20000});
    EXPECT_TRUE(r.scan.csvfiles.empty());
    EXPECT_TRUE(r.scan.limithit);
    EXPECT_EQ(r.scan.csvfound, 2);
}

TEST(ScanFolders, DepthLimitStillTakesOwnFilesOfLaterFirstLevelFolders) {
    FakeFs fs("/d");
    fs.Dir("/d/s1").Dir("/d/s1/deep").File("/d/s1/deep/x.csv")
        .Dir("/d/s2").File("/d/s2/y.csv").Dir("/d/s2/sub").File("/d/s2/sub/z.csv")
        .File("/d/top.csv");
    // x.csv at depth 3 trips the limit. The later first-level folder s2 still gives its own y.csv,
    // but its sub-folder is not walked.
    const ScanRun r = Scan(fs, "/d", ScanLimits{2, 20000, 20000});
    EXPECT_EQ(r.scan.csvfiles, (Paths{"/d/s2/y.csv", "/d/top.csv"}));
    EXPECT_EQ(r.scan.csvfound, 3);  // z.csv is never reached
    EXPECT_TRUE(r.scan.limithit);
    EXPECT_EQ(r.scan.scandepth, 3);
    // Folders without CSV files go to any depth.
    FakeFs empty("/e");
    empty.Dir("/e/1").Dir("/e/1/2").Dir("/e/1/2/3").Dir("/e/1/2/3/4").File("/e/1/2/3/4/f.csv");
    // Folders are descended regardless of the depth limit; only f.csv at depth 5 is met and
    // refused.
    const ScanRun deep = Scan(empty, "/e", ScanLimits{1, 20000, 20000});
    EXPECT_EQ(deep.scan.foldersfound, 5);
    EXPECT_EQ(deep.scan.csvfound, 1);
    EXPECT_TRUE(deep.scan.limithit);
}

TEST(ScanFolders, FileLimitCountsOnAfterRefusing) {
    FakeFs fs("/d");
    for (const char* n : {"1", "2", "3", "4", "5"}) fs.File(std::string("/d/") + n + ".csv");
    // After two files are accepted, the other three are refused but still counted in csvfound.
    const ScanRun r = Scan(fs, "/d", ScanLimits{20, 2, 20000});
    EXPECT_EQ(r.scan.csvfiles, (Paths{"/d/1.csv", "/d/2.csv"}));
    EXPECT_EQ(r.scan.csvfound, 5);
    EXPECT_TRUE(r.scan.limithit);
}

TEST(ScanFolders, FolderLimitStopsBeforeOwnFilesAndStatus) {
    FakeFs fs("/d");
    fs.File("/d/top.csv").Dir("/d/s").File("/d/s/c.csv").Dir("/d/s/t").File("/d/s/t/d.csv");
    // With one folder allowed, the walk takes s's c.csv and stops, so neither the search folder's
    // own top.csv nor a status line follows.
    const ScanRun r = Scan(fs, "/d", ScanLimits{20, 20000, 1});
    EXPECT_EQ(r.scan.csvfiles, (Paths{"/d/s/c.csv"}));
    EXPECT_TRUE(r.scan.limithit);
    EXPECT_TRUE(r.statuses.empty());
}

TEST(ScanFolders, FolderLimitInsideTheWalk) {
    FakeFs fs("/d");
    fs.Dir("/d/s").Dir("/d/s/t").File("/d/s/t/a.csv").Dir("/d/s/u").File("/d/s/u/b.csv").File("/d/c.csv");
    const ScanRun r = Scan(fs, "/d", ScanLimits{20, 20000, 3});
    // The test comes before each entry, so u is still entered as the fourth folder and its own
    // files taken; the walk stops at u's first entry, then the search folder's files come.
    EXPECT_EQ(r.scan.csvfiles, (Paths{"/d/s/t/a.csv", "/d/s/u/b.csv", "/d/c.csv"}));
    EXPECT_TRUE(r.scan.limithit);
    EXPECT_EQ(r.scan.foldersfound, 4);
}

TEST(ScanFolders, SubfolderCountActsAsFileLimit) {
    FakeFs fs("/d");
    fs.Dir("/d/a").Dir("/d/a/1").Dir("/d/a/1/2").Dir("/d/a/1/2/3").Dir("/d/b").Dir("/d/b/x").File("/d/b/x/in.csv")
        .File("/d/top.csv");
    ScanRun r = Scan(fs, "/d", ScanLimits{20, 3, 20000});
    // subfoldercount reaches 6, above the file limit of 3, which ends the scan before any file is
    // accepted.
    EXPECT_EQ(r.scan.subfoldercount, 6);
    EXPECT_TRUE(r.scan.limithit);
    EXPECT_TRUE(r.scan.csvfiles.empty());  // b not descended into, own files not added
    EXPECT_EQ(r.statuses.size(), 4u);       // only the walks of a, 1, 2 and 3 finished

    FakeFs withFile("/d");
    withFile.Dir("/d/a").Dir("/d/a/1").Dir("/d/a/1/2").Dir("/d/a/1/2/3").Dir("/d/b").File("/d/b/in.csv")
        .File("/d/top.csv");
    r = Scan(withFile, "/d", ScanLimits{20, 3, 20000});
    EXPECT_FALSE(r.scan.limithit);  // accepting b/in.csv set the count back to 1
    EXPECT_EQ(r.scan.csvfiles, (Paths{"/d/b/in.csv", "/d/top.csv"}));

    // The test is "greater than": a count equal to the limit goes on.
    FakeFs atLimit("/d");
    atLimit.Dir("/d/a").Dir("/d/a/1").File("/d/top.csv");
    r = Scan(atLimit, "/d", ScanLimits{20, 2, 20000});
    EXPECT_FALSE(r.scan.limithit);
    EXPECT_EQ(r.scan.csvfiles, (Paths{"/d/top.csv"}));
    r = Scan(atLimit, "/d", ScanLimits{20, 1, 20000});
    EXPECT_TRUE(r.scan.limithit);
    EXPECT_TRUE(r.scan.csvfiles.empty());
}

TEST(ScanFolders, LinkBackToAnAncestorIsNotEntered) {
    FakeFs fs("/d");
    // up and self point at ancestors of the link and are skipped. s2 points at /d/s from another
    // branch, so it is walked, and its file is listed under the link path.
    fs.File("/d/top.csv").Dir("/d/s").File("/d/s/c.csv").Link("/d/s/up", "/d").Link("/d/s/self", "/d/s")
        .Dir("/d/other").Link("/d/other/s2", "/d/s");
    const ScanRun r = Scan(fs, "/d");
    // A link to a folder that is not above it is followed as a folder of its own.
    EXPECT_EQ(r.scan.csvfiles, (Paths{"/d/s/c.csv", "/d/other/s2/c.csv", "/d/top.csv"}));
    // Four folders are found: /d, s, other and s2.
    EXPECT_EQ(r.scan.foldersfound, 4);
    EXPECT_FALSE(r.scan.limithit);
}

// The same rules on the real file system, where the listing order is the system's own.
class TempTree {
public:
    TempTree() {
        char tmpl[] = "/tmp/scanfolders-XXXXXX";
        // mkdtemp fills in the Xs of tmpl in place; root_ copies the name before tmpl leaves
        // scope.
        root_ = ::mkdtemp(tmpl);
    }
    ~TempTree() {
        Remove(root_);
    }
    const std::string& root() const { return root_; }
    void Dir(const std::string& rel) { ASSERT_EQ(::mkdir((root_ + "/" + rel).c_str(), 0755), 0) << rel; }
    void File(const std::string& rel) { std::ofstream(root_ + "/" + rel) << "a,b\n"; }
    void Link(const std::string& rel, const std::string& target) {
        ASSERT_EQ(::symlink(target.c_str(), (root_ + "/" + rel).c_str()), 0) << rel;
    }

private:
    // lstat rather than stat, so a link is unlinked and not followed; loop links like s/loop would
    // otherwise lead the removal back up the tree. Folders are emptied before rmdir.
    static void Remove(const std::string& path) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return;
        if (S_ISDIR(st.st_mode)) {
            PosixFolderLister lister;
            std::vector<std::string> names;
            lister.List(path, names);
            for (const std::string& n : names) Remove(path + "/" + n);
            ::rmdir(path.c_str());
        } else {
            ::unlink(path.c_str());
        }
    }
    std::string root_;
};

TEST(ScanFoldersOnDisk, FoldersNamedCsvBrokenLinksCaseAndLoops) {
    TempTree t;
    t.Dir("old.csv");
    t.File("old.csv/inner.csv");
    t.File("DATA.CSV");
    t.File("notes.csv.bak");
    // The absolute link target names a file that is never created, so broken.csv dangles.
    t.Link("broken.csv", t.root() + "/nowhere.csv");
    t.Link("alias.csv", "DATA.CSV");
    t.Dir("s");
    t.File("s/c.csv");
    t.Link("s/loop", "..");
    t.Link("s/self", ".");

    FolderScan scan;
    std::string status;
    ScanFolders(t.root(), ScanLimits{}, scan, [&](const std::string& s) { status = s; });

    const std::string& r = t.root();
    Paths sorted = scan.csvfiles;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (Paths{r + "/DATA.CSV", r + "/alias.csv", r + "/old.csv/inner.csv", r + "/s/c.csv"}));
    // Sub-folder files come before the search folder's own files, whatever the listing order.
    ASSERT_EQ(scan.csvfiles.size(), 4u);
    // The first two entries are the sub-folder files in either order; the last two are the root's
    // own.
    Paths own(scan.csvfiles.begin() + 2, scan.csvfiles.end());
    std::sort(own.begin(), own.end());
    EXPECT_EQ(own, (Paths{r + "/DATA.CSV", r + "/alias.csv"}));
    EXPECT_EQ(scan.csvfound, 4);
    // Three folders: the root, old.csv and s; loop and self are not entered.
    EXPECT_EQ(scan.foldersfound, 3);
    EXPECT_EQ(scan.scandepth, 2);
    EXPECT_FALSE(scan.limithit);
    EXPECT_EQ(status, "scan depth = 2 : folders found 3 : csv files found 4 ");
}

// The listing tells plain files from folders and links without asking for each one's status,
// and the scan keeps each accepted file's size beside its path.
TEST(ScanFoldersOnDisk, TheListingKnowsPlainFilesAndTheScanKeepsTheirSizes) {
    TempTree t;
    t.Dir("d");
    t.File("d/a.csv");
    t.Link("b.csv", "d/a.csv");
    t.Link("e", "d");
    std::ofstream(t.root() + "/long.csv") << std::string(5000, 'x');
    PosixFolderLister lister;
    std::vector<std::string> names;
    std::vector<char> regular;
    // Only true regular files are marked; links, even to a file or folder, get 0 and must be
    // checked by status.
    lister.ListKnowingFiles(t.root(), names, regular);
    ASSERT_EQ(names.size(), regular.size());
    std::map<std::string, bool> known;
    for (std::size_t k = 0; k < names.size(); ++k) known[names[k]] = regular[k] != 0;
    EXPECT_EQ(known, (std::map<std::string, bool>{{"b.csv", false}, {"d", false}, {"e", false}, {"long.csv", true}}));

    FolderScan scan;
    ScanFolders(t.root(), ScanLimits{}, scan, nullptr);
    ASSERT_EQ(scan.csvsizes.size(), scan.csvfiles.size());
    std::map<std::string, std::int64_t> sizes;
    for (std::size_t k = 0; k < scan.csvfiles.size(); ++k) sizes[scan.csvfiles[k]] = scan.csvsizes[k];
    const std::string& r = t.root();
    // Sizes are those of the targets: the link b.csv and the file reached through link e each
    // report 4 bytes, the length of "a,b\n".
    EXPECT_EQ(sizes, (std::map<std::string, std::int64_t>{
                         {r + "/b.csv", 4}, {r + "/d/a.csv", 4}, {r + "/e/a.csv", 4}, {r + "/long.csv", 5000}}));
}

TEST(ScanFoldersOnDisk, UnreadableOrMissingFolderHasNoEntries) {
    FolderScan scan;
    // A folder that cannot be listed yields no paths and no CSV count.
    ScanFolders("/nonexistent-folder-for-scan", ScanLimits{}, scan, nullptr);
    EXPECT_TRUE(scan.csvfiles.empty());
    EXPECT_EQ(scan.csvfound, 0);
}

TEST(IsCsvName, IgnoresCase) {
    for (const char* yes : {"a.csv", "DATA.CSV", ".csv", "x.CsV"}) EXPECT_TRUE(IsCsvName(yes)) << yes;
    for (const char* no : {"data.csv.bak", "csv", "a.cs", "acsv", "", "a.tsv"}) EXPECT_FALSE(IsCsvName(no)) << no;
    // Whole paths: only the last name counts.
    EXPECT_TRUE(IsCsvName("/data/x.csv.d/a.CSV"));
    EXPECT_FALSE(IsCsvName("/data/x.csv/notes"));
    // A trailing slash leaves an empty last name, which is not a CSV name.
    EXPECT_FALSE(IsCsvName("/data/x.csv/"));
}

TEST(PathDepth, CountsNonEmptyPartsAfterTheFolder) {
    EXPECT_EQ(PathDepth("/d/x.csv", "/d"), 1);
    // Empty parts are skipped, so /data//x.csv under /data/ is still depth 1.
    EXPECT_EQ(PathDepth("/data//x.csv", "/data/"), 1);
    EXPECT_EQ(PathDepth("/d/s/t/x.csv", "/d"), 3);
}

}  // namespace
