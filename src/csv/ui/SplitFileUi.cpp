// The "Split File" command of the Tools menu.
#include "base/Dialogs.h"
#include "base/Path.h"
#include "csv/SplitTool.h"
#include "shell/ui/vantrel3.h"

void vantrel3::SplitFile() {
    // The split processes events between parts; a second split, a search or a build started
    // then would share the progress bars and the status line with it.
    auto op = BeginOperation();
    if (!op) return;

    const int parts = filesplitnum > 1 ? filesplitnum : 2;
    const std::string fileTitle = "Select file to split";
    const auto file =
        vantrel::UsableChoice(dialogs().ChooseOpenFile(fileTitle, "", "CSV files (*.csv)|*.csv"), fileTitle, messages());
    if (!file) return;
    // An empty folder would send the parts to the default folder, which the user did not choose.
    const std::string folderTitle = "Select where to save files";
    const auto folder = vantrel::UsableChoice(
        dialogs().ChooseFolder(folderTitle, vantrel::IsFolder(splitfolder) ? splitfolder : ""), folderTitle, messages());
    if (!folder) return;
    splitfolder = *folder;
    vantrel::SplitIntoParts(host(), homedir, *file, splitfolder, parts);
}
