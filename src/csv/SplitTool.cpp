#include "csv/SplitTool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "base/LineReader.h"
#include "base/OpenRegularFile.h"
#include "base/Path.h"
#include "base/QtfEscape.h"
#include "base/WriteAll.h"

namespace vantrel {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view FileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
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

// One part file, written through a large buffer: a write call per line would cost more than the
// copying itself. Every failure is kept, so a full disk is never taken for a finished part.
class PartFile {
public:
    PartFile() { buffer_.reserve(kBufferSize); }
    ~PartFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Refuses the source itself (a link in the output folder pointing back at it): truncating
    // it would destroy the data being split.
    bool Open(const std::string& path, const struct stat& source) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && st.st_dev == source.st_dev && st.st_ino == source.st_ino) {
            errno_ = EINVAL;
            return false;
        }
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        errno_ = fd_ < 0 ? errno : 0;
        buffer_.clear();
        return fd_ >= 0;
    }

    // The line and a line feed.
    bool WriteLine(std::string_view line) {
        if (buffer_.size() + line.size() + 1 > kBufferSize) {
            if (!Flush()) return false;
            if (line.size() >= kBufferSize) {
                if (!WriteAll(fd_, line)) return Fail();
                line = {};
            }
        }
        buffer_.append(line);
        buffer_.push_back('\n');
        return true;
    }

    bool Close() {
        const bool flushed = Flush();
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && flushed) return Fail();
        return flushed;
    }

    std::string Error() const { return std::strerror(errno_); }

private:
    static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

    bool Flush() {
        if (errno_ != 0) return false;
        const bool ok = WriteAll(fd_, buffer_);
        buffer_.clear();
        return ok || Fail();
    }
    bool Fail() {
        errno_ = errno != 0 ? errno : EIO;
        return false;
    }

    int fd_ = -1;
    int errno_ = 0;
    std::string buffer_;
};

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
    return ToForwardSlashes(JoinPath(root, std::string(FileTitle(source)) + "_split"));
}

std::string SplitPartName(std::string_view source, int64_t k) {
    return std::string(FileTitle(source)) + "_" + std::to_string(k) + ".csv";
}

bool SplitTooSmall(int64_t size, int parts) { return parts < 2 || size <= int64_t{parts} * 1000; }

int64_t SplitChunk(int64_t size, int parts) { return parts > 0 ? size / parts : size; }

SplitResult SplitIntoParts(Host& host, const std::string& homedir, const std::string& source,
                           const std::string& folder, int parts, const SplitOptions& options) {
    SplitResult result;
    struct stat sourceStat {};
    if (::stat(source.c_str(), &sourceStat) != 0 || !S_ISREG(sourceStat.st_mode)) return result;
    MessageSink& messages = host.Messages();
    HideProgressAtEnd progressShown(host);

    // Made on every split, also when the parts go elsewhere; a folder that cannot be made shows
    // up as the failure to create part 1.
    EnsureFolder(ToForwardSlashes(JoinPath(homedir, "VTL-SPLIT")));
    result.folder = SplitOutputFolder(homedir, folder, source);
    EnsureFolder(result.folder);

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
    const std::string_view title = FileTitle(source);
    const ProgressText text{title, parts};

    auto readFailed = [&] {
        result.outcome = SplitOutcome::WriteFailed;
        messages.Warning("Unable to read [* " + QtfEscape(source) + " ] & " + QtfEscape(reader.Error()));
        return result;
    };
    std::string titleline = StartsWithByteOrderMark(source) ? std::string(kByteOrderMark) : std::string();
    std::string_view line;
    if (reader.ReadLine(line)) titleline.append(line);
    if (reader.Failed()) return readFailed();

    host.SetStatus(" Splitting " + std::string(FileName(source)));

    PartFile splitout;
    int64_t k = 1;
    std::string partpath;
    auto openPart = [&] {
        partpath = JoinPath(result.folder, SplitPartName(source, k));
        if (splitout.Open(partpath, sourceStat)) return true;
        result.outcome = SplitOutcome::PartFailed;
        messages.Warning("Unable to open [* " + QtfEscape(SplitPartName(source, k)));
        return false;
    };
    auto writeFailed = [&] {
        result.outcome = SplitOutcome::WriteFailed;
        messages.Warning("Unable to write [* " + QtfEscape(partpath) + " ] & " + QtfEscape(splitout.Error()));
        return result;
    };
    if (!openPart()) return result;
    if (!splitout.WriteLine(titleline)) return writeFailed();

    int64_t count = 0;
    while (reader.ReadLine(line)) {
        if (count >= chunk) {
            if (!splitout.Close()) return writeFailed();
            ++result.partsWritten;
            ShowPart(host, text, k, count, chunk);
            host.ProcessEvents();
            if (options.pauseMilliseconds > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(options.pauseMilliseconds));
            ++k;
            count = 0;
            if (!openPart()) return result;
            if (!splitout.WriteLine(titleline)) return writeFailed();
        }
        if (!splitout.WriteLine(line)) return writeFailed();
        count += static_cast<int64_t>(line.size());
    }
    ShowPart(host, text, k, count, chunk);
    // A part holds whole lines only, so the one open when reading fails is kept like the others.
    if (!splitout.Close()) return writeFailed();
    ++result.partsWritten;
    if (reader.Failed()) return readFailed();
    host.SetStatus("");
    result.outcome = SplitOutcome::Written;
    return result;
}

}  // namespace vantrel
