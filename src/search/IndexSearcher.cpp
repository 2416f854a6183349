#include "search/IndexSearcher.h"

#include <sqlite3.h>

#include <chrono>

#include "base/QtfEscape.h"
#include "base/Trim.h"
#include "base/Utf8Case.h"
#include "csv/QuotedField.h"
#include "index/FoldingLike.h"
#include "index/IndexFormat.h"
#include "search/ColumnLetters.h"
#include "search/CriteriaText.h"
#include "search/IndexQuery.h"
#include "search/SearchDriver.h"

namespace vantrel {

namespace {

// Removes the groups left empty by criteria that name no column of the file. Under "Match ANY"
// every empty group goes, the first one too: a criterion that cannot apply to this file must not
// hide the rows a later one finds (the line-by-line search finds them). Under "Match ALL" an
// empty group cannot be met. True when the file is to be skipped: an empty group is left that
// the statement cannot do without (" AND ()", or " WHERE ()" when no group is left at all).
bool CleanUpEmptyGroups(std::string& sql, std::size_t from, int matchtype) {
    static constexpr std::string_view kOrEmpty = " OR ()";
    for (std::size_t at = sql.find(kOrEmpty, from); at != std::string::npos; at = sql.find(kOrEmpty, at))
        sql.erase(at, kOrEmpty.size());
    if (matchtype == 0) {
        // Values and column names are in lower case, so these words can only be the builder's.
        static constexpr std::string_view kFirstEmpty = " WHERE () OR (";
        const std::size_t at = sql.find(kFirstEmpty, from);
        if (at != std::string::npos) sql.replace(at, kFirstEmpty.size(), " WHERE (");
    }
    return sql.find(" AND ()", from) != std::string::npos || sql.find(" WHERE ()", from) != std::string::npos;
}

// Titles of one name in different case (or the same title twice) share one column of the table,
// which holds the first one's field: the answer then has fewer fields than the header line. The
// answer column of each title, -1 for a title whose field the table does not hold, then the
// columns of fields past the titles; empty when every title has a column of its own.
std::vector<int> FieldLayout(std::string_view ftitles) {
    std::vector<std::string> names;
    std::size_t start = ftitles.find('|', ftitles.find('|') + 1);  // after "|frow|"
    while (start != std::string_view::npos && start + 1 < ftitles.size()) {
        const std::size_t bar = ftitles.find('|', start + 1);
        if (bar == std::string_view::npos) break;
        std::string name;
        AppendLowerUtf8(ftitles.substr(start + 1, bar - start - 1), name);
        names.push_back(std::move(name));
        start = bar;
    }
    std::vector<int> layout;
    int column = 3;
    bool shared = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        bool before = false;
        for (std::size_t j = 0; j < i && !before; ++j) before = names[j] == names[i];
        shared = shared || before;
        layout.push_back(before ? -1 : column++);
    }
    if (!shared) layout.clear();
    return layout;
}

IndexStatement Built(LikeForm form, SearchDriver& search, const IndexedFile& file, const std::string& crit,
                     int lookup) {
    // Blank parts are dropped for every lookup type, as the line-by-line search drops them: an
    // empty criterion would otherwise select every row of every file.
    search.SetCriteriaList(BuildCriteriaList(crit, lookup));
    const std::vector<std::string>& letters = ColumnLetters();
    const int matchtype = search.host().MatchType();
    IndexStatement st;
    st.built = true;
    st.wholeRows = true;
    const std::size_t length =
        IndexQuerySize(form, search.criterialist(), letters, matchtype, file.ftable, file.ftitles);
    if (length > kMaxIndexStatement) {
        st.refusedLength = length;
        return st;
    }
    st.sql = BuildIndexQuery(form, search.criterialist(), letters, matchtype, file.ftable, file.ftitles);
    return st;
}

// Megabytes, rounded up, for messages.
std::string Megabytes(std::size_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20); }

// Lets the window answer while a statement runs, and ends the statement when the search is
// cancelled meanwhile. SQLite calls it every few thousand steps of the statement; events are
// processed ten times a second.
class WhileRunning {
public:
    WhileRunning(SqliteSession& db, SearchDriver& search)
        : db_(db.Handle()), search_(search), last_(std::chrono::steady_clock::now()) {
        if (db_ != nullptr) sqlite3_progress_handler(db_, kSteps, &WhileRunning::Call, this);
    }
    ~WhileRunning() {
        if (db_ != nullptr) sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    }
    WhileRunning(const WhileRunning&) = delete;
    WhileRunning& operator=(const WhileRunning&) = delete;

private:
    static constexpr int kSteps = 10000;
    static int Call(void* self) {
        auto& w = *static_cast<WhileRunning*>(self);
        const auto now = std::chrono::steady_clock::now();
        if (now - w.last_ >= std::chrono::milliseconds(100)) {
            w.last_ = now;
            w.search_.host().ProcessEvents();
        }
        return w.search_.cancelled() ? 1 : 0;
    }
    sqlite3* db_;
    SearchDriver& search_;
    std::chrono::steady_clock::time_point last_;
};

IndexStatement NotAvailable(SearchDriver& search, const std::string& crit, int lookup, const char* message) {
    search.SetCriteriaList(BuildCriteriaList(crit, lookup));
    search.host().Messages().Information(message);
    return {};
}

}  // namespace

IndexSearcher::IndexSearcher(IndexSearchHost& host) : host_(host) {
    auto builder = [](LikeForm form, int lookup) {
        return [form, lookup](SearchDriver& s, const IndexedFile& f, const std::string& crit) {
            return Built(form, s, f, crit, lookup);
        };
    };
    lookups_[kContains] = builder(LikeForm::Contains, kContains);
    lookups_[kStartsWith] = builder(LikeForm::StartsWith, kStartsWith);
    lookups_[kExactMatch] = builder(LikeForm::Exact, kExactMatch);
    auto message = [](int lookup, const char* text) {
        return [lookup, text](SearchDriver& s, const IndexedFile&, const std::string& crit) {
            return NotAvailable(s, crit, lookup, text);
        };
    };
    lookups_[kSoundex] = message(kSoundex, "Soundex index searches are not available");
    lookups_[kMetaphone] = message(kMetaphone, "Metaphone index searches are not available");
    lookups_[kRegex] = message(kRegex, "Regex index searches are not available");
    // "Sqlite" builds its statements from the criteria text itself; until it is attached it
    // runs nothing.
    lookups_[kSqlite] = [](SearchDriver& s, const IndexedFile&, const std::string&) {
        s.SetCriteriaList({});
        return IndexStatement{};
    };
}

void IndexSearcher::SetLookupStatement(int lookup, LookupStatement statement) {
    lookups_[lookup] = std::move(statement);
}

std::int64_t IndexSearcher::IndexedRecords() { return host_.IndexedRecords(); }

std::size_t IndexSearcher::LoadFileList() {
    files_.clear();
    loaded_ = true;
    busy_ = false;
    SqliteSession& db = host_.Database();
    // The window opens the session at start; another program that held the file locked then
    // left it closed, and it is opened here once the search needs it.
    if (!db.IsOpen() && !db.Open(host_.DatabaseFile())) {
        busy_ = IsBusyFailure(db.LastErrorCode());
        db.ClearError();
        return 0;
    }
    RegisterFoldingLike(db);
    std::size_t rows = 0;
    SqliteStatement st = db.Prepare("SELECT fsha, ftable, ftitles FROM filelist");
    while (st.Next()) {
        ++rows;
        // The first row of a digest wins, as a lookup by it would return that one first.
        files_.emplace(st.Text(0), IndexedFile{st.Text(1), st.Text(2)});
    }
    st.Finalize();
    busy_ = db.Failed() && IsBusyFailure(db.LastErrorCode());
    // No index yet (no `filelist`): every file is then missing, which offers the rebuild.
    db.ClearError();
    return rows;
}

void IndexSearcher::WarnOnce(SearchDriver& search, std::uint64_t& shown, const std::string& qtf) {
    if (shown == search.searchnumber()) return;
    shown = search.searchnumber();
    search.host().Messages().Warning(qtf);
}

bool IndexSearcher::Rebuild(SearchDriver& search) {
    FolderScan scan;
    if (!host_.RebuildIndex(scan)) return false;
    // The search goes on with its own n over the list the rebuild scanned.
    search.scan() = std::move(scan);
    LoadFileList();
    return true;
}

void IndexSearcher::BeforeSearch(SearchDriver& search) {
    loaded_ = false;
    if (!host_.FolderChanged()) return;
    if (!search.host().Messages().Question(kRebuildBeforeSearch)) return;
    search.host().Show(Control::reminderpanel, false);
    search.host().Enable(Control::searchbutton, false);
    FolderScan scan;
    host_.RebuildIndex(scan);
}

void IndexSearcher::CheckFileCount(SearchDriver& search, std::size_t n) {
    const std::size_t rows = LoadFileList();
    searchnumber_ = search.searchnumber();
    // A locked index is not an incomplete one: no rebuild is offered, and the first file ends the
    // search.
    if (busy_) {
        WarnOnce(search, busyShown_, kIndexInUseSearch);
        return;
    }
    if (rows == n) return;
    host_.SetFolderChanged();
    if (search.host().Messages().Question(kRebuildBeforeSearch)) Rebuild(search);
}

IndexStatement IndexSearcher::StatementFor(SearchDriver& search, const IndexedFile& file) {
    SearchHost& host = search.host();
    std::string crit(TrimView(host.CriteriaText()));
    if (RemoveUrlPrefixes(crit)) host.SetCriteriaText(crit);
    search.SetCriteriaList({});
    if (crit == "*") {
        IndexStatement st;
        st.sql = SelectAllFrom(file.ftable);
        st.wholeRows = true;
        return st;
    }
    const int lookup = host.LookupType();
    auto it = lookups_.find(lookup);
    if (it == lookups_.end()) it = lookups_.find(kContains);
    return it->second(search, file, crit);
}

FileOutcome IndexSearcher::SearchFile(SearchDriver& search) {
    SearchHost& host = search.host();
    // A search that began as "FullText" and was switched to "Index" reads `filelist` here.
    if (!loaded_ || searchnumber_ != search.searchnumber()) {
        LoadFileList();
        searchnumber_ = search.searchnumber();
    }
    if (busy_) {
        WarnOnce(search, busyShown_, kIndexInUseSearch);
        return FileOutcome::ended;
    }
    auto row = files_.find(PathDigest(search.currentfile()));
    if (row == files_.end()) {
        host_.SetFolderChanged();
        if (host.Messages().Question(kRebuildMissingFile)) Rebuild(search);
        return FileOutcome::ended;
    }
    const IndexedFile file = row->second;

    IndexStatement st = StatementFor(search, file);
    if (st.outcome) return *st.outcome;
    if (st.refusedLength > 0) {
        WarnOnce(search, lengthShown_,
                 "[* The criteria are too long for an index search. ] &The statement for [* " +
                     QtfEscape(search.currentfile()) + "] would take " + Megabytes(st.refusedLength) +
                     " MB; an index search runs statements of up to " + Megabytes(kMaxIndexStatement) +
                     " MB, so this file and any other as wide are skipped. &A FullText search takes criteria of "
                     "any length.");
        return FileOutcome::skipped;
    }
    if (st.built) {
        const std::size_t where = SelectAllFrom(file.ftable).size();
        if (CleanUpEmptyGroups(st.sql, where, host.MatchType())) return FileOutcome::skipped;
    }

    SqliteSession& db = host_.Database();
    db.ClearError();
    std::int64_t total = 0;
    {
        SqliteStatement count = db.Prepare("SELECT COUNT(*) FROM " + QuoteIdentifier(file.ftable));
        if (count.Next()) total = count.Int(0) + 1;
    }
    db.ClearError();
    if (st.sql.empty()) return FileOutcome::skipped;

    SqliteSession& runOn = st.session != nullptr ? *st.session : db;
    runOn.ClearError();
    const std::string_view path = st.rowPath.empty() ? std::string_view(search.currentfile()) : st.rowPath;
    WhileRunning whileRunning(runOn, search);
    SqliteStatement query = runOn.Prepare(st.sql);
    layout_.clear();
    if (st.wholeRows) layout_ = FieldLayout(file.ftitles);
    std::int64_t k = 0;
    for (;;) {
        const SqliteStatement::StepResult step = query.Step();
        if (step != SqliteStatement::StepResult::Row) break;
        ++k;
        const int columns = query.ColumnCount();
        // Fewer than four columns hold no field: id, fid and frow alone are no hit.
        if (columns < 4) continue;
        fieldsPart_.clear();
        int next = 3;
        if (!layout_.empty()) {
            for (int c : layout_) {
                if (!fieldsPart_.empty()) fieldsPart_.push_back(',');
                AppendQuotedField(fieldsPart_, c >= 0 && c < columns ? query.TextView(c) : std::string_view());
                if (c >= next) next = c + 1;
            }
        }
        for (int c = next; c < columns; ++c) {
            if (!fieldsPart_.empty()) fieldsPart_.push_back(',');
            AppendQuotedField(fieldsPart_, query.TextView(c));
        }
        search.AddHit(path, query.TextView(2), fieldsPart_);
        // No events are processed among the rows, so the bar is drawn only at their end; setting
        // it for every row would cost the window a redraw request per row for nothing.
        if ((k & 0xFFF) == 0) host.SetProgress(Control::prgress, k, total);
    }
    host.SetProgress(Control::prgress, k, total);
    query.Finalize();
    if (runOn.Failed()) {
        const std::string error = runOn.LastError();
        const bool busy = IsBusyFailure(runOn.LastErrorCode());
        runOn.ClearError();
        if (busy) {
            // Another program locked the file during the search.
            WarnOnce(search, busyShown_, kIndexInUseSearch);
            return FileOutcome::ended;
        }
        if (search.cancelled()) {
            // Ended by CANCEL: the search ends with its cancellation report.
        } else if (st.onError) {
            if (std::optional<FileOutcome> forced = st.onError(error)) return *forced;
        } else if (st.built) {
            // A built statement should always run; if the database refuses one, the file may
            // hold hits that the user must not take for absent. The same criteria fail the same
            // way in file after file, so this is said once.
            std::string text = "Unable to search [* " + QtfEscape(search.currentfile()) + "] in the index: &" +
                               QtfEscape(error);
            if (error.find("Expression tree is too large") != std::string::npos)
                text = "[* Too many criteria for an index search. ] &" + text +
                       " &A FullText search takes any number of criteria.";
            WarnOnce(search, failureShown_, text);
        }
    }
    if (search.cancelled()) {
        host.Enable(Control::menu, true);
        return FileOutcome::ended;
    }
    return FileOutcome::done;
}

}  // namespace vantrel
