// The window's copy of the last folder scan.
#include <utility>

#include "shell/ui/vantrel3.h"

void vantrel3::StoreScanFields(vantrel::FolderScan scan) {
    csvfiles = std::move(scan.csvfiles);
    csvfound = scan.csvfound;
    foldersfound = scan.foldersfound;
    scandepth = scan.scandepth;
    subfoldercount = scan.subfoldercount;
    depthfound = scan.depthfound;
    limithit = scan.limithit;
}
