/*
 * Wraps the SQLite C API in a session that owns one connection and a movable statement that owns
 * one prepared statement. Each statement keeps a pointer to the session that prepared it and
 * reports failures through that session's SetError, so the session must outlive its statements.
 * Every way of opening goes through OpenWith. OpenWith makes sure the process-wide configuration
 * ran, closes any earlier connection and probes the file with a query. Stored error codes are
 * reduced to their primary code, the low byte, which is also what IsStorageFailure and
 * IsBusyFailure test.
 */
#include "index/Sqlite.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace vantrel {

// The lambda runs once per process, because it initialises a function-local static; later calls
// only read the flag.
void ConfigureSqlite() {
    // SQLite counts every allocation in process-wide statistics behind one global mutex, which a
    // build of millions of rows pays for on every call; nothing here reads those counts. It can
    // only be turned off before SQLite initialises, hence once, as early as possible.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

namespace {
// Before main: a program or test that opens a database through the C API alone still finds
// SQLite set up this way, as long as this layer is linked in.
const bool kConfiguredAtStart = (ConfigureSqlite(), true);
}  // namespace

SqliteSession::~SqliteSession() { Close(); }

bool SqliteSession::Open(const std::string& path) {
    return OpenWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

bool SqliteSession::CreateNew(const std::string& path) {
    // Closing first means a failed create leaves the session closed rather than still on the old
    // database.
    Close();
    // O_EXCL fails when the path already exists, and O_NOFOLLOW refuses a symbolic link as the
    // last component. SQLite then opens the empty file it finds without the create flag.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(SQLITE_CANTOPEN, std::strerror(errno));
        return false;
    }
    ::close(fd);
    // With NOMUTEX the connection does no locking of its own, so one session must be used from one
    // thread at a time.
    return OpenWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX);
}

// Without the create flag a missing file is an open failure here.
bool SqliteSession::OpenReadOnly(const std::string& path) { return OpenWith(path, SQLITE_OPEN_READONLY); }

bool SqliteSession::OpenWith(const std::string& path, int flags) {
    ConfigureSqlite();
    Close();
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite hands back a handle even when the open fails, to carry the message.
        SetError(rc, handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        // sqlite3_close_v2 on a null handle does nothing, so both failure forms are covered.
        sqlite3_close_v2(handle);
        return false;
    }
    sqlite3_extended_result_codes(handle, 0);
    // The handle and path are set before the probe so that RecordError reads the connection's
    // message and Close clears both.
    db_ = handle;
    path_ = path;
    // Opening does not read the file; a file that is not a database shows up only here.
    sqlite3_stmt* probe = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    // The count must come back as a row; anything else takes the connection's code. A plain text
    // file, for example, fails here with SQLITE_NOTADB.
    if (rc == SQLITE_OK) rc = sqlite3_step(probe) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(db_);
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK) {
        RecordError(rc);
        Close();
        return false;
    }
    return true;
}

void SqliteSession::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
}

SqliteStatement SqliteSession::Prepare(std::string_view sql) {
    if (!db_) {
        SetError(SQLITE_MISUSE, "database not open");
        return {};
    }
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement in `sql` is compiled; the rest of the text is ignored, so Execute
    // runs one statement.
    int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        RecordError(rc);
        sqlite3_finalize(stmt);
        return {};
    }
    return SqliteStatement(this, stmt);
}

bool SqliteSession::Execute(std::string_view sql) {
    SqliteStatement st = Prepare(sql);
    // Text with no statement in it, such as an empty string, gives SQLITE_OK with a null
    // statement. That yields an invalid statement with no error recorded, which Failed() tells
    // apart from a prepare that failed.
    if (!st.Valid()) return !Failed() && db_ != nullptr;  // an empty text is no failure
    return st.Run();
}

int64_t SqliteSession::LastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int SqliteSession::Changes() const { return db_ ? sqlite3_changes(db_) : 0; }

void SqliteSession::ClearError() {
    errorCode_ = 0;
    errorText_.clear();
}

void SqliteSession::SetError(int code, std::string text) {
    // Example: SQLITE_IOERR_READ, 266, is kept as 10, plain SQLITE_IOERR.
    errorCode_ = code & 0xff;
    errorText_ = std::move(text);
}

void SqliteSession::RecordError(int code) {
    SetError(code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
}

bool IsStorageFailure(int sqliteCode) {
    // Lack of space, I/O errors, corruption, permissions, memory and lock contention count. Codes
    // such as SQLITE_ERROR from bad SQL or SQLITE_CONSTRAINT do not.
    switch (sqliteCode & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
    case SQLITE_AUTH:
        return true;
    default:
        return false;
    }
}

bool IsBusyFailure(int sqliteCode) {
    const int primary = sqliteCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// ---- statements ----

SqliteStatement::~SqliteStatement() { Finalize(); }

// The source is left with null pointers, so its destructor finalizes nothing.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : session_(std::exchange(other.session_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // The statement held until now is finalized before the other's is taken over. The
        // self-move test keeps it from finalizing its own.
        Finalize();
        session_ = std::exchange(other.session_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

void SqliteStatement::Finalize() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

bool SqliteStatement::Check(int rc) {
    if (rc == SQLITE_OK) return true;
    // The message comes from the statement's connection. A statement with no session still returns
    // false but records nothing.
    if (session_) session_->SetError(rc, sqlite3_errmsg(sqlite3_db_handle(stmt_)));
    return false;
}

bool SqliteStatement::Bind(int index, std::string_view text) {
    if (!stmt_) return false;
    // A null pointer would bind NULL; an empty text must stay a text.
    const char* data = text.data() ? text.data() : "";
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go away once Bind
    // returns.
    return Check(sqlite3_bind_text64(stmt_, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

bool SqliteStatement::BindUnowned(int index, std::string_view text) {
    if (!stmt_) return false;
    const char* data = text.data() ? text.data() : "";
    // SQLITE_STATIC keeps only the pointer, so the text must stay valid until the parameter is
    // bound again or the statement is finalized.
    return Check(sqlite3_bind_text64(stmt_, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8));
}

bool SqliteStatement::Bind(int index, int64_t value) {
    return stmt_ && Check(sqlite3_bind_int64(stmt_, index, value));
}

bool SqliteStatement::BindNull(int index) { return stmt_ && Check(sqlite3_bind_null(stmt_, index)); }

int SqliteStatement::ParameterCount() const { return stmt_ ? sqlite3_bind_parameter_count(stmt_) : 0; }

SqliteStatement::StepResult SqliteStatement::Step() {
    if (!stmt_) return StepResult::Error;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return StepResult::Row;
    if (rc == SQLITE_DONE) return StepResult::Done;
    Check(rc);
    return StepResult::Error;
}

bool SqliteStatement::Run() {
    StepResult r;
    // Every row is stepped over and discarded; the result is true only when the statement reaches
    // done.
    while ((r = Step()) == StepResult::Row) {
    }
    return r == StepResult::Done;
}

void SqliteStatement::Reset() {
    // The result of reset repeats the last step's failure, which Step already recorded.
    if (stmt_) sqlite3_reset(stmt_);
}

void SqliteStatement::ClearBindings() {
    // sqlite3_reset keeps the bound values; this sets every parameter back to NULL.
    if (stmt_) sqlite3_clear_bindings(stmt_);
}

int SqliteStatement::ColumnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

std::string SqliteStatement::ColumnName(int column) const {
    const char* name = stmt_ ? sqlite3_column_name(stmt_, column) : nullptr;
    return name ? name : "";
}

int SqliteStatement::ColumnIndex(std::string_view name) const {
    int n = ColumnCount();
    for (int i = 0; i < n; ++i) {
        const char* c = sqlite3_column_name(stmt_, i);
        // Names of equal length are compared without regard to ASCII case, so "FPATH" finds fpath.
        // The first match wins.
        if (c && std::string_view(c).size() == name.size() &&
            sqlite3_strnicmp(c, name.data(), static_cast<int>(name.size())) == 0)
            return i;
    }
    return -1;
}

bool SqliteStatement::IsNull(int column) const {
    return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::string SqliteStatement::Text(int column) const {
    if (!stmt_ || column < 0 || column >= ColumnCount()) return {};
    // text before bytes: the byte count is that of the text form.
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    int n = sqlite3_column_bytes(stmt_, column);
    // A NULL column gives a null pointer and so an empty string, the same as an empty text; IsNull
    // tells the two apart.
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

std::string_view SqliteStatement::TextView(int column) const {
    if (!stmt_ || column < 0 || column >= ColumnCount()) return {};
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    const int n = sqlite3_column_bytes(stmt_, column);
    // The view points into SQLite's own buffer and stays valid only until the next step, reset or
    // finalize of this statement.
    return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string_view();
}

int64_t SqliteStatement::Int(int column) const {
    if (!stmt_ || column < 0 || column >= ColumnCount()) return 0;
    // A column out of range reads as 0, which looks the same as a stored 0.
    return sqlite3_column_int64(stmt_, column);
}

int SqliteStatement::NamedColumn(std::string_view name) const {
    int i = ColumnIndex(name);
    // A missing name records SQLITE_RANGE on the session and gives -1, which Text and Int turn
    // into an empty string and 0.
    if (i < 0 && session_) session_->SetError(SQLITE_RANGE, "no such column: " + std::string(name));
    return i;
}

std::string SqliteStatement::Text(std::string_view name) const { return Text(NamedColumn(name)); }

int64_t SqliteStatement::Int(std::string_view name) const { return Int(NamedColumn(name)); }

}  // namespace vantrel
