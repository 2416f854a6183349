#include "search/SearchPool.h"

#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include "base/LineReader.h"
#include "base/Utf8Case.h"
#include "csv/DetectSeparator.h"
#include "search/BlockSearch.h"
#include "search/CriteriaText.h"
#include "search/ResultLine.h"
#include "search/RowMatcher.h"

namespace vantrel {

struct SearchPool::Job {
    SearchPiece piece;
    std::uint64_t bytes = 0;  // the piece's share of its file, as the file's size said
    std::atomic<bool> finished{false};
    std::atomic<bool> dropped{false};
    // The window's thread's copy of a job a worker is slow with: given up once that is finished.
    const Job* racing = nullptr;
};

namespace {

// Turns an idle worker waits for work before it sleeps: a few microseconds. The work comes in
// batches, and a worker spinning longer only takes the processor from the window's thread when
// the machine is busy.
constexpr int kIdleTurns = 100;

// The longest line a worker reads. A longer one (or a title line longer than this) is left to
// the window's thread, which reads it as a search without workers would: eight workers must not
// each hold a line of hundreds of megabytes at once.
constexpr std::size_t kWorkerLine = std::size_t{1} << 20;

// Waits a little while for `ready`, without sleeping: about 50 microseconds for 2000 turns.
template <typename Ready>
void SpinUntil(Ready ready, int turns = 2000) {
    for (int i = 0; i < turns && !ready(); ++i) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

// The least time the window's thread waits for a piece a worker took before it searches the
// piece itself as well.
constexpr std::chrono::microseconds kLeastPatience{100};

// What one worker keeps from piece to piece.
struct Worker {
    LineReader reader{std::size_t{1} << 16};
    RowMatcher matcher;
    CandidateFinder finder;
    const CriteriaSnapshot* criteria = nullptr;  // what the matcher was set up for
    std::shared_ptr<const CriteriaSnapshot> keep;
};

// The identity and change time of a file from its status.
void Identify(const struct stat& st, PieceFileStart& s) {
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    const auto ns = [](const timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + static_cast<std::int64_t>(t.tv_nsec);
    };
    s.changed = std::max(ns(st.st_mtim), ns(st.st_ctim));
    s.statSize = static_cast<std::int64_t>(st.st_size);
}

}  // namespace

namespace {

bool SameStatus(const struct stat& st, const PieceFileStart& start) {
    PieceFileStart now;
    Identify(st, now);
    return now.device == start.device && now.inode == start.inode &&
           now.changed == start.changed && now.statSize == start.statSize && start.statSize == start.size;
}

// Marks a piece with the file it is read from.
void Stamp(SearchPiece& r, const PieceFileStart& identity) {
    r.device = identity.device;
    r.inode = identity.inode;
    r.changed = identity.changed;
    r.statSize = identity.statSize;
}

}  // namespace

bool StillTheSameFile(const std::string& path, const PieceFileStart& start) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && SameStatus(st, start);
}

bool StillTheSameFile(int fd, const PieceFileStart& start) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && SameStatus(st, start);
}

SearchPool::SearchPool(int threads, std::size_t maxLine, std::vector<std::string> files,
                       std::vector<std::int64_t> sizes)
    : maxLine_(maxLine), files_(std::move(files)), sizes_(std::move(sizes)) {
    const int n = std::max(1, threads - 1);
    // Pieces of a megabyte: a few per thread, so that every thread finds the next one waiting.
    // Small files: many more, so that a worker is not kept waiting by the window's thread
    // handing out files one at a time.
    window_ = static_cast<std::size_t>(n + 1) * 4;
    mostAhead_ = static_cast<std::size_t>(n + 1) * 64;
    slots_.resize(static_cast<std::size_t>(n) + 1);
}

SearchPool::~SearchPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        for (auto& job : ahead_) job->dropped = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void SearchPool::Restart(std::size_t file, std::uint64_t offset, std::shared_ptr<const CriteriaSnapshot> criteria) {
    // The workers start with the first work: the settings made after construction are theirs.
    if (threads_.empty())
        for (std::size_t i = 0; i + 1 < slots_.size(); ++i) threads_.emplace_back([this, i] { Work(slots_[i]); });
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.clear();
        queued_.store(0, std::memory_order_relaxed);
    }
    for (auto& job : ahead_) job->dropped = true;
    ahead_.clear();
    aheadBytes_ = 0;
    nextFile_ = file;
    nextOffset_ = offset;
    criteria_ = std::move(criteria);
    Fill();
}

std::shared_ptr<SearchPool::Job> SearchPool::NewJob() {
    if (spare_.empty()) return std::make_shared<Job>();
    // A piece's lists keep the room they had: the workers need not ask for memory again.
    std::shared_ptr<Job> job = std::move(spare_.back());
    spare_.pop_back();
    SearchPiece& p = job->piece;
    p.ok = false;
    p.device = p.inode = 0;
    p.changed = p.statSize = -1;
    p.start = p.end = 0;
    p.ends.clear();
    p.hits.clear();
    p.hitStops.clear();
    p.text.clear();
    p.fileStart.reset();
    job->finished = false;
    job->dropped = false;
    job->racing = nullptr;
    return job;
}

// Sends out pieces until enough are ahead, once a quarter of them is used up: pieces go out in
// batches, and workers are woken once a batch rather than once a piece. On the window's thread;
// the mutex is taken only to queue them.
void SearchPool::Fill() {
    const std::size_t before = ahead_.size();
    const std::uint64_t mostBytes = window_ * pieceBytes;
    const bool low = before < window_ / 4 * 3 + 1 || (aheadBytes_ < mostBytes / 4 * 3 && before < mostAhead_ / 4 * 3);
    while (low && (ahead_.size() < window_ || (aheadBytes_ < mostBytes && ahead_.size() < mostAhead_)) &&
           nextFile_ < files_.size() && criteria_) {
        std::shared_ptr<Job> job = NewJob();
        SearchPiece& p = job->piece;
        p.file = nextFile_;
        p.path = files_[nextFile_];
        p.criteria = criteria_;
        p.requestedStart = nextOffset_;
        if (nextSizeOf_ != nextFile_) {
            // The scan's figure, else the system's. A file that has grown since is read to its end
            // by its last piece all the same.
            struct stat st {};
            if (sizes_.size() == files_.size())
                nextSize_ = sizes_[nextFile_] > 0 ? static_cast<std::uint64_t>(sizes_[nextFile_]) : 0;
            else
                nextSize_ = ::stat(p.path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
            nextSizeOf_ = nextFile_;
        }
        const std::uint64_t size = nextSize_;
        const std::uint64_t stop = (nextOffset_ / pieceBytes + 1) * pieceBytes;
        if (stop >= size) {
            p.requestedEnd = UINT64_MAX;  // the last piece reads to the end, however long the file got
            job->bytes = size > nextOffset_ ? size - nextOffset_ : 0;
            ++nextFile_;
            nextOffset_ = 0;
        } else {
            p.requestedEnd = stop;
            job->bytes = stop - nextOffset_;
            nextOffset_ = stop;
        }
        aheadBytes_ += job->bytes;
        ahead_.push_back(std::move(job));
    }
    const std::size_t added = ahead_.size() - before;
    if (added == 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.insert(queue_.end(), ahead_.end() - static_cast<std::ptrdiff_t>(added), ahead_.end());
        queued_.store(queue_.size(), std::memory_order_relaxed);
    }
    // One worker per piece: waking them all for one piece costs each a switch for nothing.
    if (added > 1) wake_.notify_all();
    else wake_.notify_one();
}

std::shared_ptr<SearchPool::Job> SearchPool::TakeQueued(const Job* only) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ || queue_.empty() || (only != nullptr && queue_.front().get() != only)) return nullptr;
    std::shared_ptr<Job> job = std::move(queue_.front());
    queue_.pop_front();
    queued_.store(queue_.size(), std::memory_order_relaxed);
    return job;
}

void SearchPool::Run(Job& job, Slot& slot) {
    if (!job.dropped) {
        // A piece that fails in any way (memory too) is left to the window's thread, which
        // meets the same trouble where a search without workers meets it.
        try {
            Search(job, slot);
        } catch (...) {
            job.piece.ok = false;
        }
    }
    job.finished.store(true);
    // The window's thread, when it sleeps, sleeps under the mutex until a job is finished; it
    // set `waiting_` before it last looked.
    if (waiting_.load()) {
        { std::lock_guard<std::mutex> lock(mutex_); }
        done_.notify_all();
    }
}

const SearchPiece* SearchPool::Next(std::size_t file) {
    // The piece handed out last is used up; no worker holds it.
    if (current_ && current_.use_count() == 1 && spare_.size() < window_) spare_.push_back(std::move(current_));
    current_.reset();
    while (!ahead_.empty() && ahead_.front()->piece.file < file) {
        ahead_.front()->dropped = true;
        aheadBytes_ -= ahead_.front()->bytes;
        ahead_.pop_front();
    }
    if (ahead_.empty() && nextFile_ < file) {
        nextFile_ = file;
        nextOffset_ = 0;
    }
    Fill();
    if (ahead_.empty() || ahead_.front()->piece.file != file) return nullptr;
    std::shared_ptr<Job> job = ahead_.front();
    const auto since = std::chrono::steady_clock::now();
    // About as long as this thread takes to search the piece itself (a gigabyte a second).
    const std::chrono::nanoseconds patience =
        std::max<std::chrono::nanoseconds>(kLeastPatience, std::chrono::nanoseconds(job->bytes));
    while (!job->finished.load(std::memory_order_acquire)) {
        // When every worker is busy or put aside, the piece needed next is searched here rather
        // than waited for. (Searching later pieces here would leave the pieces the workers
        // finish meanwhile waiting for this thread.)
        if (std::shared_ptr<Job> queued = TakeQueued(job.get())) {
            ++searchedHere_;
            Run(*queued, slots_.back());
            continue;
        }
        // Usually the piece is a moment away: waiting for it without going to sleep saves the
        // switches to and from the system, which cost more than the wait.
        SpinUntil([&] { return job->finished.load(std::memory_order_acquire); });
        if (job->finished.load(std::memory_order_acquire)) break;
        const auto waited = std::chrono::steady_clock::now() - since;
        if (waited >= patience) {
            // The worker that took it is slow with it (put aside by the system, say): it is
            // searched here as well, and the first search done is taken.
            std::shared_ptr<Job> own = NewJob();
            SearchPiece& p = own->piece;
            p.file = job->piece.file;
            p.path = job->piece.path;
            p.criteria = job->piece.criteria;
            p.requestedStart = job->piece.requestedStart;
            p.requestedEnd = job->piece.requestedEnd;
            own->bytes = job->bytes;
            own->racing = job.get();
            Run(*own, slots_.back());
            if (job->finished.load(std::memory_order_acquire)) break;
            ++searchedHere_;
            job->dropped = true;
            ahead_.front() = own;
            job = std::move(own);
            break;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        waiting_.store(true);
        done_.wait_for(lock, patience - waited, [&] { return job->finished.load(); });
        waiting_.store(false);
    }
    ahead_.pop_front();
    aheadBytes_ -= job->bytes;
    current_ = job;
    Fill();
    return &job->piece;
}

void SearchPool::Work(Slot& slot) {
    // Named, so that a profile or a process list tells the workers from the window's thread.
    pthread_setname_np(pthread_self(), "search worker");
    for (;;) {
        if (workerPause) workerPause(nullptr);
        std::shared_ptr<Job> job = TakeQueued(nullptr);
        if (!job) {
            // Nothing to do: a moment's wait without sleeping, then sleep.
            SpinUntil([&] { return queued_.load(std::memory_order_relaxed) > 0 || stopping_.load(); }, kIdleTurns);
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            queued_.store(queue_.size(), std::memory_order_relaxed);
        }
        if (workerPause) workerPause(&job->piece);
        Run(*job, slot);
    }
}

std::shared_ptr<const SearchPool::FileStart> SearchPool::KnownStart(std::size_t file, Slot& slot) {
    // Most pieces are of the file of the thread's last piece.
    if (slot.start && slot.file == file) return slot.start;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = starts_.find(file);
    return it != starts_.end() ? it->second : nullptr;
}

std::shared_ptr<const SearchPool::FileStart> SearchPool::ReadStart(std::size_t file, int custom, LineReader& reader,
                                                                   bool share, const FileStart& identity) {
    auto start = std::make_shared<FileStart>(identity);
    FileStart& s = *start;
    std::string_view title;
    if (reader.ReadLine(title)) s.title.assign(title);
    s.ok = !reader.Failed() && reader.LinesEndAtLineFeeds();
    s.dataStart = reader.Position();
    s.size = reader.FileSize();
    s.counts = CountSeparators(s.title, custom);
    s.separator = ChooseSeparator(s.counts, custom);
    if (share) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the files still ahead are kept.
        while (!starts_.empty() && starts_.begin()->first + 1 < file) starts_.erase(starts_.begin());
        starts_.emplace(file, start);
    }
    return start;
}

void SearchPool::Search(Job& job, Slot& slot) {
    thread_local Worker worker;
    Worker& w = worker;
    SearchPiece& r = job.piece;
    r.ok = false;
    LineReader& reader = w.reader;
    // No file stays open between pieces: the window's thread keeps its reader after the search.
    struct CloseAfter {
        LineReader& reader;
        ~CloseAfter() { reader.Close(); }
    } closeAfter{reader};
    reader.SetMaxLineLength(std::min(maxLine_, kWorkerLine));
    std::shared_ptr<const FileStart> start = KnownStart(r.file, slot);
    const bool fromStart = r.requestedStart == 0;
    if (start && !fromStart && !start->ok) return;
    // The file as opened, which the window's thread compares with the file it would open.
    FileStart identity;
    struct stat st {};
    if (!reader.Open(r.path) || ::fstat(reader.Descriptor(), &st) != 0) return;
    Identify(st, identity);
    Stamp(r, identity);
    if (!start || fromStart) {
        // The file's start is read with the same opening as the piece, when the piece is the
        // file's first.
        start = ReadStart(r.file, customSeparator, reader, r.requestedEnd != UINT64_MAX, identity);
        slot.start = start;
        slot.file = r.file;
        if (fromStart) r.fileStart = start;
        if (!start->ok) return;
    }
    const FileStart& fs = *start;
    if (reader.Position() != fs.dataStart || r.requestedStart > fs.dataStart) {
        if (r.requestedStart <= fs.dataStart) {
            if (!reader.SkipTo(fs.dataStart)) return;
        } else {
            // The line that holds the byte before the piece belongs to the piece before.
            if (!reader.SkipTo(r.requestedStart - 1)) return;
            if (!reader.SkipPastLineFeed() && reader.Failed()) return;
        }
    }
    r.start = reader.Position();

    const CriteriaSnapshot& c = *r.criteria;
    if (w.criteria != &c) {
        w.matcher.SetCriteria(c.lookup, c.criterialist, c.codelength, c.spacereplace);
        w.matcher.SetMatchType(c.match);
        w.criteria = &c;
        w.keep = r.criteria;
    }
    w.matcher.SetFile(fs.title, fs.separator);
    w.finder.Set(w.matcher.Candidates());
    const bool regex = c.lookup == kRegex;

    std::string_view block;
    bool last = false;
    while (!last && reader.ReadBlock(block)) {
        if (job.dropped || (job.racing != nullptr && job.racing->finished.load(std::memory_order_acquire))) return;
        const std::uint64_t blockStart = reader.Position() - block.size();
        if (blockStart >= r.requestedEnd) break;
        if (r.requestedEnd - blockStart < block.size()) {
            // Lines that start at or after the piece's end belong to the next piece.
            const std::size_t k = static_cast<std::size_t>(r.requestedEnd - blockStart);
            std::size_t cut = block.size();
            if (block[k - 1] == '\n') {
                cut = k;
            } else if (const void* lf = std::memchr(block.data() + k, '\n', block.size() - k)) {
                cut = static_cast<std::size_t>(static_cast<const char*>(lf) - block.data()) + 1;
            }
            block = block.substr(0, cut);
            last = true;
        }
        const std::uint64_t base = blockStart - r.start;
        if (base + block.size() > UINT32_MAX) return;
        const std::size_t first = r.ends.size();
        const char* const b = block.data();
        const char* const e = b + block.size();
        AppendLineEnds(b, e, base, r.ends);
        const bool valid = regex && !w.finder.Usable() && IsValidUtf8(block);
        // Where every line is tested, the zero bytes are looked for once for all of them.
        const bool noZeroBytes = !c.star && !w.finder.Usable() && std::memchr(b, 0, block.size()) == nullptr;
        // Tests line idx; returns where the next line starts.
        auto test = [&](std::size_t idx, bool proven) {
            const std::uint32_t from = idx == 0 ? 0 : r.ends[idx - 1];
            const char* le = b + (r.ends[idx] - base);
            const std::string_view line = LineBefore(b + (from - base), le);
            if (proven || (c.star ? !IsBlank(line) : w.matcher.Matches(line, valid, noZeroBytes))) {
                r.hits.push_back(static_cast<std::uint32_t>(idx));
                if (!hitsCountedOnly.load(std::memory_order_relaxed)) AppendResultFields(r.text, line, fs.separator);
                r.hitStops.push_back(static_cast<std::uint32_t>(r.text.size()));
            }
            return le;
        };
        if (!c.star && w.finder.Usable()) {
            w.finder.NewBlock();
            for (const char* p = b; p < e;) {
                const char* q = w.finder.Find(p, e);
                if (q == e) break;
                const auto at = static_cast<std::uint32_t>(base + static_cast<std::uint64_t>(q - b));
                const std::size_t idx = static_cast<std::size_t>(
                    std::upper_bound(r.ends.begin() + static_cast<std::ptrdiff_t>(first), r.ends.end(), at) -
                    r.ends.begin());
                p = test(idx, w.finder.FoundProves());
            }
        } else {
            for (std::size_t idx = first; idx < r.ends.size(); ++idx) test(idx, false);
        }
    }
    if (reader.Failed()) return;
    r.end = r.start + (r.ends.empty() ? 0 : r.ends.back());
    r.ok = true;
}

}  // namespace vantrel
