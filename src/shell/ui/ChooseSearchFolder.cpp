// The folder button and the File menu's "Choose Search Folder".
#include <wx/textctrl.h>

#include "base/Dialogs.h"
#include "base/Path.h"
#include "base/ui/WxText.h"
#include "shell/ui/vantrel3.h"

void vantrel3::ChooseSearchFolder() {
    // While a search, a build or a split runs the folder it works on must stay put, and a build
    // started from here would run inside the other operation.
    if (OperationRunning()) return;

    const std::string title = "Select Top Search Folder";
    const std::optional<std::string> chosen = vantrel::UsableChoice(
        dialogs().ChooseFolder(title, vantrel::IsFolder(lastfolder) ? lastfolder : ""), title, messages());
    if (!chosen) return;

    lastfolder = *chosen;
    basepathedit->ChangeValue(vantrel::ToWx(*chosen));
    // Even the same folder again: its files may have changed since the last build.
    folderchanged = true;
    if (messages().Question("Update Index?")) BuildIndex();
}
