/*
 * Attaches the "Sqlite" lookup to the index searcher. AttachTo registers a callback that runs
 * Statement for each indexed file. Statement makes sure a read-only session is open for the
 * current search number, builds the file's step with BuildSqliteStep, and returns either an
 * outcome or the SQL with the session, row path and error handler the searcher runs it with. The
 * one session_ member is shared by every file of a search and replaced when a new search starts.
 */
#include "search/SqliteIndexLookup.h"

#include <utility>

#include "base/QtfEscape.h"
#include "index/FoldingLike.h"
#include "search/CriteriaText.h"
#include "search/SearchDriver.h"
#include "search/SqliteLookup.h"

namespace vantrel {

SqliteIndexLookup::SqliteIndexLookup(IndexSearchHost& index, std::string homedir)
    : index_(index), homedir_(std::move(homedir)) {}

void SqliteIndexLookup::AttachTo(IndexSearcher& searcher) {
    // The lambda keeps only `this` and passes every call straight to Statement.
    searcher.SetLookupStatement(
        kSqlite, [this](SearchDriver& search, const IndexedFile& file, const std::string& crit) {
            return Statement(search, file, crit);
        });
}

bool SqliteIndexLookup::OpenFor(SearchDriver& search) {
    // The session is reused only within the same search. If opening fails, searchnumber_ has still
    // moved on, but IsOpen stays false, so the next file tries to open again.
    if (session_.IsOpen() && searchnumber_ == search.searchnumber()) return true;
    session_.Close();
    searchnumber_ = search.searchnumber();
    if (!OpenSqliteLookupSession(session_, index_.DatabaseFile())) return false;
    // LIKE ignores case as the other lookup types do, capitals outside ASCII included.
    RegisterFoldingLike(session_);
    return true;
}

IndexStatement SqliteIndexLookup::Statement(SearchDriver& search, const IndexedFile& file, const std::string& crit) {
    // The criteria list is cleared before any step, so every return path, failures included,
    // leaves it empty.
    search.SetCriteriaList({});
    IndexStatement st;
    // Shared exit: clears the session's error, restores the controls, and returns `st` marked
    // stopped.
    auto stop = [&] {
        session_.ClearError();
        search.RestoreControls();
        st.outcome = FileOutcome::stopped;
        return st;
    };
    if (!OpenFor(search)) {
        // A busy index ends the search with a warning instead of stopping it, and the controls are
        // not restored here.
        if (IsBusyFailure(session_.LastErrorCode())) {
            // As every index search reports a locked index: the search ends with its report.
            session_.ClearError();
            search.host().Messages().Warning(kIndexInUseSearch);
            st.outcome = FileOutcome::ended;
            return st;
        }
        search.host().Messages().Information(QtfEscape(session_.LastError()));
        return stop();
    }
    SqliteLookupContext context{session_, search.host(), homedir_};
    const SqliteFileStep step = BuildSqliteStep(context, crit, file.ftable, file.ftitles);
    switch (step.kind) {
        case SqliteFileStep::Kind::Stop: return stop();
        // Skip returns the default statement: no SQL, and the outcome left as it was constructed.
        case SqliteFileStep::Kind::Skip: return st;
        case SqliteFileStep::Kind::Run: break;
    }
    // The file's result lines are replaced by the table's header line before its rows arrive.
    if (step.replaceResultLines) {
        search.resultlines().clear();
        search.resultlines().push_back(step.headerLine);
    }
    if (step.runOnce) search.SetRunOnce();
    st.sql = step.statement;
    st.session = &session_;
    st.rowPath = step.rowPath;
    // The handler holds `search` by reference. It returns nothing when the search was cancelled or
    // when SqliteErrorStopsSearch lets the error pass (one containing "no such"). Any other error
    // is shown, the controls are restored, and the search stops.
    st.onError = [&search](const std::string& error) -> std::optional<FileOutcome> {
        // Interrupted by CANCEL: the search ends with its cancellation report.
        if (search.cancelled()) return std::nullopt;
        if (!SqliteErrorStopsSearch(error, search.host().Messages())) return std::nullopt;
        search.RestoreControls();
        return FileOutcome::stopped;
    };
    return st;
}

}  // namespace vantrel
