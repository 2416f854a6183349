#pragma once
// A thin session and statement layer over SQLite's C API.
//
//   SqliteSession db;
//   if (!db.Open(path)) report(db.LastError());
//   SqliteStatement st = db.Prepare("SELECT ftable, fpath FROM filelist WHERE fsha = ?");
//   st.Bind(1, sha);
//   while (st.Next()) use(st.Text("ftable"), st.Text(1));
//   if (db.Failed()) ...; db.ClearError();
//
// Nothing throws: every failure is kept as the session's last error (code and text) until it is
// cleared, so a caller can run a series of statements and look once, the way the index build
// passes over the failures it expects. Prepare compiles only the first statement of a text; what
// follows it is ignored, so a text typed by the user can never smuggle in a second statement.
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace vantrel {

class SqliteStatement;

// Sets SQLite up the way every connection of the program wants it (no global memory statistics).
// Runs by itself before main and at every open; SQLite accepts it only before its first use.
void ConfigureSqlite();

class SqliteSession {
public:
    SqliteSession() = default;
    ~SqliteSession();
    SqliteSession(const SqliteSession&) = delete;
    SqliteSession& operator=(const SqliteSession&) = delete;

    // Opens (creating when missing) the database at `path`; closes what was open before.
    bool Open(const std::string& path);
    // Creates a new, empty database file at `path` and opens it for one thread only (SQLite then
    // takes no mutex on every call: the index build's own connection makes millions of calls);
    // fails when anything (a file, a link) is already there, so nothing is ever written through a link.
    bool CreateNew(const std::string& path);
    // Opens an existing database for reading only; writes then fail with SQLITE_READONLY.
    bool OpenReadOnly(const std::string& path);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    const std::string& Path() const { return path_; }

    // Compiles the first statement of `sql`. On failure the statement is not Valid() and the
    // error is kept here.
    SqliteStatement Prepare(std::string_view sql);
    // Prepares and steps the first statement of `sql` to its end, ignoring any rows.
    bool Execute(std::string_view sql);

    int64_t LastInsertId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int Changes() const;

    // The last failure since the error was cleared: SQLite's primary result code (0 when none)
    // and its message.
    bool Failed() const { return errorCode_ != 0; }
    int LastErrorCode() const { return errorCode_; }
    const std::string& LastError() const { return errorText_; }
    void ClearError();

    // Called by statements, and by callers that detect a failure of their own.
    void SetError(int code, std::string text);
    sqlite3* Handle() const { return db_; }

private:
    bool OpenWith(const std::string& path, int flags);
    void RecordError(int code);

    sqlite3* db_ = nullptr;
    std::string path_;
    int errorCode_ = 0;
    std::string errorText_;
};

// One compiled statement. Bind indexes count from 1, column indexes from 0, as in SQLite.
// A statement must not outlive the session that prepared it.
class SqliteStatement {
public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool Valid() const { return stmt_ != nullptr; }
    void Finalize();

    // Texts are bound as they are (bytes, not checked as UTF-8) and copied by SQLite.
    bool Bind(int index, std::string_view text);
    // Binds without a copy: the bytes must stay unchanged until the statement is reset or
    // stepped to its end. For hot loops that bind buffers they own.
    bool BindUnowned(int index, std::string_view text);
    bool Bind(int index, int64_t value);
    bool BindNull(int index);
    int ParameterCount() const;

    enum class StepResult { Row, Done, Error };
    StepResult Step();
    // Steps once and says whether a row is there; false at the end and on an error.
    bool Next() { return Step() == StepResult::Row; }
    // Steps to the end; true when that ran without an error.
    bool Run();
    // Makes the statement ready to run again; bindings stay unless cleared.
    void Reset();
    void ClearBindings();

    int ColumnCount() const;
    std::string ColumnName(int column) const;
    // -1 when no column has that name; names compare as SQLite compares them (ASCII case folded).
    int ColumnIndex(std::string_view name) const;
    bool IsNull(int column) const;
    std::string Text(int column) const;
    // The same without a copy; valid until the next step, reset or finalize.
    std::string_view TextView(int column) const;
    int64_t Int(int column) const;
    // By name; an unknown name gives an empty text or 0 and records an error on the session.
    std::string Text(std::string_view name) const;
    int64_t Int(std::string_view name) const;

private:
    friend class SqliteSession;
    SqliteStatement(SqliteSession* session, sqlite3_stmt* stmt) : session_(session), stmt_(stmt) {}
    bool Check(int rc);
    int NamedColumn(std::string_view name) const;

    SqliteSession* session_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// Errors of the storage rather than of a statement: a full disk, an I/O failure, a damaged or
// foreign file, no permission to write or to open, no memory, a lock held by someone else.
bool IsStorageFailure(int sqliteCode);
// The database is locked by another connection (another program, most likely).
bool IsBusyFailure(int sqliteCode);

}  // namespace vantrel
