#include "csv/SplitTool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "base/FileReplacer.h"
#include "base/LineReader.h"
#include "base/MadeFolder.h"
#include "base/OpenRegularFile.h"
#include "base/Path.h"
#include "base/QtfEscape.h"

namespace vantrel {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The source's name, read as every path of the program is read: a backslash separates folders
// as a slash does, so 'a\b.csv' is 'b.csv', and the parts never reach into another folder.
std::string FileName(std::string_view path) {
    const std::string slashed = ToForwardSlashes(path);
    return slashed.substr(slashed.rfind('/') + 1);
}

std::string Title(std::string_view path) { return std::string(FileTitle(FileName(path))); }

// A line as it goes into a part. The reader keeps a carriage return that is the file's last byte
// as part of the last line; it is that line's end, without the line feed, and the parts end every
// line with a line feed alone.
bool ReadSourceLine(LineReader& reader, std::string_view& line) {
    if (!reader.ReadLine(line)) return false;
    if (reader.LineRanToEndOfFile() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

// The line reader drops a byte order mark before the titles; the parts get it back from here.
bool StartsWithByteOrderMark(const std::string& path) {
    int err = 0;
    const int fd = OpenRegularFile(path, err);
    if (fd < 0) return false;
    char head[3];
    const bool mark = ::pread(fd, head, sizeof head, 0) == 3 && std::string_view(head, 3) == kByteOrderMark;
    ::close(fd);
    return mark;
}

struct ProgressText {
    std::string_view title;
    int parts;
};

// What the window shows of part k while it is written (or just closed).
void ShowPart(Host& host, const ProgressText& text, int64_t k, int64_t count, int64_t chunk) {
    host.SetStatus(" Split " + std::to_string(k) + " files.");
    host.SetProgress(Control::prgress, count, chunk);
    host.SetProgress(Control::prgress2, k, text.parts);
    host.SetLabel(Control::prgress_label2, "Files remaining: " + std::to_string(text.parts - k));
    host.SetLabel(Control::prgress_label, "saving:" + std::string(text.title) + "_" + std::to_string(k) + ".csv");
}

class HideProgressAtEnd {
public:
    explicit HideProgressAtEnd(Host& host) : host_(host) { ShowProgressControls(host_, true); }
    ~HideProgressAtEnd() { ShowProgressControls(host_, false); }
    HideProgressAtEnd(const HideProgressAtEnd&) = delete;
    HideProgressAtEnd& operator=(const HideProgressAtEnd&) = delete;

private:
    Host& host_;
};

}  // namespace

std::string SplitOutputFolder(const std::string& homedir, std::string_view folder, std::string_view source) {
    const std::string root = folder.empty() ? JoinPath(homedir, "VTL-SPLIT") : std::string(folder);
    return ToForwardSlashes(JoinPath(root, Title(source) + "_split"));
}

std::string SplitPartName(std::string_view source, int64_t k) { return Title(source) + "_" + std::to_string(k) + ".csv"; }

bool SplitTooSmall(int64_t size, int parts) { return parts < 2 || size <= int64_t{parts} * 1000; }

int64_t SplitChunk(int64_t size, int parts) { return parts > 0 ? size / parts : size; }

SplitResult SplitIntoParts(Host& host, const std::string& homedir, const std::string& source,
                           const std::string& folder, int parts, const SplitOptions& options) {
    SplitResult result;
    struct stat sourceStat {};
    if (::stat(source.c_str(), &sourceStat) != 0 || !S_ISREG(sourceStat.st_mode)) return result;
    MessageSink& messages = host.Messages();
    HideProgressAtEnd progressShown(host);

    // Made on every split, also when the parts go elsewhere. The part folder is the split's own
    // name: never taken through a symbolic link. A folder that cannot be made shows up as the
    // failure to create part 1.
    EnsureFolder(ToForwardSlashes(JoinPath(homedir, "VTL-SPLIT")));
    result.folder = SplitOutputFolder(homedir, folder, source);
    MadeFolder partFolder;
    std::string folderError;
    if (partFolder.Open(result.folder, folderError) && partFolder.Created()) ::fchmod(partFolder.Descriptor(), 0755);

    LineReader reader;
    reader.SetMaxLineLength(options.maxline > 0 ? options.maxline : kMaxFirstLine);
    if (!reader.Open(source)) {
        result.outcome = SplitOutcome::Unreadable;
        messages.Warning("Unable to open [* " + QtfEscape(source));
        return result;
    }
    const int64_t size = reader.FileSize() >= 0 ? reader.FileSize() : int64_t{sourceStat.st_size};
    if (SplitTooSmall(size, parts)) {
        result.outcome = SplitOutcome::TooSmall;
        messages.Information("File to small to need splitting");
        return result;
    }
    const int64_t chunk = SplitChunk(size, parts);
    const std::string title = Title(source);
    const ProgressText text{title, parts};

    auto readFailed = [&] {
        result.outcome = SplitOutcome::WriteFailed;
        messages.Warning("Unable to read [* " + QtfEscape(source) + " ] & " + QtfEscape(reader.Error()));
        return result;
    };
    std::string titleline = StartsWithByteOrderMark(source) ? std::string(kByteOrderMark) : std::string();
    std::string_view line;
    if (ReadSourceLine(reader, line)) titleline.append(line);
    if (reader.Failed()) return readFailed();

    host.SetStatus(" Splitting " + FileName(source));

    // Each part is written beside its name and takes it only when complete: a part that fails,
    // or a split that is killed, leaves nothing under a part's name that looks finished.
    std::optional<FileReplacer> splitout;
    int64_t k = 1;
    auto openPart = [&] {
        const std::string name = SplitPartName(source, k);
        splitout.emplace(partFolder, name);
        // Parts copy a source that stays as it is, so they are not flushed to the disk one by
        // one, which would make the split wait for the disk to write gigabytes. A failed write or
        // a split that dies still leaves nothing under a part's name.
        splitout->SyncOnCommit(false);
        std::string error = folderError;
        if (folderError.empty() && splitout->Open(error)) return true;
        result.outcome = SplitOutcome::PartFailed;
        std::string message = "Unable to open [* " + QtfEscape(name);
        // A link is refused by rule, not by the system; the user is told why.
        if (error == SymbolicLinkRefusal()) message += " ] & " + QtfEscape(error);
        messages.Warning(message);
        return false;
    };
    auto writeLine = [&](std::string_view bytes) { return splitout->Write(bytes) && splitout->Write("\n"); };
    // After a failed write the commit fails too, says why, and takes the unfinished part away.
    auto closePart = [&] {
        std::string error;
        if (splitout->Commit(error)) return true;
        result.outcome = SplitOutcome::WriteFailed;
        messages.Warning("Unable to write [* " + QtfEscape(splitout->Path()) + " ] & " + QtfEscape(error));
        return false;
    };
    auto writeFailed = [&] {
        closePart();
        return result;
    };
    if (!openPart()) return result;
    if (!writeLine(titleline)) return writeFailed();

    int64_t count = 0;
    while (ReadSourceLine(reader, line)) {
        if (count >= chunk) {
            if (!closePart()) return result;
            ++result.partsWritten;
            ShowPart(host, text, k, count, chunk);
            host.ProcessEvents();
            if (options.pauseMilliseconds > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(options.pauseMilliseconds));
            ++k;
            count = 0;
            if (!openPart()) return result;
            if (!writeLine(titleline)) return writeFailed();
        }
        if (!writeLine(line)) return writeFailed();
        count += static_cast<int64_t>(line.size());
    }
    ShowPart(host, text, k, count, chunk);
    // A part holds whole lines only, so the one open when reading fails is kept like the others.
    if (!closePart()) return result;
    ++result.partsWritten;
    if (reader.Failed()) return readFailed();
    host.SetStatus("");
    result.outcome = SplitOutcome::Written;
    return result;
}

}  // namespace vantrel
