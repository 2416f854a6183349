#include "base/LineReader.h"

#include "base/OpenRegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel {

namespace {

constexpr std::size_t kMaxRead = std::size_t{8} << 20;

}  // namespace

LineReader::LineReader(std::size_t blockSize) : capacity_(blockSize < 16 ? 16 : blockSize) {}

LineReader::~LineReader() {
    Close();
    std::free(buffer_);
}

void LineReader::SetError(int err) {
    errno_ = err;
    error_ = std::strerror(err);
}

bool LineReader::Open(const std::string& path) {
    Close();
    errno_ = 0;
    error_.clear();
    int err = 0;
    fd_ = OpenRegularFile(path, err);
    if (fd_ < 0) {
        SetError(err);
        return false;
    }
    struct stat st {};
    fileSize_ = ::fstat(fd_, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
    atStart_ = true;
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (!buffer_) {
        buffer_ = static_cast<char*>(std::malloc(capacity_));
        if (!buffer_) throw std::bad_alloc();
    }
    return true;
}

void LineReader::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    begin_ = scanned_ = end_ = handedOut_ = 0;
    eof_ = false;
    abandoned_ = false;
    atStart_ = false;
    crEnds_ = false;
    skipLf_ = false;
    position_ = bytesRead_ = 0;
    fileSize_ = -1;
}

// Makes room after the unread bytes and reads one more block. False at the end of the file or
// on an error.
void LineReader::HandOutConsumed() {
    if (consumed_ && begin_ > handedOut_) consumed_(std::string_view(buffer_ + handedOut_, begin_ - handedOut_));
    handedOut_ = begin_;
}

bool LineReader::Refill() {
    if (begin_ > 0) {
        HandOutConsumed();
        handedOut_ = 0;
        std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == capacity_) {  // one line fills the whole block: make it larger
        // The block holds no line feed; with a carriage return at its end the line is one shorter.
        if (LineTooLong(end_ - 1)) return false;
        char* bigger = static_cast<char*>(std::realloc(buffer_, capacity_ * 2));
        if (!bigger) throw std::bad_alloc();
        buffer_ = bigger;
        capacity_ *= 2;
    }
    for (;;) {
        // A block grown for one long line stays large; reading it full in one call would make
        // the block hook, and the events it processes, that much rarer.
        const ssize_t n = ::read(fd_, buffer_ + end_, std::min(capacity_ - end_, kMaxRead));
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            bytesRead_ += static_cast<std::uint64_t>(n);
            if (block_) block_(bytesRead_);
            if (abandoned_) {
                eof_ = true;
                return false;
            }
            return true;
        }
        if (n == 0) {
            eof_ = true;
            return false;
        }
        if (errno == EINTR) continue;
        SetError(errno);
        return false;
    }
}

bool LineReader::LineTooLong(std::size_t length) {
    if (length <= maxLine_) return false;
    errno_ = EFBIG;
    error_ = "a line is longer than " + std::to_string(maxLine_) + " bytes";
    return true;
}

void LineReader::SkipByteOrderMark() {
    atStart_ = false;
    while (end_ - begin_ < 3 && !eof_ && Refill()) {
    }
    if (end_ - begin_ >= 3 && std::memcmp(buffer_ + begin_, "\xEF\xBB\xBF", 3) == 0) {
        begin_ += 3;
        position_ += 3;
    }
}

// Files saved by old Mac software end their lines with a carriage return alone; read at line
// feeds they would be one line, titles and data together, and nothing in them would ever be
// found. Such a file holds a carriage return outside double quotes and no line feed where every
// other file has one by then. A carriage return inside quotes is part of a field (a title typed
// over two lines in a spreadsheet): it says nothing about the line ends, and the title line it
// sits in may be longer than the look-ahead and still end at a line feed.
void LineReader::ChooseLineEnd() {
    constexpr std::size_t kLook = std::size_t{1} << 16;
    // Past the longest line allowed no line feed can matter: a line that long is refused
    // whichever way lines end, and the look-ahead must not refuse a file of short lines itself.
    const std::size_t look = maxLine_ < kLook - 2 ? maxLine_ + 2 : kLook;
    bool quoted = false;
    bool bareCr = false;
    std::size_t seen = 0;  // bytes from begin_ looked at
    for (;;) {
        for (; begin_ + seen < end_ && seen < look; ++seen) {
            const char c = buffer_[begin_ + seen];
            if (c == '\n') return;
            if (c == '"')
                quoted = !quoted;
            else if (c == '\r' && !quoted)
                bareCr = true;
        }
        if (seen >= look || eof_ || !Refill()) break;
    }
    crEnds_ = bareCr && errno_ == 0;
}

// The steps before the first line of a file; false when the reader has failed or was abandoned.
bool LineReader::Prepare() {
    if (fd_ < 0 || errno_ != 0 || abandoned_) return false;
    if (atStart_) {
        SkipByteOrderMark();
        if (errno_ == 0) ChooseLineEnd();
        if (errno_ != 0 || abandoned_) return false;
    }
    return true;
}

bool LineReader::ReadLine(std::string_view& line) {
    unended_ = false;
    if (!Prepare()) return false;
    if (skipLf_) {  // a line feed right after a carriage return belongs to that line end
        skipLf_ = false;
        if (begin_ == end_ && !eof_ && !Refill() && (errno_ != 0 || abandoned_)) return false;
        if (begin_ < end_ && buffer_[begin_] == '\n') {
            ++begin_;
            ++position_;
        }
    }
    const char eol = crEnds_ ? '\r' : '\n';
    for (;;) {
        const std::size_t from = begin_ + scanned_;
        const void* lf = std::memchr(buffer_ + from, eol, end_ - from);
        if (lf) {
            const std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_);
            std::size_t len = stop - begin_;
            if (!crEnds_ && len > 0 && buffer_[stop - 1] == '\r') --len;
            if (LineTooLong(len)) return false;
            line = std::string_view(buffer_ + begin_, len);
            position_ += stop + 1 - begin_;
            begin_ = stop + 1;
            scanned_ = 0;
            skipLf_ = crEnds_;
            HandOutConsumed();
            return true;
        }
        scanned_ = end_ - begin_;
        if (eof_ || !Refill()) {
            if (abandoned_) return false;
            if (errno_ == 0 && begin_ == end_) HandOutConsumed();  // a line end or mark left at the end
            if (errno_ != 0 || begin_ == end_ || LineTooLong(end_ - begin_)) return false;
            // The last line has no line feed; a carriage return there is not a line end.
            line = std::string_view(buffer_ + begin_, end_ - begin_);
            unended_ = true;
            position_ += end_ - begin_;
            begin_ = end_;
            scanned_ = 0;
            HandOutConsumed();
            return true;
        }
    }
}

bool LineReader::ReadBlock(std::string_view& lines) {
    if (!Prepare() || crEnds_) return false;
    std::size_t stop = 0;  // end of the whole lines, as an offset into the buffer
    for (;;) {
        const std::size_t from = begin_ + scanned_;
        const void* lf = ::memrchr(buffer_ + from, '\n', end_ - from);
        if (lf) {
            stop = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_) + 1;
            break;
        }
        scanned_ = end_ - begin_;
        if (eof_ || !Refill()) {
            if (abandoned_ || errno_ != 0 || begin_ == end_) return false;
            stop = end_;  // the last line, without a line feed
            break;
        }
    }
    // A line can pass the limit only when the block is larger than the limit.
    if (capacity_ > maxLine_) {
        for (std::size_t at = begin_; at < stop;) {
            const void* lf = std::memchr(buffer_ + at, '\n', stop - at);
            const std::size_t next =
                lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_) + 1 : stop;
            std::size_t len = lf ? next - 1 - at : next - at;
            if (lf && len > 0 && buffer_[next - 2] == '\r') --len;
            if (len > maxLine_) {
                if (at == begin_) return !LineTooLong(len);
                stop = at;  // the lines before it first; the next call fails
                break;
            }
            at = next;
        }
    }
    lines = std::string_view(buffer_ + begin_, stop - begin_);
    position_ += stop - begin_;
    begin_ = stop;
    scanned_ = 0;
    return true;
}

bool LineReader::SkipTo(std::uint64_t position) {
    if (fd_ < 0 || errno_ != 0) return false;
    if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
        SetError(errno);
        return false;
    }
    begin_ = scanned_ = end_ = 0;
    eof_ = false;
    atStart_ = false;
    crEnds_ = false;
    skipLf_ = false;
    position_ = bytesRead_ = position;
    return true;
}

bool LineReader::SkipPastLineFeed() {
    if (fd_ < 0 || errno_ != 0) return false;
    for (;;) {
        const void* lf = std::memchr(buffer_ + begin_, '\n', end_ - begin_);
        if (lf) {
            const std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_) + 1;
            position_ += stop - begin_;
            begin_ = stop;
            scanned_ = 0;
            return true;
        }
        position_ += end_ - begin_;
        begin_ = end_;
        scanned_ = 0;
        if (eof_ || !Refill()) return false;
    }
}

bool ReadFirstLine(const std::string& path, std::string& line, std::string& error, std::size_t maxLength) {
    LineReader reader(std::size_t{1} << 14);
    reader.SetMaxLineLength(maxLength);
    line.clear();
    if (!reader.Open(path)) {
        error = reader.Error();
        return false;
    }
    std::string_view first;
    if (reader.ReadLine(first)) line.assign(first);
    if (reader.Failed()) {
        error = reader.Error();
        line.clear();
        return false;
    }
    return true;
}

}  // namespace vantrel
