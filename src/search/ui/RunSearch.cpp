// The Search button, Enter in the criteria field, and the CANCEL button.
#include <algorithm>
#include <climits>

#include "search/IndexSearcher.h"
#include "search/SearchDriver.h"
#include "search/SqliteIndexLookup.h"
#include "search/ui/WindowSearchHost.h"
#include "shell/ui/vantrel3.h"

namespace {

// The search that runs, for CANCEL; one at most, since a search is an operation of its window.
vantrel3* searchingWindow = nullptr;
vantrel::SearchDriver* runningSearch = nullptr;

// The window keeps its counters as int; the search counts in 64 bits and the window holds the
// count clamped.
int Clamped(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

// The window's session, flags and index build as the index side of the search sees them.
class WindowIndexSearchHost : public vantrel::IndexSearchHost {
public:
    explicit WindowIndexSearchHost(vantrel3& window) : window_(window) {}
    vantrel::SqliteSession& Database() override { return window_.db; }
    std::string DatabaseFile() override { return window_.dbfile; }
    bool FolderChanged() override { return window_.folderchanged; }
    void SetFolderChanged() override { window_.folderchanged = true; }
    std::int64_t IndexedRecords() override { return window_.indexedrecords; }
    bool RebuildIndex(vantrel::FolderScan& scan) override {
        // The build runs inside the search's operation: a second operation would be refused,
        // and a close requested meanwhile waits until the search has returned.
        window_.RunIndexBuild();
        scan = window_.ScanFields();
        return true;
    }

private:
    vantrel3& window_;
};

}  // namespace

void vantrel3::RunSearch() {
    // Enter in the criteria field still reaches here while a search or another operation runs.
    auto op = BeginOperation();
    if (!op) return;

    vantrel::WindowSearchHost searchHost(*this);
    vantrel::SearchDriver search(searchHost);
    WindowIndexSearchHost indexHost(*this);
    vantrel::IndexSearcher index(indexHost);
    vantrel::SqliteIndexLookup sqlite(indexHost, homedir);
    sqlite.AttachTo(index);
    search.SetIndexSearch(&index);
    searchingWindow = this;
    runningSearch = &search;
    struct Forget {
        ~Forget() {
            searchingWindow = nullptr;
            runningSearch = nullptr;
        }
    } forget;

    search.Run();

    StoreScanFields(search.scan());
    currentfile = search.currentfile();
    criterialist = search.criterialist();
    resultlines = search.resultlines();
    recordssearched = Clamped(search.recordssearched());
    resultcount = Clamped(search.resultcount());
    limithit = search.limithit();
    cancelled = search.cancelled();
    separatorchar = search.separatorchar();
    separatorcounts = search.separatorcounts().AsArray();
    elapsed = static_cast<float>(search.elapsedmilliseconds()) / 1000.0f;
}

void vantrel3::CancelSearch() {
    if (runningSearch == nullptr || searchingWindow != this) return;
    cancelled = true;
    runningSearch->CancelSearch();
}
