#include "search/SearchPool.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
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
    std::atomic<bool> finished{false};  // set under the pool's mutex
    std::atomic<bool> dropped{false};
};

namespace {

// The longest line a worker reads. A longer one (or a title line longer than this) is left to
// the window's thread, which reads it as a search without workers would: eight workers must not
// each hold a line of hundreds of megabytes at once.
constexpr std::size_t kWorkerLine = std::size_t{1} << 20;

// Waits a little while for `ready`, without sleeping: about 50 microseconds.
template <typename Ready>
void SpinUntil(Ready ready) {
    for (int i = 0; i < 2000 && !ready(); ++i) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

// What one worker keeps from piece to piece.
struct Worker {
    LineReader reader{std::size_t{1} << 16};
    RowMatcher matcher;
    CandidateFinder finder;
    const CriteriaSnapshot* criteria = nullptr;  // what the matcher was set up for
    std::shared_ptr<const CriteriaSnapshot> keep;
};

}  // namespace

SearchPool::SearchPool(int workers, std::size_t maxLine, std::vector<std::string> files)
    : maxLine_(maxLine), files_(std::move(files)) {
    const int n = std::max(1, workers);
    window_ = static_cast<std::size_t>(n) * 3;
    slots_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) threads_.emplace_back([this, i] { Work(slots_[static_cast<std::size_t>(i)]); });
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
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& job : ahead_) job->dropped = true;
    queue_.clear();
    queued_.store(0, std::memory_order_relaxed);
    ahead_.clear();
    nextFile_ = file;
    nextOffset_ = offset;
    criteria_ = std::move(criteria);
    Fill();
}

// Sends out pieces until the window is full; the mutex is held.
void SearchPool::Fill() {
    int added = 0;
    while (ahead_.size() < window_ && nextFile_ < files_.size() && criteria_) {
        std::shared_ptr<Job> job;
        if (spare_.empty()) {
            job = std::make_shared<Job>();
        } else {
            // A piece's lists keep the room they had: the workers need not ask for memory again.
            job = std::move(spare_.back());
            spare_.pop_back();
            SearchPiece& p = job->piece;
            p.ok = false;
            p.start = p.end = 0;
            p.ends.clear();
            p.hits.clear();
            p.hitStops.clear();
            p.text.clear();
            job->finished = false;
            job->dropped = false;
        }
        SearchPiece& p = job->piece;
        p.file = nextFile_;
        p.path = files_[nextFile_];
        p.criteria = criteria_;
        p.requestedStart = nextOffset_;
        if (nextSizeOf_ != nextFile_) {
            // Once per file: the system call is made with the mutex held.
            struct stat st {};
            nextSize_ = ::stat(p.path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
            nextSizeOf_ = nextFile_;
        }
        const std::uint64_t size = nextSize_;
        const std::uint64_t stop = (nextOffset_ / pieceBytes + 1) * pieceBytes;
        if (stop >= size) {
            p.requestedEnd = UINT64_MAX;  // the last piece reads to the end, however long the file got
            ++nextFile_;
            nextOffset_ = 0;
        } else {
            p.requestedEnd = stop;
            nextOffset_ = stop;
        }
        ahead_.push_back(job);
        queue_.push_back(job);
        ++added;
    }
    queued_.store(queue_.size(), std::memory_order_relaxed);
    // One worker per piece: waking them all for one piece costs each a switch for nothing.
    if (added > 1) wake_.notify_all();
    else if (added == 1) wake_.notify_one();
}

const SearchPiece* SearchPool::Next(std::size_t file) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The piece handed out last is used up; no worker holds it.
    if (current_ && current_.use_count() == 1 && spare_.size() < window_) spare_.push_back(std::move(current_));
    current_.reset();
    while (!ahead_.empty() && ahead_.front()->piece.file < file) {
        ahead_.front()->dropped = true;
        ahead_.pop_front();
    }
    if (ahead_.empty() && nextFile_ < file) {
        nextFile_ = file;
        nextOffset_ = 0;
    }
    Fill();
    if (ahead_.empty() || ahead_.front()->piece.file != file) return nullptr;
    std::shared_ptr<Job> job = ahead_.front();
    if (!job->finished) {
        // Usually the piece is a moment away: waiting for it without going to sleep saves the
        // switches to and from the system, which cost more than the wait.
        lock.unlock();
        SpinUntil([&] { return job->finished.load(std::memory_order_acquire); });
        lock.lock();
    }
    done_.wait(lock, [&] { return job->finished.load(); });
    ahead_.pop_front();
    current_ = job;
    Fill();
    return &job->piece;
}

void SearchPool::Work(Slot& slot) {
    std::shared_ptr<Job> job;
    auto take = [&] {
        job = queue_.front();
        queue_.pop_front();
        queued_.store(queue_.size(), std::memory_order_relaxed);
    };
    for (;;) {
        bool finished = false;
        {
            // The piece done and the next one taken under one lock.
            std::lock_guard<std::mutex> lock(mutex_);
            if (job) {
                job->finished = true;
                job.reset();
                finished = true;
            }
            if (!stopping_ && !queue_.empty()) take();
        }
        if (finished) done_.notify_all();
        if (!job) {
            // Nothing to do: a moment's wait without sleeping, then sleep.
            SpinUntil([&] { return queued_.load(std::memory_order_relaxed) > 0 || stopping_.load(); });
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            take();
        }
        if (!job->dropped) {
            // A piece that fails in any way (memory too) is left to the window's thread, which
            // meets the same trouble where a search without workers meets it.
            try {
                Search(*job, slot);
            } catch (...) {
                job->piece.ok = false;
            }
        }
    }
}

std::shared_ptr<const SearchPool::FileStart> SearchPool::StartOf(std::size_t file, int custom, Slot& slot,
                                                                 LineReader& reader) {
    // Most pieces are of the file of the worker's last piece.
    if (slot.start && slot.file == file) return slot.start;
    std::shared_ptr<const FileStart> start;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = starts_.find(file);
        if (it != starts_.end()) start = it->second;
    }
    slot.start = start ? start : ReadStart(file, custom, reader);
    slot.file = file;
    return slot.start;
}

std::shared_ptr<const SearchPool::FileStart> SearchPool::ReadStart(std::size_t file, int custom, LineReader& reader) {
    auto start = std::make_shared<FileStart>();
    FileStart& s = *start;
    reader.SetMaxLineLength(std::min(maxLine_, kWorkerLine));
    std::string_view title;
    if (reader.Open(files_[file])) {
        if (reader.ReadLine(title)) s.title.assign(title);
        s.ok = !reader.Failed() && reader.LinesEndAtLineFeeds();
        s.dataStart = reader.Position();
        s.separator = ChooseSeparator(CountSeparators(s.title, custom), custom);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the files still ahead are kept.
    while (!starts_.empty() && starts_.begin()->first + 1 < file) starts_.erase(starts_.begin());
    starts_.emplace(file, start);
    return start;
}

void SearchPool::Search(Job& job, Slot& slot) {
    thread_local Worker worker;
    Worker& w = worker;
    SearchPiece& r = job.piece;
    r.ok = false;
    const std::shared_ptr<const FileStart> start = StartOf(r.file, customSeparator, slot, w.reader);
    const FileStart& fs = *start;
    if (!fs.ok) return;
    LineReader& reader = w.reader;
    if (!reader.Open(r.path)) return;
    reader.SetMaxLineLength(std::min(maxLine_, kWorkerLine));
    if (r.requestedStart <= fs.dataStart) {
        if (!reader.SkipTo(fs.dataStart)) return;
    } else {
        // The line that holds the byte before the piece belongs to the piece before.
        if (!reader.SkipTo(r.requestedStart - 1)) return;
        if (!reader.SkipPastLineFeed() && reader.Failed()) return;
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
        if (job.dropped) return;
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
