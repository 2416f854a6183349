// The File menu's two exports of the result grid: the choosers, the progress and the messages
// around the writers of results/ResultExport.h.
#include <wx/utils.h>

#include <sys/stat.h>

#include "base/Dialogs.h"
#include "base/Path.h"
#include "base/QtfEscape.h"
#include "results/ResultExport.h"
#include "results/ui/ResultGrid.h"
#include "shell/ui/vantrel3.h"

namespace {

// So many lines fit a message box; the rest are counted.
constexpr std::size_t kListedFailures = 15;

// Builds the text of the message after a folder export. Each "&" in these strings separates lines
// of the message, and every piece taken from a path or an error goes through QtfEscape so that its
// characters are not read as markup.
std::string FolderExportMessage(const vantrel::FolderExport& e, bool& allWritten) {
    using vantrel::QtfEscape;
    // Set before any return, so the caller has it on every path, including the failed folder.
    allWritten = e.AllWritten();
    // A folder that could not be created is reported on its own, with no list of files.
    if (!e.folderError.empty()) return "Unable to create " + QtfEscape(e.folder) + "&" + QtfEscape(e.folderError);
    if (allWritten) return "Saved results to " + QtfEscape(e.folder);
    std::size_t failed = 0;
    std::string list;
    for (const vantrel::ExportedFile& f : e.files) {
        if (f.written) continue;
        // Every failed file is counted, but only the first kListedFailures are listed. For
        // example, 20 failures list 15 names and end with "and 5 more".
        if (++failed <= kListedFailures) {
            // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is kept
            // as the name.
            const std::string name = f.path.substr(f.path.rfind('/') + 1);
            list += "&[* " + QtfEscape(name) + "]: " + QtfEscape(f.error);
        }
    }
    if (failed > kListedFailures) list += "&and " + std::to_string(failed - kListedFailures) + " more";
    // The saved count is the total less the failures. For example, 10 files with 3 failed reads
    // "Saved 7 of 10 files".
    return "Saved " + std::to_string(e.files.size() - failed) + " of " + std::to_string(e.files.size()) +
           " files to " + QtfEscape(e.folder) + "&These were not saved:" + list;
}

std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // A path with no slash has no folder part and gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// lstat does not follow a link, so a link whose target is missing still counts as existing.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

void vantrel3::SaveResultsToFiles() {
    // op is kept until the function returns, so whatever BeginOperation holds lasts through the
    // whole export; without one, nothing starts.
    auto op = BeginOperation();
    if (!op) return;
    const std::string title = "Select Export Path";
    const auto chosen = vantrel::UsableChoice(
        dialogs().ChooseFolder(title, vantrel::IsFolder(lastfolder) ? lastfolder : ""), title, messages());
    if (!chosen) return;

    using vantrel::Control;
    host().Show(Control::prgress2, true);
    host().SetStatus("Exporting results... ");
    host().SetProgress(Control::prgress, 0, 0);
    // The callback gets the row reached and the total rows, and moves the second bar with them.
    const vantrel::FolderExport e =
        vantrel::ExportToFolder(grid->Model(), *chosen, usesystemcharset,
                                [this](std::size_t row, std::size_t rows) { host().SetProgress(Control::prgress2, row, rows); });
    host().Show(Control::prgress2, false);

    bool allWritten = false;
    const std::string text = FolderExportMessage(e, allWritten);
    if (allWritten) messages().Information(text);
    else messages().Warning(text);
}

void vantrel3::SaveResultsAs() {
    // Only checks for a running operation; SaveResults begins one itself.
    if (OperationRunning()) return;
    // The dialog offers the file of the previous export, if any, in its folder.
    const std::string title = "Save As csv file";
    const auto chosen = vantrel::UsableChoice(
        dialogs().ChooseSaveFile(title, savesel.folder, savesel.file, "CSV files (*.csv)|*.csv"), title, messages());
    if (!chosen) return;
    const std::string path = vantrel::ForceCsvExtension(*chosen);
    // The dialog asked about replacing the name it was given, not about the one with ".csv".
    if (path != *chosen && Exists(path) &&
        !messages().Question("[* " + vantrel::QtfEscape(FileName(path)) + "] already exists.&Do you want to replace it?"))
        return;
    // Stored before writing, so a later SaveResults writes here without asking, and the next
    // chooser opens on this file.
    savefile = path;
    savesel.folder = FolderOf(path);
    savesel.file = FileName(path);
    SaveResults();
}

void vantrel3::SaveResults() {
    // With no file yet, Save As asks for one and, once one is chosen, comes back here.
    if (savefile.empty()) {
        SaveResultsAs();
        return;
    }
    auto op = BeginOperation();
    if (!op) return;

    using vantrel::Control;
    using Outcome = vantrel::FileExport::Outcome;
    // The last callback shows the bar and the status; ExportToFile decides when to call it.
    const vantrel::FileExport e = vantrel::ExportToFile(
        grid->Model(), savefile, usesystemcharset,
        [this](std::size_t row, std::size_t rows) { host().SetProgress(Control::prgress2, row, rows); },
        [this] {
            host().Show(Control::prgress2, true);
            host().SetStatus("Saving '" + FileName(savefile) + "'");
            host().SetProgress(Control::prgress, 0, 0);
        });
    switch (e.outcome) {
        case Outcome::OpenFailed:
            messages().Warning("Unable to open " + vantrel::QtfEscape(savefile));
            return;
        case Outcome::Saved:
            // The bar stays a moment, so that even a small export is seen to have happened.
            wxMilliSleep(1000);
            host().Show(Control::prgress2, false);
            return;
        case Outcome::WriteFailed:
        // A charset failure gets the same message as a write failure; e.error tells which one
        // happened.
        case Outcome::CharsetFailed:
            host().Show(Control::prgress2, false);
            messages().Warning("Unable to save " + vantrel::QtfEscape(savefile) + "&" + vantrel::QtfEscape(e.error) +
                               "&The file was not written.");
            return;
    }
}
