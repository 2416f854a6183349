#pragma once
// Threads that search the files of a FullText search ahead of the window's thread, so that a
// search uses every core. Files are cut into pieces of about a megabyte at line starts; each
// worker has its own reader and matcher and finds, for a piece, where each line ends and which
// lines are hits. The window's thread takes the pieces in scan order and replays them line by
// line as its own search would have run: events at the same lines, hits in the same order.
// Pieces searched under criteria that have changed since are searched again. At most a few
// pieces per worker are searched ahead, so memory stays flat however large the folder.
//
//   SearchPool pool(workers, maxLine, files);
//   pool.Restart(0, 0, criteria);
//   while (const SearchPiece* piece = pool.Next(file)) { ... }
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// What a worker found in one piece of a file.
struct SearchPiece {
    std::size_t file = 0;
    std::string path;
    std::shared_ptr<const CriteriaSnapshot> criteria;
    std::uint64_t requestedStart = 0;
    std::uint64_t requestedEnd = 0;  // lines that start before this belong to the piece
    bool ok = false;            // false: the piece could not be searched here; the caller reads it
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
    // `workers` threads (at least 1); lines longer than `maxLine` make a piece fail.
    SearchPool(int workers, std::size_t maxLine, std::vector<std::string> files);
    ~SearchPool();
    SearchPool(const SearchPool&) = delete;
    SearchPool& operator=(const SearchPool&) = delete;

    // Drops all work ahead and starts again at `offset` (a line start, or 0 for the file's start)
    // of file `file`, under `criteria`.
    void Restart(std::size_t file, std::uint64_t offset, std::shared_ptr<const CriteriaSnapshot> criteria);
    // The next piece of file `file`, once it is searched; pieces of files before it are passed
    // over. Null when the file has no more pieces. The piece stays valid until the next call.
    const SearchPiece* Next(std::size_t file);

private:
    struct Job;
    // What every worker needs to know of a file before searching a piece of it.
    struct FileStart {
        bool ok = false;            // opened, title read, lines end at line feeds
        std::string title;
        int separator = ',';
        std::uint64_t dataStart = 0;  // after the title line
    };
    // What one worker keeps of the pool's state, so that it need not take the mutex for it.
    struct Slot {
        std::size_t file = 0;
        std::shared_ptr<const FileStart> start;  // of `file`
    };
    void Fill();
    void Work(Slot& slot);
    void Search(Job& job, Slot& slot);
    // The start of `file`, as the pool knows it or read with `reader`.
    std::shared_ptr<const FileStart> StartOf(std::size_t file, int customSeparator, Slot& slot, LineReader& reader);
    std::shared_ptr<const FileStart> ReadStart(std::size_t file, int customSeparator, LineReader& reader);

    std::size_t maxLine_;
    std::vector<std::string> files_;
    std::size_t window_;  // pieces searched ahead at most
    std::vector<Slot> slots_;  // one per worker
    std::vector<std::thread> threads_;

    std::mutex mutex_;
    std::condition_variable wake_;  // workers: a job or the end
    std::condition_variable done_;  // the window's thread: a job finished
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> queued_{0};  // queue_.size(), for workers waiting without the mutex
    std::deque<std::shared_ptr<Job>> queue_;   // not yet taken by a worker
    std::deque<std::shared_ptr<Job>> ahead_;   // every job not yet handed out, in order
    std::shared_ptr<Job> current_;             // the job last handed out
    std::vector<std::shared_ptr<Job>> spare_;  // used up, to be sent out again
    std::map<std::size_t, std::shared_ptr<const FileStart>> starts_;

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
};

}  // namespace vantrel
