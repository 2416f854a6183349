// The result exports: the whole grid to one file, and one file per source file, read back with a
// strict CSV reader. One file: a line of column letters, then every row with one field per grid
// column. Per source file: the title row and the file's hit rows, each as wide as the title row
// says. Nothing but the finished files is left in the folder.
//
// Input: one byte (unused), then result lines as grid_copies takes them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "results/ResultExport.h"
#include "results/ResultGridModel.h"
#include "search/ColumnLetters.h"
#include "FuzzScratch.h"
#include "GridInput.h"

using namespace vantrel;
using namespace vantrel::fuzzing;
namespace fs = std::filesystem;

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    EmptyScratchFolder();
    const fs::path& root = ScratchFolder();

    ResultGridModel model;
    FillGrid(model, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), false);
    model.FinishSearch();  // a search has ended before anything can be exported

    // One file of the whole grid.
    const std::string single = ForceCsvExtension((root / "all results.txt").string());
    Check(single == (root / "all results.csv").string(), "the extension was not forced");
    const FileExport one = ExportToFile(model, single, false);
    Check(one.outcome == FileExport::Outcome::Saved, "the single-file export failed");
    std::vector<std::vector<std::string>> rows;
    Check(ReadQuotedCsv(Contents(single), "\n", rows), "the single file is not quoted CSV");
    Check(rows.size() == model.RowCount() + 1, "the single file has another number of lines");
    std::vector<std::string> letters;
    for (std::size_t c = 0; c < model.ColumnCount(); ++c) letters.push_back(GridColumnName(c));
    Check(rows[0] == letters, "the first line is not the column letters");
    for (std::size_t r = 0; r < model.RowCount(); ++r)
        Check(rows[r + 1] == RowCells(model, r, CopyWidth(model, r)), "a row of the single file differs");

    // One file per source file: a file for each title row with hit rows, named after its first.
    fs::create_directories(root / "out");  // the folder the user chose
    const FolderExport many = ExportToFolder(model, (root / "out").string(), false);
    Check(many.folderError.empty(), "the export folder was not made");
    std::set<std::string> written;
    std::size_t k = 0;
    for (std::size_t r = 0; r < model.RowCount(); ++r) {
        if (!model.IsTitleRow(r) || r + 1 >= model.RowCount() || model.IsTitleRow(r + 1)) continue;
        Check(k < many.files.size(), "a source file has no export file");
        const ExportedFile& file = many.files[k++];
        if (!file.written) {
            // Only a name the file system cannot take may fail.
            Check(!file.error.empty() && fs::path(file.path).filename().string().size() > 255,
                  "an export file was not written");
            continue;
        }
        written.insert(fs::path(file.path).filename().string());
        const std::size_t width = ExportWidth(model, r);
        std::size_t end = r + 1;
        while (end < model.RowCount() && !model.IsTitleRow(end)) ++end;
        Check(ReadQuotedCsv(Contents(file.path), "\r\n", rows), "an export file is not quoted CSV");
        Check(rows.size() == end - r, "an export file has another number of lines");
        for (std::size_t i = r; i < end; ++i)
            Check(rows[i - r] == RowCells(model, i, width), "a line of an export file differs");
    }
    Check(k == many.files.size(), "more export files than source files");
    std::set<std::string> present;
    if (fs::exists(many.folder))
        for (const auto& entry : fs::directory_iterator(many.folder)) present.insert(entry.path().filename().string());
    Check(present == written, "the export folder holds other files than those written");
    return 0;
}
