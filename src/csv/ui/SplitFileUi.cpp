// The "Split File" command of the Tools menu.
#include "base/Path.h"
#include "csv/SplitTool.h"
#include "shell/ui/vantrel3.h"

void vantrel3::SplitFile() {
    // The split processes events between parts; a second split, a search or a build started
    // then would share the progress bars and the status line with it.
    auto op = BeginOperation();
    if (!op) return;

    const int parts = filesplitnum > 1 ? filesplitnum : 2;
    const auto file = dialogs().ChooseOpenFile("Select file to split", "", "CSV files (*.csv)|*.csv");
    if (!file) return;
    const auto folder =
        dialogs().ChooseFolder("Select where to save files", vantrel::IsFolder(splitfolder) ? splitfolder : "");
    if (!folder) return;
    splitfolder = *folder;
    SplitIntoParts(*file, splitfolder, parts);
}

vantrel::SplitOutcome vantrel3::SplitIntoParts(const std::string& source, const std::string& folder, int parts) {
    return vantrel::SplitIntoParts(host(), homedir, source, folder, parts).outcome;
}
