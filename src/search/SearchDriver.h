#pragma once
// The search: lists the CSV files under the search folder and tests every line of every file
// with the matcher of the lookup type, handing each file's hits to the result grid and
// reporting at the end. It touches no widget; everything goes through a SearchHost.
//
//   SearchDriver search(host);
//   search.Run();              // returns when the search has ended (events are processed inside)
//   search.CancelSearch();     // from a handler run while the search processes events
//
// Events are processed at the start of every file and before every 1000th line (counted over
// the whole search); only then can the criteria, the lists or the cancel flag change.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/LineReader.h"
#include "csv/DetectSeparator.h"
#include "csv/ScanFolders.h"
#include "search/BlockSearch.h"
#include "search/IndexSearch.h"
#include "search/RowMatcher.h"
#include "search/SearchPool.h"
#include "search/SearchHost.h"

namespace vantrel {

class SearchDriver {
public:
    explicit SearchDriver(SearchHost& host);
    SearchDriver(const SearchDriver&) = delete;
    SearchDriver& operator=(const SearchDriver&) = delete;

    // The whole search. Does nothing when a search is already running (it would empty the file
    // list and the grid under the running one).
    void Run();
    // Asks the running search to end after the line it is on; the progress display goes at once.
    void CancelSearch();
    bool Running() const { return running_; }

    // How many threads search the files of a FullText search, the window's among them: 0 for
    // one per CPU this process may use (UsableCpus), 1 for the window's thread alone.
    // `pieceBytes`: how large the pieces are that files are cut into for the workers.
    void SetWorkers(int workers, std::uint64_t pieceBytes = std::uint64_t{1} << 20) {
        workers_ = workers;
        pieceBytes_ = pieceBytes;
    }

    // For tests: what the workers run when they look for a piece and when they took one (see
    // SearchPool::workerPause), and the pieces the window's thread searched itself in the last
    // search.
    void SetWorkerPause(std::function<void(const SearchPiece*)> pause) { workerPause_ = std::move(pause); }
    std::size_t piecesSearchedHere() const { return piecesSearchedHere_; }

    // Attaches the index side; null searches every file line by line.
    void SetIndexSearch(IndexSearch* index) { index_ = index; }

    // The state of the current or last search, under the window's names.
    const std::vector<std::string>& csvfiles() const { return scan_.csvfiles; }
    const FolderScan& scan() const { return scan_; }
    // For the index side: a rebuild during the search scans again into this.
    FolderScan& scan() { return scan_; }
    const std::string& currentfile() const { return currentfile_; }
    const std::vector<std::string>& criterialist() const { return criterialist_; }
    std::vector<std::string>& resultlines() { return resultlines_; }
    std::int64_t resultcount() const { return resultcount_; }
    std::int64_t recordssearched() const { return recordssearched_; }
    bool limithit() const { return limithit_; }
    bool cancelled() const { return cancelled_; }
    int separatorchar() const { return separatorchar_; }
    const SeparatorCounts& separatorcounts() const { return separatorcounts_; }
    std::int64_t elapsedmilliseconds() const { return elapsedms_; }
    const SearchSettings& settings() const { return settings_; }
    int lookupAtStart() const { return lookup_; }
    const std::string& titleLine() const { return titleline_; }
    SearchHost& host() { return host_; }

    // For the index side: counts a hit and keeps its result line while `maxresults` allows,
    // else sets `limithit`. `fieldsPart` is the row's fields already quoted and joined.
    void AddHit(std::string_view rowNumber, std::string_view fieldsPart);
    // The same for a row of another file than the one being searched (a statement over another
    // table): `path` is the file the row came from.
    void AddHit(std::string_view path, std::string_view rowNumber, std::string_view fieldsPart);
    // For the index side: the criteria list as the index branch builds it for a file.
    void SetCriteriaList(std::vector<std::string> list);
    // Counts the searches run by this driver; the index side keeps what it read per search.
    std::uint64_t searchnumber() const { return searchnumber_; }
    // For the index side: a statement that must run once ends the search after this file.
    void SetRunOnce() { runonce_ = true; }
    // Back to the state before the search: menu on, Search shown, CANCEL and progress hidden.
    void RestoreControls();

private:
    // `n`: the number of files the search's own scan found; a rebuild during the search may
    // leave a list of another length, and the loop walks neither past n nor past the list.
    void RunFiles(std::size_t n);
    // `cancelSeen`: the loop stopped at a cancel, after the line it had read. A file without data
    // lines reads none, so a cancel given at its start is seen at the next file's first line.
    // `known`: the file's start as a worker read it, the file not opened here; `first`: the
    // file's first piece, already taken from the workers; `changed`: the file changed since the
    // workers read it, and is searched here alone.
    FileOutcome SearchFileLines(LineReader& reader, std::size_t file, bool& cancelSeen, const PieceFileStart* known,
                                const SearchPiece* first, bool changed);
    // Opens the file here, after its start, unless it is open: a piece the workers could not use.
    bool OpenHere(LineReader& reader);
    void WarnUnableToOpen();
    // The state of the file being searched line by line.
    struct FileLines {
        std::int64_t size = 0;        // for the progress bar
        std::int64_t titleBytes = 0;  // where the data lines start
        std::int64_t position = 0;    // after the last line taken
        std::int64_t row = 1;
        bool validUtf8 = false;       // the lines now tested are known to be valid UTF-8
        bool noZeroBytes = false;     // ... to hold no zero byte
        bool cancelSeen = false;
    };
    void SearchBlocks(LineReader& reader, FileLines& f);
    // The matcher set up for the file being searched, once it is needed here.
    void PrepareMatcher();
    // One line: the events every 1000 lines, the criteria when they may have changed, the test,
    // the hit. False when the search was cancelled (after this line).
    bool TestLine(FileLines& f, std::string_view line, std::int64_t positionAfter);
    // The parts of TestLine: before the test (events, count, criteria), the test and after it.
    void CountLine(FileLines& f, std::int64_t positionAfter);
    bool Judge(FileLines& f, std::string_view line);
    // Counts a hit; true while `maxresults` lets its line be kept (the file's header line is
    // then in `resultlines`), else sets `limithit`.
    bool CountHit();
    void TakeHit(std::int64_t row, std::string_view line);
    // The same for a hit a worker found: `fieldsPart` holds its fields as the result line ends.
    void TakeWorkerHit(std::int64_t row, std::string_view fieldsPart);
    bool NextLine(FileLines& f);
    // The file's lines as the workers searched them, replayed; the rest of the file is read
    // here when a piece cannot be used.
    void ReplayPieces(LineReader& reader, FileLines& f, std::size_t file, const SearchPiece* first);
    std::shared_ptr<const CriteriaSnapshot> Snapshot();
    void ProcessEvents();
    // Reads the criteria field and the match type again; rebuilds the criteria list and tells
    // the matcher only when one of them changed.
    void RefreshCriteria();
    void WarnAboutPatterns();
    // The file's header line, first in `resultlines`, before its first result line.
    void StartResultLines();
    void FillGrid();
    void EndSearch();

    SearchHost& host_;
    IndexSearch* index_ = nullptr;
    int workers_ = 0;
    std::uint64_t pieceBytes_ = std::uint64_t{1} << 20;
    bool running_ = false;
    std::uint64_t searchnumber_ = 0;

    SearchSettings settings_;
    FolderScan scan_;
    std::string currentfile_;
    std::vector<std::string> criterialist_;
    std::vector<std::string> resultlines_;
    std::int64_t resultcount_ = 0;
    std::int64_t recordssearched_ = 0;
    bool limithit_ = false;
    bool cancelled_ = false;
    SeparatorCounts separatorcounts_;
    int separatorchar_ = ',';
    std::int64_t starttime_ = 0;
    std::int64_t elapsedms_ = 0;

    int lookup_ = 0;          // the lookup type when the search began
    int eventcounter_ = 0;    // lines since events were last processed
    bool runonce_ = false;
    bool criteriaStale_ = true;
    bool criteriaKnown_ = false;
    std::string criteriaSeen_;  // the field text the criteria list was built from
    int matchSeen_ = 0;
    std::string crit_;          // that text trimmed, without URL prefixes
    bool star_ = false;         // crit_ is "*": every non-blank line is a hit
    std::string titleline_;

    RowMatcher matcher_;
    CandidateFinder finder_;
    bool matcherFile_ = false;  // matcher_ and finder_ are set up for the file being searched
    std::uint64_t criteriaVersion_ = 0;  // counts the changes of the matcher's criteria
    std::shared_ptr<const CriteriaSnapshot> snapshot_;
    std::unique_ptr<SearchPool> pool_;  // while a search runs with workers
    std::function<void(const SearchPiece*)> workerPause_;
    std::size_t piecesSearchedHere_ = 0;
    std::string line_;                 // reused for every result line
    std::vector<std::uint32_t> ends_;  // where the lines of a block end, when each is tested
};

}  // namespace vantrel
