#include "results/ResultExport.h"

#include <memory>
#include <optional>

#include "base/FileReplacer.h"
#include "base/MadeFolder.h"
#include "base/Path.h"
#include "base/SystemCharset.h"
#include "base/Trim.h"
#include "csv/QuotedField.h"
#include "results/ClipboardText.h"

namespace vantrel {

namespace {

std::string CharsetError(std::size_t row, const SystemCharsetEncoder& encoder) {
    return "Row " + std::to_string(row + 1) + " of the grid holds characters that the system character set " +
           encoder.Name() + " cannot hold";
}

// The lines of one file, each written through the encoder when there is one.
class LineWriter {
public:
    LineWriter(const std::string& path, SystemCharsetEncoder* encoder) : out_(path), encoder_(encoder) {}
    LineWriter(const MadeFolder& folder, std::string_view name, SystemCharsetEncoder* encoder)
        : out_(folder, name), encoder_(encoder) {}

    bool Open() { return out_.Open(error_) || Fail(); }

    // False once the file cannot be finished; error() then says why, except after a failed
    // write, which Finish reports.
    bool Write(std::string_view line, std::size_t row) {
        if (failed_ || writeFailed_) return false;
        if (encoder_) {
            encoded_.clear();
            if (!encoder_->Append(line, encoded_)) {
                error_ = CharsetError(row, *encoder_);
                charsetFailed_ = true;
                return Fail();
            }
            line = encoded_;
        }
        if (!out_.Write(line)) writeFailed_ = true;
        return !writeFailed_;
    }

    bool Finish() {
        if (failed_) return false;
        return out_.Commit(error_) || Fail();
    }

    const std::string& error() const { return error_; }
    bool charsetFailed() const { return charsetFailed_; }

private:
    bool Fail() {
        failed_ = true;
        out_.Abandon();
        return false;
    }

    FileReplacer out_;
    SystemCharsetEncoder* encoder_;
    std::string encoded_;
    std::string error_;
    bool failed_ = false;
    bool writeFailed_ = false;
    bool charsetFailed_ = false;
};

void AppendLine(std::string& line, const ResultGridModel& grid, std::size_t row, std::size_t width) {
    line.clear();
    for (std::size_t c = 0; c < width; ++c) {
        if (c > 0) line += ',';
        AppendQuotedField(line, GetCellText(grid, row, c));
    }
    line += "\r\n";
}

}  // namespace

std::string_view GetCellText(const ResultGridModel& grid, std::size_t row, std::size_t column) {
    return grid.Cell(row, column);
}

std::size_t ExportWidth(const ResultGridModel& grid, std::size_t titleRow) {
    for (std::size_t c = grid.ColumnCount(); c > 1; --c)
        if (!GetCellText(grid, titleRow, c - 1).empty()) return c;
    return 1;
}

std::string UniqueExportName(std::string_view sourcePath, std::set<std::string>& taken) {
    // A backslash separates folders as a slash does, as everywhere else a path is read; so the
    // name never reaches into another folder.
    const std::string path = ToForwardSlashes(TrimView(sourcePath));
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = std::string(kExportFilePrefix) + (hasExtension ? name.substr(0, dot) : name);
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    std::string candidate = stem + extension;
    for (int n = 2; taken.count(candidate) != 0; ++n) candidate = stem + "-" + std::to_string(n) + extension;
    taken.insert(candidate);
    return candidate;
}

bool FolderExport::AllWritten() const {
    if (!folderError.empty()) return false;
    for (const ExportedFile& f : files)
        if (!f.written) return false;
    return true;
}

FolderExport ExportToFolder(const ResultGridModel& grid, std::string_view chosenFolder, bool usesystemcharset,
                            const ExportProgress& progress) {
    FolderExport result;
    // The chooser gives a real path: a backslash in it is part of a folder's name.
    result.folder = JoinPath(chosenFolder, kExportFolderName);
    // The files go into the folder opened here, whatever takes its name meanwhile.
    MadeFolder folder;
    if (!folder.Open(result.folder, result.folderError)) return result;

    std::optional<SystemCharsetEncoder> encoder;
    if (usesystemcharset) encoder.emplace();
    std::set<std::string> taken;
    std::optional<std::size_t> titleRow;  // of the current source file
    std::unique_ptr<LineWriter> out;      // open from the file's first hit row on
    std::size_t width = 0;
    std::string line;

    auto finish = [&] {
        if (!out) return;
        ExportedFile& file = result.files.back();
        file.written = out->Finish();
        if (!file.written) file.error = out->error();
        out.reset();
    };

    const std::size_t rows = grid.RowCount();
    for (std::size_t r = 0; r < rows; ++r) {
        if (progress) progress(r, rows);
        // Title rows are the rows the search entered as titles: a path that happens to hold
        // "Source" is a hit row like any other.
        if (grid.IsTitleRow(r)) {
            finish();
            titleRow = r;
            continue;
        }
        if (!titleRow) continue;
        if (!out) {
            // A title row without hit rows writes no file, so a file is named after its first hit.
            const std::string name = UniqueExportName(GetCellText(grid, r, 0), taken);
            ExportedFile file;
            file.path = JoinPath(result.folder, name);
            result.files.push_back(std::move(file));
            out = std::make_unique<LineWriter>(folder, name, encoder ? &*encoder : nullptr);
            width = ExportWidth(grid, *titleRow);
            if (out->Open()) {
                AppendLine(line, grid, *titleRow, width);
                out->Write(line, *titleRow);
            }
        }
        AppendLine(line, grid, r, width);
        out->Write(line, r);
    }
    finish();
    return result;
}

std::string ForceCsvExtension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    // A leading dot starts a hidden name, not an extension.
    if (dot != std::string_view::npos && dot > nameStart) path = path.substr(0, dot);
    return std::string(path) + ".csv";
}

FileExport ExportToFile(const ResultGridModel& grid, const std::string& path, bool usesystemcharset,
                        const ExportProgress& progress, const std::function<void()>& opened) {
    std::optional<SystemCharsetEncoder> encoder;
    if (usesystemcharset) encoder.emplace();
    LineWriter out(path, encoder ? &*encoder : nullptr);
    if (!out.Open()) return {FileExport::Outcome::OpenFailed, out.error()};
    if (opened) opened();

    // The column letters are ASCII: the same bytes in every character set.
    std::string header;
    for (std::size_t c = 0; c < grid.ColumnCount(); ++c) {
        if (c > 0) header += ',';
        header += '"';
        header += TrimView(grid.ColumnLabel(c));
        header += '"';
    }
    header += '\n';
    bool writing = out.Write(header, 0);
    const std::size_t rows = grid.RowCount();
    std::string line;
    for (std::size_t r = 0; writing && r < rows; ++r) {
        if (progress) progress(r, rows);
        line = RowAsCsv(grid, r);
        line += '\n';
        writing = out.Write(line, r);
    }
    if (!out.Finish())
        return {out.charsetFailed() ? FileExport::Outcome::CharsetFailed : FileExport::Outcome::WriteFailed, out.error()};
    return {};
}

}  // namespace vantrel
