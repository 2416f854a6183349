#include "search/SqliteIndexLookup.h"

#include <sqlite3.h>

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
    searcher.SetLookupStatement(
        kSqlite, [this](SearchDriver& search, const IndexedFile& file, const std::string& crit) {
            return Statement(search, file, crit);
        });
}

bool SqliteIndexLookup::OpenFor(SearchDriver& search) {
    if (session_.IsOpen() && searchnumber_ == search.searchnumber()) return true;
    session_.Close();
    searchnumber_ = search.searchnumber();
    if (!OpenSqliteLookupSession(session_, index_.Database().Path())) return false;
    // LIKE ignores case as the other lookup types do, capitals outside ASCII included.
    RegisterFoldingLike(session_);
    // A statement typed by the user may run for hours (a join of two large tables without a
    // condition); the window must keep answering, and CANCEL must end it.
    sqlite3_progress_handler(session_.Handle(), 100000, &SqliteIndexLookup::WhileRunning, this);
    return true;
}

int SqliteIndexLookup::WhileRunning(void* self) {
    auto& lookup = *static_cast<SqliteIndexLookup*>(self);
    if (lookup.search_ == nullptr) return 0;
    const auto now = std::chrono::steady_clock::now();
    if (now - lookup.lastEvents_ >= std::chrono::milliseconds(100)) {
        lookup.lastEvents_ = now;
        lookup.search_->host().ProcessEvents();
    }
    return lookup.search_->cancelled() ? 1 : 0;
}

IndexStatement SqliteIndexLookup::Statement(SearchDriver& search, const IndexedFile& file, const std::string& crit) {
    search.SetCriteriaList({});
    search_ = &search;
    lastEvents_ = std::chrono::steady_clock::now();
    IndexStatement st;
    auto stop = [&] {
        session_.ClearError();
        search.RestoreControls();
        st.outcome = FileOutcome::stopped;
        return st;
    };
    if (!OpenFor(search)) {
        search.host().Messages().Information(QtfEscape(session_.LastError()));
        return stop();
    }
    SqliteLookupContext context{session_, search.host(), homedir_};
    const SqliteFileStep step = BuildSqliteStep(context, crit, file.ftable, file.ftitles);
    switch (step.kind) {
        case SqliteFileStep::Kind::Stop: return stop();
        case SqliteFileStep::Kind::Skip: return st;
        case SqliteFileStep::Kind::Run: break;
    }
    if (step.replaceResultLines) {
        search.resultlines().clear();
        search.resultlines().push_back(step.headerLine);
    }
    if (step.runOnce) search.SetRunOnce();
    st.sql = step.statement;
    st.session = &session_;
    st.rowPath = step.rowPath;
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
