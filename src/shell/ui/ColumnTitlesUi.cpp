// The column letters and the column-title list of the window.
#include <wx/arrstr.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include "base/ui/WxText.h"
#include "csv/ScanFolders.h"
#include "search/ColumnLetters.h"
#include "search/ColumnTitles.h"
#include "shell/ui/vantrel3.h"

void vantrel3::BuildColumnLetters() { columnletters = vantrel::ColumnLetters(); }

// Processes no events, so nothing else can start while it runs. Callers that run while another
// operation yields (the Tools menu entry) check OperationRunning() first; the index build calls
// it at its own end, inside its operation.
void vantrel3::RefreshColumnTitles() {
    const std::string folder = vantrel::FromWx(basepathedit->GetValue());
    if (!vantrel::IsExistingFolder(folder)) {
        messages().Information("Choose a search folder");
        return;
    }
    columndroplist->Clear();
    const std::vector<std::string> entries = vantrel::ColumnTitleEntries(CollectColumnTitles(folder));
    if (entries.empty()) return;
    wxArrayString items;
    items.reserve(entries.size());
    for (const std::string& e : entries) items.Add(vantrel::ToWx(e));
    columndroplist->Append(items);
    // wxChoice::SetSelection sends no event: columnref keeps its value until the user picks.
    columndroplist->SetSelection(0);
}

std::vector<vantrel::TitleEntry> vantrel3::CollectColumnTitles(const std::string& folder) {
    vantrel::FolderScan scan;
    scan.depthfound = depthfound;
    scan.limithit = limithit;
    const vantrel::ColumnTitleOptions options = vantrel::ColumnTitleOptions::From(CurrentSettings());
    vantrel::CollectedTitles got = vantrel::ScanColumnTitles(folder, options, columnletters, scan, host());

    StoreScanFields(std::move(scan));
    if (!csvfiles.empty()) {
        rowsprocessed = 0;
        resultcount = 0;
        currentfile = got.currentfile;
    }
    if (got.countedTitleLine) separatorcounts[3] = got.customSeparatorCount;
    return std::move(got.titles);
}
