// The window's copy of the last folder scan.
#include <utility>

#include "shell/ui/vantrel3.h"

// Keeps the window's copy of a folder scan. StoreScanFields takes each field of a scan, moving the
// file list, and ScanFields rebuilds a FolderScan from those fields.
void vantrel3::StoreScanFields(vantrel::FolderScan scan) {
    csvfiles = std::move(scan.csvfiles);
    csvfound = scan.csvfound;
    foldersfound = scan.foldersfound;
    scandepth = scan.scandepth;
    subfoldercount = scan.subfoldercount;
    depthfound = scan.depthfound;
    limithit = scan.limithit;
}

// Copies every field, so the window's own fields stay as they are.
vantrel::FolderScan vantrel3::ScanFields() const {
    vantrel::FolderScan scan;
    scan.csvfiles = csvfiles;
    scan.csvfound = csvfound;
    scan.foldersfound = foldersfound;
    scan.scandepth = scandepth;
    scan.subfoldercount = subfoldercount;
    scan.depthfound = depthfound;
    scan.limithit = limithit;
    return scan;
}
