#pragma once
// Threads that search the files of a FullText search ahead of the window's thread, so that a
// search uses every core. Files are cut into pieces of about a megabyte at line starts (a smaller
// file is one piece); each thread has its own reader and matcher and finds, for a piece, where
// each line ends and which lines are hits, and for a file's first piece also what the file's
// start holds (its title line and separator), so that the window's thread need not open a file
// of one piece (a longer file it opens too, to read on in it where a piece cannot be used).
// The window's thread takes the pieces in scan order and replays them line by line as its own
// search would have run: events at the same lines, hits in the same order. When no worker has
// taken the piece it needs next yet (all of them busy, or put aside by the system), it searches
// that piece itself rather than wait; and when the worker that took it is slow with it, it
// searches it as well and takes the first search done. Pieces searched under criteria
// that have changed since are searched again. Only so many pieces (and bytes) are searched
// ahead, so memory stays flat however large the folder.
//
//   SearchPool pool(threads, maxLine, files);
//   pool.Restart(0, 0, criteria);
//   while (const SearchPiece* piece = pool.Next(file)) { ... }
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "csv/DetectSeparator.h"

namespace vantrel {

class LineReader;

// The criteria of a search at one moment, as the matchers need them.
struct CriteriaSnapshot {
    std::uint64_t version = 0;
    int lookup = 0;
    int match = 0;
    int codelength = 9;
    int spacereplace = 0;
    bool star = false;  // "*": every non-blank line is a hit
    std::vector<std::string> criterialist;
};

// What the start of a file holds, as the window's thread reads it when it opens the file.
struct PieceFileStart {
    bool ok = false;               // opened, title read, lines end at line feeds
    std::string title;             // the title line
    SeparatorCounts counts;        // of the title line
    int separator = ',';           // chosen from them
    std::uint64_t dataStart = 0;   // after the title line
    std::int64_t size = -1;        // the file's size when opened
    // Which file it was and when it last changed, from the opened file.
    std::uint64_t device = 0, inode = 0;
    std::int64_t changed = -1;      // nanoseconds: the later of its data's and its status's change
    std::int64_t statSize = -1;
};

// Whether `path` names, now, the file `start` was read from, unchanged since: else what the
// workers found in it is not what the window's thread would find.
bool StillTheSameFile(const std::string& path, const PieceFileStart& start);
// The same for the file open at `fd`.
bool StillTheSameFile(int fd, const PieceFileStart& start);

// What a worker found in one piece of a file.
struct SearchPiece {
    std::size_t file = 0;
    std::string path;
    std::shared_ptr<const CriteriaSnapshot> criteria;
    std::uint64_t requestedStart = 0;
    std::uint64_t requestedEnd = 0;  // lines that start before this belong to the piece
    // For a piece from the file's start: the start as the searching thread read it.
    std::shared_ptr<const PieceFileStart> fileStart;
    bool ok = false;            // false: the piece could not be searched here; the caller reads it
    // Which file the piece was read from and when it last changed (as in PieceFileStart): a
    // piece of another file, or of the file changed since its start was read, is not used.
    std::uint64_t device = 0, inode = 0;
    std::int64_t changed = -1, statSize = -1;
    std::uint64_t start = 0;    // where its first line starts in the file
    std::uint64_t end = 0;      // after its last line
    std::vector<std::uint32_t> ends;      // after each line, from `start`
    std::vector<std::uint32_t> hits;      // the lines that are hits, ascending
    std::vector<std::uint32_t> hitStops;  // where each hit's text ends in `text`
    // The hits' fields as a result line ends (ResultLine.h), one after the other; nothing for
    // hits searched after the window's thread said it keeps no more lines.
    std::string text;
};

class SearchPool {
public:
    // `threads` threads search, the window's among them: `threads` - 1 workers (at least 1).
    // Lines longer than `maxLine` make a piece fail. `sizes`: the files' sizes as a scan found
    // them, one per file, or empty to ask the system.
    SearchPool(int threads, std::size_t maxLine, std::vector<std::string> files, std::vector<std::int64_t> sizes = {});
    ~SearchPool();
    SearchPool(const SearchPool&) = delete;
    SearchPool& operator=(const SearchPool&) = delete;

    // Drops all work ahead and starts again at `offset` (a line start, or 0 for the file's start)
    // of file `file`, under `criteria`. The first call starts the workers: the settings below
    // are made before it.
    void Restart(std::size_t file, std::uint64_t offset, std::shared_ptr<const CriteriaSnapshot> criteria);
    // The next piece of file `file`, once it is searched; pieces of files before it are passed
    // over. Null when the file has no more pieces. The piece stays valid until the next call.
    const SearchPiece* Next(std::size_t file);

    // Pieces the window's thread searched itself, so far.
    std::size_t SearchedHere() const { return searchedHere_; }

private:
    struct Job;
    using FileStart = PieceFileStart;
    // What one worker keeps of the pool's state, so that it need not take the mutex for it.
    struct Slot {
        std::size_t file = 0;
        std::shared_ptr<const FileStart> start;  // of `file`
    };
    void Fill();
    // A job to send out: a spare one made empty, or a new one.
    std::shared_ptr<Job> NewJob();
    void Work(Slot& slot);
    // Searches a job taken from the queue and marks it finished.
    void Run(Job& job, Slot& slot);
    void Search(Job& job, Slot& slot);
    // The start of `file` as the pool knows it, or null.
    std::shared_ptr<const FileStart> KnownStart(std::size_t file, Slot& slot);
    // Reads the start of the file open in `reader` (at its first byte); `share`: other threads
    // will search pieces of it; `identity`: the file's, taken before it was opened.
    std::shared_ptr<const FileStart> ReadStart(std::size_t file, int customSeparator, LineReader& reader,
                                               bool share, const FileStart& identity);
    // The first job of the queue, taken off it; null when there is none, or when it is not
    // `only` (unless that is null).
    std::shared_ptr<Job> TakeQueued(const Job* only);

    std::size_t maxLine_;
    std::vector<std::string> files_;
    std::vector<std::int64_t> sizes_;
    std::size_t window_;       // pieces searched ahead, however small ...
    std::size_t mostAhead_;    // ... and at most, however small
    std::uint64_t aheadBytes_ = 0;  // the bytes of the pieces in ahead_, as their files' sizes say
    std::vector<Slot> slots_;  // one per worker, and the window's thread's last
    std::vector<std::thread> threads_;
    std::size_t searchedHere_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;  // workers: a job or the end
    std::condition_variable done_;  // the window's thread: a job finished
    std::atomic<bool> stopping_{false};
    std::atomic<bool> waiting_{false};    // the window's thread sleeps until a job is finished
    std::atomic<std::size_t> queued_{0};  // queue_.size(), for workers waiting without the mutex
    std::deque<std::shared_ptr<Job>> queue_;   // not yet taken by a thread; under the mutex
    std::map<std::size_t, std::shared_ptr<const FileStart>> starts_;  // under the mutex

    // The window's thread's alone.
    std::deque<std::shared_ptr<Job>> ahead_;   // every job not yet handed out, in order
    std::shared_ptr<Job> current_;             // the job last handed out
    std::vector<std::shared_ptr<Job>> spare_;  // used up, to be sent out again

    // The next piece to send out.
    std::size_t nextFile_ = 0;
    std::uint64_t nextOffset_ = 0;
    std::size_t nextSizeOf_ = SIZE_MAX;  // the file whose size nextSize_ holds
    std::uint64_t nextSize_ = 0;
    std::shared_ptr<const CriteriaSnapshot> criteria_;

public:
    // The custom separator setting: the file's separator is chosen as the window's thread does.
    int customSeparator = 0;
    // Bytes per piece.
    std::uint64_t pieceBytes = std::uint64_t{1} << 20;
    // Set by the window's thread once it keeps no more result lines (the most results are
    // reached): the workers then only mark the hits, which are still counted.
    std::atomic<bool> hitsCountedOnly{false};
    // For tests: called by each worker (not the window's thread) before it looks for a piece
    // (with null), and after it took one, before searching it.
    std::function<void(const SearchPiece* piece)> workerPause;
};

}  // namespace vantrel
