#pragma once
// printf() and format() that refuse a width or precision past the session's length limit.
//
//   RegisterBoundedPrintf(db);   // after sqlite3_limit(db, SQLITE_LIMIT_LENGTH, ...)
//
// SQLite's own printf() stays within the length limit in memory, but "%.*c" with a precision of a
// billion still appends its character a billion times, one call each, before giving up: seconds of
// one step that CANCEL cannot reach, and then a NULL instead of an error. Here such a width or
// precision fails the call at once with "string or blob too big"; every other call is formatted by
// SQLite's own printf() on a private in-memory connection, so the results are exactly SQLite's.

namespace vantrel {

class SqliteSession;

// Replaces printf() and format() on the session. False when the session refused (it is closed).
bool RegisterBoundedPrintf(SqliteSession& db);

}  // namespace vantrel
