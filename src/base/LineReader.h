#pragma once
// Buffered reading of a file line by line, the way every CSV reader of the program reads.
//
//   LineReader reader;
//   if (!reader.Open(path)) { report(reader.Error()); return; }
//   std::string_view line;
//   while (reader.ReadLine(line)) { ... reader.Position() / reader.FileSize() for progress ... }
//   if (reader.Failed()) report(reader.Error());
//
// A line is the bytes up to a line feed, without it and without one carriage return right before
// it; in a file whose first 64 KiB hold no line feed and a carriage return outside double quotes,
// a line ends at a carriage return instead (and a line feed right after one is part of that end).
// Zero bytes stay in the line; a last line without a line feed is returned too (an empty file
// has no lines). A UTF-8 byte order mark at the start of the file is not part of the first line
// (spreadsheets put one before the titles, where it would stick to the first title). Lines may be
// of any length. The view handed out points into the reader's block
// and stays valid until the next ReadLine/Open/Close; nothing is allocated per line.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vantrel {

class LineReader {
public:
    // Large blocks keep the number of read calls low; a line longer than a block grows it.
    static constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 18;

    explicit LineReader(std::size_t blockSize = kDefaultBlockSize);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Opens a regular file for reading (closing any file open before). False when it cannot be
    // opened or is no regular file (see OpenRegularFile); Error() then holds the reason.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // The open file's descriptor (-1 when none), to ask the system about the file read.
    int Descriptor() const { return fd_; }

    // The longest line handed out; a longer one fails the reader with EFBIG instead of growing
    // the block without bound (a file of zero bytes without a line feed, say). No limit unless set.
    void SetMaxLineLength(std::size_t bytes) { maxLine_ = bytes; }

    // Called with the file's bytes as the lines returned take them, in order, line ends and byte
    // order mark included; over a file read to its end that is every byte of it. A digest made
    // here describes exactly the lines read, however the file changes meanwhile.
    void SetConsumedHook(std::function<void(std::string_view)> hook) { consumed_ = std::move(hook); }
    // Called after every block read from the file, with the bytes read so far: a line of
    // gigabytes takes many blocks, and the caller may have a window to keep answering.
    void SetBlockHook(std::function<void(std::uint64_t)> hook) { block_ = std::move(hook); }
    // From the block hook: the rest of the file is not read. The line being read is dropped
    // unfinished, and ReadLine returns false from now on as at the end of the file (Failed() stays
    // false) until the next Open. A cancelled search leaves a line of gigabytes this way.
    void Abandon() { abandoned_ = true; }
    bool Abandoned() const { return abandoned_; }
    // Bytes read but not yet handed out: the start of a line still without its end.
    std::size_t UnfinishedBytes() const { return end_ - begin_; }

    // The next line. False at the end of the file, or when reading failed (Failed() tells).
    bool ReadLine(std::string_view& line);
    // The line ReadLine gave last had no line end: it ran to the end of the file.
    bool LineRanToEndOfFile() const { return unended_; }

    // Every whole line the block holds (at least one; the block grows for a longer one), as one
    // view: each line with its line feed, the last line of the file also without one. Lines are
    // the same as ReadLine gives after removing a carriage return before each line feed, and a
    // line longer than the limit fails the reader at the same place. Only for files whose lines
    // end at line feeds (LinesEndAtLineFeeds after the first ReadLine); it may be mixed with
    // ReadLine. Searching a block at once saves the cost of handing out every line alone.
    bool ReadBlock(std::string_view& lines);
    // Goes on reading at `position`, the start of a line of a file whose lines end at line
    // feeds: the reader then holds what it held after reading the lines before it (no byte order
    // mark is looked for, and Position() is `position`). False when the file cannot seek.
    bool SkipTo(std::uint64_t position);
    // Passes over the bytes up to and including the next line feed without keeping them, however
    // far away it is. False at the end of the file (Failed() tells a failure).
    bool SkipPastLineFeed();
    // False for a file whose lines end at carriage returns; known after the first ReadLine.
    bool LinesEndAtLineFeeds() const { return !crEnds_; }

    // Bytes of the file taken by the lines returned so far, line ends included.
    std::uint64_t Position() const { return position_; }
    // Bytes read from the file so far (runs ahead of Position by up to a block).
    std::uint64_t BytesRead() const { return bytesRead_; }
    // Size of the file when it was opened; -1 when the system could not tell.
    std::int64_t FileSize() const { return fileSize_; }

    bool Failed() const { return errno_ != 0; }
    int ErrorNumber() const { return errno_; }
    const std::string& Error() const { return error_; }

private:
    bool Refill();
    void SkipByteOrderMark();
    void ChooseLineEnd();
    bool LineTooLong(std::size_t length);
    bool Prepare();
    void SetError(int err);
    void HandOutConsumed();

    int fd_ = -1;
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;    // first byte not yet handed out
    std::size_t scanned_ = 0;  // bytes from begin_ on already known to hold no line feed
    std::size_t end_ = 0;      // end of the bytes read into the buffer
    bool eof_ = false;
    bool atStart_ = false;  // nothing handed out yet: a byte order mark may still be there
    bool crEnds_ = false;   // lines end at carriage returns (no line feed where one was due)
    bool skipLf_ = false;   // the last line ended at a carriage return
    bool unended_ = false;  // the line ReadLine gave last ended with the file
    bool abandoned_ = false;
    std::uint64_t position_ = 0;
    std::uint64_t bytesRead_ = 0;
    std::int64_t fileSize_ = -1;
    std::size_t maxLine_ = SIZE_MAX;
    std::size_t handedOut_ = 0;  // bytes before it were given to the consumed hook
    std::function<void(std::string_view)> consumed_;
    std::function<void(std::uint64_t)> block_;
    int errno_ = 0;
    std::string error_;
};

// The longest title line read by default: the longest text an index table stores, so no title
// line that the index takes is refused, while a file of zero bytes without a line feed cannot
// take memory of its own size.
inline constexpr std::size_t kMaxFirstLine = 1000000000;

// The first line of a file as LineReader gives it; an empty file gives an empty line.
// False when the file cannot be opened or read, or its first line is longer than `maxLength`;
// `error` then holds the reason.
bool ReadFirstLine(const std::string& path, std::string& line, std::string& error,
                   std::size_t maxLength = kMaxFirstLine);

}  // namespace vantrel
