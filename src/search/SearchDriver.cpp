#include "search/SearchDriver.h"

#include "base/Path.h"
#include "base/QtfEscape.h"
#include "base/Utf8Case.h"
#include "base/Trim.h"
#include "base/UsableCpus.h"
#include "csv/ScanFolders.h"
#include "search/BlockSearch.h"
#include "search/CriteriaText.h"
#include "search/ResultLine.h"
#include "search/SearchReport.h"

#include <algorithm>
#include <cstring>

namespace vantrel {

namespace {

constexpr const char* kCommaReminder =
    " Reminder & [* Commas are not used to separate criteria. ] &Use '//' (double forward slash).";

// Lines between two processings of events: enough to keep the per-line cost out of sight,
// few enough that CANCEL and repainting answer within a fraction of a second.
constexpr int kLinesPerEvents = 1000;
// Bytes read between two processings of events inside a long line: a file of hundreds of
// megabytes of separators without a line feed is one line.
constexpr std::uint64_t kBytesPerEvents = std::uint64_t{8} << 20;

// The search reads blocks small enough to stay in the processor's cache between the read and
// the passes over them.
constexpr std::size_t kSearchBlock = std::size_t{1} << 16;

// The progress bars, their labels and the reminders go when a search ends or is cancelled.
void HideSearchProgress(Host& host) {
    ShowProgressControls(host, false);
    host.Show(Control::reminderpanel, false);
}

}  // namespace

SearchDriver::SearchDriver(SearchHost& host) : host_(host) {}

void SearchDriver::CancelSearch() {
    if (!running_) return;
    cancelled_ = true;
    HideSearchProgress(host_);
    // Enabled, but it stays hidden until the search has ended.
    host_.Enable(Control::searchbutton, true);
    host_.Enable(Control::menu, true);
}

void SearchDriver::RestoreControls() {
    host_.Enable(Control::menu, true);
    host_.Show(Control::searchbutton, true);
    host_.Show(Control::stopbutton, false);
    host_.ResumeGridUpdates();
    HideSearchProgress(host_);
}

void SearchDriver::Run() {
    if (running_) return;
    running_ = true;
    struct Leave {
        bool& running;
        ~Leave() { running = false; }
    } leave{running_};
    ++searchnumber_;

    host_.ResetResultGrid();
    host_.Enable(Control::menu, false);
    if (index_ != nullptr && host_.SearchType() == kIndex) index_->BeforeSearch(*this);

    cancelled_ = false;
    host_.ResetResultGrid();
    scan_.depthfound = 1;
    scan_.limithit = false;
    recordssearched_ = 0;
    limithit_ = false;
    host_.SuspendGridUpdates();
    starttime_ = host_.MonotonicMilliseconds();

    const std::string folder = ToForwardSlashes(host_.SearchFolderText());
    if (!IsFolder(folder)) {
        host_.Messages().Information("Choose a search folder");
        host_.ResumeGridUpdates();
        host_.Enable(Control::menu, true);
        return;
    }
    const std::string text = host_.CriteriaText();
    if (IsBlank(text)) {
        host_.Messages().Information("Enter search criteria");
        host_.ResumeGridUpdates();
        host_.Enable(Control::menu, true);
        return;
    }
    lookup_ = host_.LookupType();
    settings_ = host_.Settings();
    if (host_.RemindersOn() && NeedsCommaReminder(TrimView(text)))
        host_.Messages().Information(kCommaReminder);

    runonce_ = false;
    eventcounter_ = 0;
    criteriaKnown_ = false;
    RefreshCriteria();
    WarnAboutPatterns();

    host_.Show(Control::reminderpanel, false);
    host_.Show(Control::searchbutton, false);
    host_.Enable(Control::menu, false);
    host_.SetStatus("Searching");
    ShowProgressControls(host_, true);

    resultlines_.clear();
    ScanFolders(folder, ScanLimits{settings_.maxdepth, settings_.maxfiles, settings_.maxfolders}, scan_,
                [this](const std::string& status) { host_.SetStatus(status); });
    limithit_ = limithit_ || scan_.limithit;
    resultcount_ = 0;
    const std::size_t n = scan_.csvfiles.size();
    if (index_ != nullptr && host_.SearchType() == kIndex) index_->CheckFileCount(*this, n);

    host_.Show(Control::stopbutton, true);
    RunFiles(n);
}

void SearchDriver::RunFiles(std::size_t n) {
    LineReader reader(kSearchBlock);
    const std::size_t maxLine = settings_.maxline > 0 ? settings_.maxline : kMaxFirstLine;
    reader.SetMaxLineLength(maxLine);
    // The window answers inside a line of any length, and CANCEL leaves the line unfinished. Only
    // a long unfinished line brings these events: between short lines the events come every 1000
    // lines as ever, and the workers' replay makes the same calls as one thread.
    std::uint64_t eventBytes = 0;
    reader.SetBlockHook([this, &reader, &eventBytes](std::uint64_t bytesRead) {
        if (reader.UnfinishedBytes() < kBytesPerEvents) {
            eventBytes = bytesRead;
            return;
        }
        if (bytesRead - eventBytes < kBytesPerEvents) return;
        eventBytes = bytesRead;
        ProcessEvents();
        if (cancelled_) reader.Abandon();
    });
    // Workers search the files ahead when the files are read line by line; they stop, and their
    // work ahead goes, when the search ends in any way.
    const int workers = workers_ > 0 ? workers_ : UsableCpus();
    // The per-file choice below, as it stands when the search starts ("Soundex" under "Index"
    // reads no file, so no worker reads ahead for it).
    const bool byLinesAtStart = index_ == nullptr || host_.SearchType() == kFullText || lookup_ == kMetaphone ||
                                lookup_ == kRegex;
    piecesSearchedHere_ = 0;
    struct PoolEnd {
        std::unique_ptr<SearchPool>& pool;
        std::size_t& searchedHere;
        ~PoolEnd() {
            if (pool) searchedHere = pool->SearchedHere();
            pool.reset();
        }
    } poolEnd{pool_, piecesSearchedHere_};
    if (workers > 1 && byLinesAtStart && n > 0) {
        pool_ = std::make_unique<SearchPool>(workers, maxLine, scan_.csvfiles, scan_.csvsizes);
        pool_->customSeparator = settings_.customseparator;
        pool_->pieceBytes = pieceBytes_ > 0 ? pieceBytes_ : 1;
        pool_->workerPause = workerPause_;
        pool_->Restart(0, 0, Snapshot());
    }
    // A file found changed since the workers read it; its pieces are not used.
    std::size_t changedFile = SIZE_MAX;
    // The list is re-checked on every turn: nothing may shorten it while the search runs, but
    // a shorter list must end the loop, not be read past.
    for (std::size_t i = 0; i < n && i < scan_.csvfiles.size(); ++i) {
        ProcessEvents();
        currentfile_ = scan_.csvfiles[i];
        // The scan lists only "*.csv" names, but the list is the search's input and a path that
        // is not one is passed over rather than read.
        if (!IsCsvName(currentfile_)) continue;

        resultlines_.clear();
        host_.SetProgress(Control::prgress2, static_cast<std::int64_t>(i), static_cast<std::int64_t>(n));
        host_.SetLabel(Control::prgress_label2, "Files remaining: " + Decimal(static_cast<std::int64_t>(n - i)));
        host_.SetLabel(Control::prgress_label, "Searching:" + std::string(FileTitle(currentfile_)));
        host_.SetProgress(Control::prgress, 0, 0);

        // "Soundex" under "Index" goes to the index side on purpose: that side answers it with
        // "Soundex index searches are not available" and no rows, rather than reading the file.
        // The summary in EndSearch counts it with the line lookups all the same.
        const bool byLines = index_ == nullptr || host_.SearchType() == kFullText || lookup_ == kMetaphone ||
                             lookup_ == kRegex;
        // With workers, the file's first piece tells what its start holds: the file is opened
        // here only when a piece cannot be used.
        const SearchPiece* first = pool_ && byLines ? pool_->Next(i) : nullptr;
        const PieceFileStart* known = nullptr;
        bool same = true;
        if (first && first->path == currentfile_ && first->fileStart) {
            if (first->ok && first->requestedEnd != UINT64_MAX) {
                // More pieces follow: the file is opened here as well, so that whatever of it
                // is read here (where a later piece cannot be used) is the file the pieces were
                // read from, even once another has taken its name.
                same = reader.Open(currentfile_) && StillTheSameFile(reader.Descriptor(), *first->fileStart);
                std::string_view title;
                if (same) same = reader.ReadLine(title) && reader.Position() == first->fileStart->dataStart;
                if (!same) reader.Close();
            } else {
                same = StillTheSameFile(currentfile_, *first->fileStart);
            }
        }
        if (!same) {
            // Changed since a worker read it (while events were processed, say): what the
            // workers found in it goes, and it is searched here as it is now.
            first = nullptr;
            changedFile = i;
        } else if (first && first->ok && first->fileStart && first->path == currentfile_) {
            known = first->fileStart.get();
        }
        eventBytes = 0;
        if (known) {
            titleline_ = known->title;
            separatorcounts_ = known->counts;
        } else {
            // The scan already turned the folder's backslashes into "/"; one left in a path is
            // part of a file's name (a legal character here), and turning it would open another
            // file.
            if (!reader.Open(currentfile_)) {
                WarnUnableToOpen();
                continue;
            }
            std::string_view title;
            titleline_.clear();
            if (reader.ReadLine(title)) titleline_.assign(title);
            separatorcounts_ = CountSeparators(titleline_, settings_.customseparator);
        }
        separatorchar_ = ChooseSeparator(separatorcounts_, settings_.customseparator);
        host_.SetStatus(FoundStatusText(resultcount_));

        bool cancelSeen = false;
        FileOutcome outcome;
        if (byLines) {
            outcome = SearchFileLines(reader, i, cancelSeen, known, first, changedFile == i);
        } else {
            outcome = index_->SearchFile(*this);
        }
        if (reader.IsOpen() && reader.Failed())
            host_.Messages().Warning("Unable to read [* " + QtfEscape(currentfile_) + "] &" +
                                     QtfEscape(reader.Error()));
        reader.Close();

        switch (outcome) {
            case FileOutcome::done:
                FillGrid();
                if (runonce_ || cancelSeen) {
                    host_.Enable(Control::menu, true);
                    EndSearch();
                    return;
                }
                break;
            case FileOutcome::skipped:
                break;
            case FileOutcome::ended:
                EndSearch();
                return;
            case FileOutcome::stopped:
                return;
        }
    }
    EndSearch();
}

void SearchDriver::WarnUnableToOpen() { host_.Messages().Warning("Unable to open [* " + QtfEscape(currentfile_)); }

bool SearchDriver::OpenHere(LineReader& reader) {
    if (reader.IsOpen()) return true;
    if (!reader.Open(currentfile_)) {
        WarnUnableToOpen();
        return false;
    }
    std::string_view title;
    reader.ReadLine(title);
    return !reader.Failed();
}

FileOutcome SearchDriver::SearchFileLines(LineReader& reader, std::size_t file, bool& cancelSeen,
                                          const PieceFileStart* known, const SearchPiece* first, bool changed) {
    cancelSeen = false;
    FileLines f;
    const std::int64_t size = known ? known->size : reader.FileSize();
    f.size = size > 0 ? size : 0;
    f.titleBytes = static_cast<std::int64_t>(known ? known->dataStart : reader.Position());
    f.position = f.titleBytes;
    // The file's lines replayed from the workers' pieces need no matcher here.
    matcherFile_ = false;
    std::string_view line;
    if (!known && !reader.LinesEndAtLineFeeds()) {
        PrepareMatcher();
        while (reader.ReadLine(line))
            if (!TestLine(f, line, static_cast<std::int64_t>(reader.Position()))) break;
        f.position = static_cast<std::int64_t>(reader.Position());
    } else if (pool_ && !changed) {
        ReplayPieces(reader, f, file, first);
    } else {
        SearchBlocks(reader, f);
    }
    cancelSeen = f.cancelSeen;
    // A block after a long line can hold megabytes of short lines; their ends are not kept
    // for the rest of the search, nor after it.
    if (ends_.capacity() > kSearchBlock) std::vector<std::uint32_t>().swap(ends_);
    if (reader.Abandoned() && !cancelSeen) {
        host_.Enable(Control::menu, true);
        cancelSeen = true;
    }
    host_.SetProgress(Control::prgress, f.position - f.titleBytes, f.size);
    return FileOutcome::done;
}

void SearchDriver::PrepareMatcher() {
    if (matcherFile_) return;
    matcher_.SetFile(titleline_, separatorchar_);
    finder_.Set(matcher_.Candidates());
    matcherFile_ = true;
}

// The lines of the file a block at a time. Lines that hold none of the texts every hit must hold
// are counted without being handed out one by one; every other line, and every line at which
// events are processed, goes through TestLine as the line loop above would take it.
void SearchDriver::SearchBlocks(LineReader& reader, FileLines& f) {
    PrepareMatcher();
    const bool regex = lookup_ == kRegex;
    std::string_view block;
    while (reader.ReadBlock(block)) {
        const char* p = block.data();
        const char* const end = p + block.size();
        const std::int64_t endPosition = static_cast<std::int64_t>(reader.Position());
        // Lines split from valid UTF-8 at line feeds are valid UTF-8 themselves; a pattern that
        // searches whole blocks sends only its few candidate lines to be checked alone.
        f.validUtf8 = regex && !finder_.Usable() && IsValidUtf8(block);
        finder_.NewBlock();
        f.noZeroBytes = false;
        if (star_ || !finder_.Usable()) {
            // Every line is tested: the line ends and the zero bytes are looked for in the block
            // at once rather than line by line.
            f.noZeroBytes = std::memchr(p, 0, block.size()) == nullptr;
            ends_.clear();
            AppendLineEnds(p, end, 0, ends_);
            const char* from = p;
            for (const std::uint32_t stop : ends_) {
                const char* next = block.data() + stop;
                if (!TestLine(f, LineBefore(from, next), endPosition - (end - next))) return;
                from = next;
                // After events the criteria may have candidates again: the rest of the block
                // goes the other way.
                if (!star_ && finder_.Usable()) break;
            }
            if (from == end) continue;
            p = from;
        }
        while (p < end) {
            // A line after events may see other criteria, and a cancel ends the file after the
            // line it is on: such lines are taken one by one.
            bool proven = false;  // the line at p holds the place found and is a hit
            if (!star_ && !criteriaStale_ && !cancelled_ && finder_.Usable() && eventcounter_ < kLinesPerEvents - 1) {
                const char* q = finder_.Find(p, end);
                const char* stop = q == end ? end : LineStart(p, q);
                std::int64_t lines = 0;
                p = SkipLines(p, stop, kLinesPerEvents - 1 - eventcounter_, lines);
                eventcounter_ += static_cast<int>(lines);
                recordssearched_ += lines;
                f.row += lines;
                // What is left here is a line that may match, the line of the next events, or
                // a last line without a line feed.
                if (p == end) break;
                // Unless events come first: the line may be tested under other criteria. (A
                // count that stopped before the place found stopped at the line of events.)
                proven = finder_.FoundProves() && eventcounter_ < kLinesPerEvents - 1;
            }
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const char* next = lf ? lf + 1 : end;
            const std::string_view line = LineBefore(p, next);
            if (proven) {
                CountLine(f, endPosition - (end - next));
                TakeHit(f.row, line);
                ++f.row;
            } else if (!TestLine(f, line, endPosition - (end - next))) {
                return;
            }
            p = next;
        }
    }
    f.position = static_cast<std::int64_t>(reader.Position());
}

bool SearchDriver::TestLine(FileLines& f, std::string_view line, std::int64_t positionAfter) {
    CountLine(f, positionAfter);
    return Judge(f, line);
}

void SearchDriver::CountLine(FileLines& f, std::int64_t positionAfter) {
    f.position = positionAfter;
    if (eventcounter_ < kLinesPerEvents - 1) {
        ++eventcounter_;
    } else {
        host_.SetStatus(FoundStatusText(resultcount_));
        host_.SetProgress(Control::prgress, positionAfter - f.titleBytes, f.size);
        ProcessEvents();
        eventcounter_ = 0;
    }
    ++recordssearched_;
    if (criteriaStale_) RefreshCriteria();
}

bool SearchDriver::Judge(FileLines& f, std::string_view line) {
    // The matcher never accepts a blank line; "*" accepts every other one.
    const bool hit = star_ ? !IsBlank(line) : matcher_.Matches(line, f.validUtf8, f.noZeroBytes);
    if (hit) TakeHit(f.row, line);
    return NextLine(f);
}

bool SearchDriver::CountHit() {
    if (resultcount_++ < settings_.maxresults) {
        StartResultLines();
        return true;
    }
    limithit_ = true;
    // No later hit is kept, in this file or another: the workers need not quote them.
    if (pool_) pool_->hitsCountedOnly.store(true, std::memory_order_relaxed);
    return false;
}

void SearchDriver::TakeHit(std::int64_t row, std::string_view line) {
    if (!CountHit()) return;
    BuildResultLine(line_, currentfile_, row, line, separatorchar_);
    resultlines_.push_back(line_);
}

void SearchDriver::TakeWorkerHit(std::int64_t row, std::string_view fieldsPart) {
    if (!CountHit()) return;
    BuildResultLineFromFields(line_, currentfile_, row, fieldsPart);
    resultlines_.push_back(line_);
}

bool SearchDriver::NextLine(FileLines& f) {
    if (cancelled_) {
        host_.Enable(Control::menu, true);
        f.cancelSeen = true;
        return false;
    }
    ++f.row;
    return true;
}

void SearchDriver::ReplayPieces(LineReader& reader, FileLines& f, std::size_t file, const SearchPiece* first) {
    // The file the first piece was read from: the later pieces must be read from it too.
    struct Source {
        bool known = false;
        std::uint64_t device = 0, inode = 0;
        std::int64_t changed = -1, statSize = -1;
        bool Holds(const SearchPiece& p) const {
            return !known || (p.device == device && p.inode == inode && p.changed == changed && p.statSize == statSize);
        }
    } source;
    if (first && first->ok) source = Source{true, first->device, first->inode, first->changed, first->statSize};
    for (;;) {
        const SearchPiece* piece = first ? first : pool_->Next(file);
        first = nullptr;
        if (piece == nullptr) return;
        if (piece->criteria->version != criteriaVersion_) {
            // Searched under criteria changed since: again, from here.
            pool_->Restart(file, f.position == f.titleBytes ? 0 : static_cast<std::uint64_t>(f.position), Snapshot());
            continue;
        }
        if (!piece->ok || piece->path != currentfile_ || static_cast<std::int64_t>(piece->start) != f.position ||
            !source.Holds(*piece)) {
            // Something a worker could not handle (a line too long, a read failing, a file
            // changed): the rest of the file is read here, with the warnings that go with it.
            if (OpenHere(reader) && reader.SkipTo(static_cast<std::uint64_t>(f.position))) SearchBlocks(reader, f);
            return;
        }
        const std::vector<std::uint32_t>& ends = piece->ends;
        const std::vector<std::uint32_t>& hits = piece->hits;
        const auto start = static_cast<std::int64_t>(piece->start);
        auto hitText = [&](std::size_t h) {
            const std::uint32_t from = h == 0 ? 0 : piece->hitStops[h - 1];
            return std::string_view(piece->text).substr(from, piece->hitStops[h] - from);
        };
        std::size_t h = 0;
        std::size_t j = 0;
        while (j < ends.size()) {
            if (eventcounter_ < kLinesPerEvents - 1 && !criteriaStale_ && !cancelled_) {
                // Up to the line of the next events nothing can change: the piece's hits stand.
                const std::size_t m =
                    std::min(ends.size() - j, static_cast<std::size_t>(kLinesPerEvents - 1 - eventcounter_));
                for (; h < hits.size() && hits[h] < j + m; ++h) TakeWorkerHit(f.row + static_cast<std::int64_t>(hits[h] - j), hitText(h));
                eventcounter_ += static_cast<int>(m);
                recordssearched_ += static_cast<std::int64_t>(m);
                f.row += static_cast<std::int64_t>(m);
                j += m;
                continue;
            }
            const std::int64_t lineStart = start + (j == 0 ? 0 : ends[j - 1]);
            CountLine(f, start + ends[j]);
            if (piece->criteria->version != criteriaVersion_) {
                // The criteria changed at these events: this line and the rest of the file are
                // searched here, and the work ahead again from the next file.
                std::string_view line;
                if (!OpenHere(reader) || !reader.SkipTo(static_cast<std::uint64_t>(lineStart)) || !reader.ReadLine(line))
                    return;
                PrepareMatcher();
                if (!Judge(f, line)) return;
                pool_->Restart(file + 1, 0, Snapshot());
                SearchBlocks(reader, f);
                return;
            }
            if (h < hits.size() && hits[h] == j) TakeWorkerHit(f.row, hitText(h++));
            if (!NextLine(f)) return;
            ++j;
        }
        f.position = static_cast<std::int64_t>(piece->end);
    }
}

std::shared_ptr<const CriteriaSnapshot> SearchDriver::Snapshot() {
    if (!snapshot_ || snapshot_->version != criteriaVersion_) {
        auto c = std::make_shared<CriteriaSnapshot>();
        c->version = criteriaVersion_;
        c->lookup = lookup_;
        c->match = matchSeen_;
        c->codelength = settings_.codelength;
        c->spacereplace = settings_.spacereplace;
        c->star = star_;
        c->criterialist = criterialist_;
        snapshot_ = std::move(c);
    }
    return snapshot_;
}

void SearchDriver::ProcessEvents() {
    host_.ProcessEvents();
    criteriaStale_ = true;
}

void SearchDriver::RefreshCriteria() {
    criteriaStale_ = false;
    std::string text = host_.CriteriaText();
    const int match = host_.MatchType();
    if (criteriaKnown_ && text == criteriaSeen_) {
        if (match != matchSeen_) {
            matcher_.SetMatchType(match);
            finder_.Set(matcher_.Candidates());
            ++criteriaVersion_;
        }
        matchSeen_ = match;
        return;
    }
    std::string crit(TrimView(text));
    if (RemoveUrlPrefixes(crit)) {
        host_.SetCriteriaText(crit);
        text = crit;
    }
    criteriaSeen_ = text;
    criteriaKnown_ = true;
    matchSeen_ = match;
    crit_ = crit;
    star_ = crit_ == "*";
    criterialist_ = BuildCriteriaList(crit_, lookup_);
    matcher_.SetCriteria(lookup_, criterialist_, settings_.codelength, settings_.spacereplace);
    matcher_.SetMatchType(match);
    finder_.Set(matcher_.Candidates());
    ++criteriaVersion_;
}

void SearchDriver::WarnAboutPatterns() {
    if (lookup_ != kRegex || star_) return;
    const std::vector<PatternError>& errors = matcher_.PatternErrors();
    if (errors.empty()) return;
    std::string text = "[* A regular expression does not compile.] &";
    for (const PatternError& e : errors)
        text += "[* " + QtfEscape(e.pattern) + "] : " + QtfEscape(e.message) + " (at offset " +
                Decimal(static_cast<std::int64_t>(e.offset)) + ")&";
    text += "Lines are not matched by it; the search goes on.";
    host_.Messages().Warning(text);
}

void SearchDriver::SetCriteriaList(std::vector<std::string> list) {
    criterialist_ = std::move(list);
    // A line-by-line file after this one must rebuild the list from the field.
    criteriaKnown_ = false;
}

void SearchDriver::AddHit(std::string_view rowNumber, std::string_view fieldsPart) {
    AddHit(currentfile_, rowNumber, fieldsPart);
}

void SearchDriver::AddHit(std::string_view path, std::string_view rowNumber, std::string_view fieldsPart) {
    if (!CountHit()) return;
    line_.clear();
    AppendQuotedField(line_, path);
    line_.push_back(',');
    AppendQuotedField(line_, rowNumber);
    line_.push_back(',');
    line_.append(fieldsPart);
    resultlines_.push_back(line_);
}

void SearchDriver::StartResultLines() {
    // Made at the file's first kept hit, not when it opens: a title line of millions of fields
    // in a file without hits would otherwise cost its quoted copy for nothing.
    if (resultlines_.empty()) resultlines_.push_back(BuildHeaderLine(titleline_, separatorchar_));
}

void SearchDriver::FillGrid() {
    if (resultlines_.size() < 2) return;
    host_.AddResultLines(resultlines_);
}

void SearchDriver::EndSearch() {
    elapsedms_ = host_.MonotonicMilliseconds() - starttime_;
    // Unlike the per-file choice in RunFiles, "Soundex" counts here as a line lookup: no index
    // row was searched for it, so the summary gives the records read (none) rather than claim
    // the index's record count.
    const bool byLines = index_ == nullptr || host_.SearchType() == kFullText || lookup_ == kSoundex ||
                         lookup_ == kMetaphone || lookup_ == kRegex;
    host_.SetStatus(byLines ? SummaryStatusText(recordssearched_, resultcount_, elapsedms_)
                            : IndexSummaryStatusText(index_->IndexedRecords(), resultcount_, elapsedms_));
    host_.FinishResultGrid();
    host_.ResumeGridUpdates();

    if (limithit_) {
        limithit_ = false;
        scan_.limithit = false;
        if (cancelled_) {
            cancelled_ = false;
            host_.Messages().Information(CancelMessage());
        } else {
            LimitFigures f;
            f.maxdepth = settings_.maxdepth;
            f.depthfound = scan_.depthfound;
            f.maxfiles = settings_.maxfiles;
            f.csvfound = scan_.csvfound;
            f.maxfolders = settings_.maxfolders;
            f.foldersfound = scan_.foldersfound;
            f.maxresults = settings_.maxresults;
            f.resultcount = resultcount_;
            host_.Messages().Information(LimitMessage(f));
        }
    }
    if (cancelled_) {
        cancelled_ = false;
        host_.Messages().Information(CancelMessage());
    }
    RestoreControls();
}

}  // namespace vantrel
