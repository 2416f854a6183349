// The "Rebuild Index" command of the main window.
#include "index/BuildIndex.h"
#include "index/ui/WindowIndexHost.h"
#include "shell/ui/vantrel3.h"

void vantrel3::BuildIndex() {
    // The build shares csvfiles, the separator fields and the session with the search, the split
    // and the column-title list, and it processes events: while any of them runs, it does not start.
    auto op = BeginOperation();
    if (!op) return;
    RunIndexBuild();
}

void vantrel3::RunIndexBuild() {
    vantrel::FolderScan scan = ScanFields();
    vantrel::SeparatorCounts counts{separatorcounts[0], separatorcounts[1], separatorcounts[2], separatorcounts[3]};
    vantrel::IndexBuildSettings settings;
    settings.limits = vantrel::ScanLimits{maxdepth, maxfiles, maxfolders};
    settings.customseparator = customseparator;
    settings.spacereplace = spacereplace;
    vantrel::IndexBuildFields fields{scan, counts, separatorchar, rowsprocessed, indexedrecords, folderchanged};

    bool stored = false;
    auto store = [&] {
        StoreScanFields(scan);
        separatorcounts = counts.AsArray();
        stored = true;
    };
    vantrel::WindowIndexHost indexHost(*this);
    indexHost.beforeRefresh = store;
    vantrel::BuildIndex(indexHost, settings, fields);
    if (!stored) store();
}
