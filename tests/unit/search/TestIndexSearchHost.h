#pragma once
// The window's side of an index search for tests: the index build's recording host and session,
// the window's flags, and a rebuild that runs the real build.
#include <functional>

#include "../index/IndexTestSupport.h"
#include "index/BuildIndex.h"
#include "search/IndexSearcher.h"

namespace vantrel::testing {

struct TestIndexSearchHost : IndexSearchHost {
    RecordingHost build;
    bool folderchanged = false;
    std::int64_t indexedrecords = 0;
    int rebuilds = 0;
    IndexBuildSettings settings;

    SqliteSession& Database() override { return build.db; }
    std::string DatabaseFile() override { return build.dbfile; }
    bool FolderChanged() override { return folderchanged; }
    void SetFolderChanged() override { folderchanged = true; }
    std::int64_t IndexedRecords() override { return indexedrecords; }
    // Runs first in a rebuild: the folder may change between the search's scan and the build's.
    std::function<void()> beforeRebuild;

    bool RebuildIndex(FolderScan& scan) override {
        ++rebuilds;
        if (beforeRebuild) beforeRebuild();
        SeparatorCounts counts;
        int separatorchar = 0;
        std::int64_t rowsprocessed = 0;
        IndexBuildFields fields{scan, counts, separatorchar, rowsprocessed, indexedrecords, folderchanged};
        return IndexFolder(build, settings, fields) == IndexBuildOutcome::Built;
    }
};

}  // namespace vantrel::testing
