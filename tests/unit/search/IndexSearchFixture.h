#pragma once
// A search of type "Index" over a real index built from a fixture folder: the search driver with
// a recording host, the index side, and the window's side of the index (session, flags, rebuild).
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../index/IndexTestSupport.h"
#include "csv/SplitCsv.h"
#include "index/BuildIndex.h"
#include "search/IndexSearcher.h"
#include "search/SearchDriver.h"
#include "search/CriteriaText.h"
#include "RecordingSearchHost.h"
#include "TestIndexSearchHost.h"

namespace vantrel::testing {

using Grid = std::vector<std::vector<std::string>>;

// The most memory the process has held so far, in KiB. What an operation takes shows as the
// growth of this peak across it.
inline long PeakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}


struct IndexSearchFixture : ::testing::Test {
    TempFolder dir;      // holds "search" and "include"
    std::string folder;  // the search folder
    RecordingSearchHost host;
    TestIndexSearchHost index;
    IndexSearcher searcher{index};
    SearchDriver search{host};

    void SetUp() override {
        folder = dir.path() + "/search";
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(dir.path() + "/include");
        index.build.dbfile = dir.path() + "/include/csvindex.db";
        index.build.folder = folder;
        host.folder = folder;
        host.searchtype = kIndex;
        search.SetIndexSearch(&searcher);
    }
    std::string Write(const std::string& name, const std::string& text) { return dir.Write("search/" + name, text); }
    void Build() {
        FolderScan scan;
        index.RebuildIndex(scan);
        index.rebuilds = 0;
        ASSERT_TRUE(index.build.db.IsOpen());
    }
    void Run(const std::string& criteria, int lookup = kContains, int match = 0) {
        host.criteria = criteria;
        host.lookup = lookup;
        host.match = match;
        search.Run();
    }
    Grid GridRows() const {
        Grid rows;
        for (const std::string& line : host.GridLines()) rows.push_back(SplitCsv(line, ','));
        return rows;
    }
    // The row numbers of the hits in the grid, without the header lines.
    std::vector<std::string> HitRows() const {
        std::vector<std::string> out;
        for (const auto& r : GridRows())
            if (r.size() > 1 && r[0] != "Source") out.push_back(r[1]);
        return out;
    }
};

}  // namespace vantrel::testing
