#pragma once
// The index build's host for benchmarks: its own session and paths, a window that shows nothing.
#include <string>

#include "BenchCommon.h"
#include "index/BuildIndex.h"

namespace bench {

class NullIndexHost : public SilentHost<vantrel::IndexHost> {
public:
    vantrel::SqliteSession& Database() override { return db; }
    std::string DatabaseFile() override { return dbfile; }
    std::string SearchFolderText() override { return folder; }
    void RefreshColumnTitles() override {}

    vantrel::SqliteSession db;
    std::string dbfile, folder;
};

}  // namespace bench
