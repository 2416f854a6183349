#pragma once
// The two exports of the result grid to CSV files. Both read the grid's bytes, write every cell
// between double quotes with each quote inside doubled, and leave no file looking finished that
// is not: a file is written beside its target and takes the target's name only when complete.
//
// One file per source file (File > "Save results to multiple files"):
//
//   FolderExport e = ExportToFolder(grid, "/home/u/out", usesystemcharset, progress);
//   // e.folder == "/home/u/out/search_results"; e.files in grid order, each written or not, and why
//
//   Each file is named "result-" and the source file's name, and holds the file's title row and
//   its hit rows, every line as wide as the title row (up to its last title that is not empty),
//   with CR LF line ends. A second source file of the same name gets "result-a-2.csv", and so on.
//   These names, "search_results" included, are the export's own: a symbolic link found at one
//   is not followed (such a file is reported as not written, the folder as not made), so nothing
//   outside the chosen folder is ever written. The single file goes where the user pointed.
//
// One file of the whole grid (File > "Save results to a single file"):
//
//   FileExport e = ExportToFile(grid, ForceCsvExtension(chosen), usesystemcharset, progress);
//
//   A line of the column letters, then every grid row, title rows included, one field per grid
//   column, LF line ends.
//
// With `usesystemcharset` the rows are written in the system character set; a row holding a
// character that character set cannot hold is not written at all, and its file is reported.
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "results/ResultGridModel.h"

namespace vantrel {

inline constexpr std::string_view kExportFolderName = "search_results";
inline constexpr std::string_view kExportFilePrefix = "result-";

// The text of a cell as the exports write it: its bytes, whole (the grid may show less).
std::string_view GetCellText(const ResultGridModel& grid, std::size_t row, std::size_t column);

// Called with each grid row as the export reaches it, and the number of rows.
using ExportProgress = std::function<void(std::size_t row, std::size_t rows)>;

// ---- One file per source file.

// The number of fields of each line of the file under `titleRow`: the position, counted from 1,
// of the last title cell after the first that is not empty; 1 when all of them are empty.
std::size_t ExportWidth(const ResultGridModel& grid, std::size_t titleRow);

// "result-" and the file name of `sourcePath` (what follows its last slash or backslash). A name
// already in `taken` gets "-2", "-3", ... before its extension; the name returned is added.
std::string UniqueExportName(std::string_view sourcePath, std::set<std::string>& taken);

struct ExportedFile {
    std::string path;
    bool written = false;
    std::string error;  // why it was not written, for the user
};

struct FolderExport {
    std::string folder;       // the chosen folder's "search_results"
    std::string folderError;  // set when that folder could not be made; then no file was tried
    std::vector<ExportedFile> files;
    bool AllWritten() const;
};

FolderExport ExportToFolder(const ResultGridModel& grid, std::string_view chosenFolder, bool usesystemcharset,
                            const ExportProgress& progress = {});

// ---- One file.

// The path with its extension replaced by ".csv", or ".csv" added when it has none
// ('results' and 'results.txt' both give 'results.csv').
std::string ForceCsvExtension(std::string_view path);

struct FileExport {
    enum class Outcome {
        Saved,
        OpenFailed,     // nothing was written
        WriteFailed,    // a write, the flush or the close failed; the target is as it was
        CharsetFailed,  // a row cannot be held by the system character set; the target is as it was
    };
    Outcome outcome = Outcome::Saved;
    std::string error;  // why, for the user
};

// `opened` runs once the file could be opened, before anything is written.
FileExport ExportToFile(const ResultGridModel& grid, const std::string& path, bool usesystemcharset,
                        const ExportProgress& progress = {}, const std::function<void()>& opened = {});

}  // namespace vantrel
