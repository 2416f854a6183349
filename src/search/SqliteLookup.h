#pragma once
// The lookup type "Sqlite": the criteria are SQL, a condition on the file's table or a whole
// SELECT, turned into a statement for every indexed file.
//
//   SqliteFileStep step = BuildSqliteStep(context, crit, ftable, ftitles);
//   switch (step.kind) { Run: run step.statement on context.db ...; Skip: next file; Stop: ... }
//   ... after running:  if (SqliteErrorStopsSearch(error, messages)) stop
//
// The rewriting names columns by their titles ("name" -> "vtl_name"), writes the SQL keywords
// in capitals so the shorthands below can be found ("select where x" -> "SELECT * FROM INDEX
// WHERE x"), and puts the file's table in place of the word INDEX. Text between quotes, and
// comments, are left exactly as typed: 'salt and pepper' keeps its "and", 'name' stays a value, and two blanks
// inside a literal stay two.
//
// A SELECT that does not use INDEX may be one of three table commands, which name tables of the
// index directly ("table" and a number): "tableN split K" splits the table's file into K parts,
// "tableA compare tableB" lists the rows of tableA with a value that the same column of tableB
// lacks, and any other statement naming a table runs once over that table.
//
// The user's statement can only read: it runs on a session of its own, opened read-only, with
// an authorizer that allows reading alone (OpenSqliteLookupSession).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Host.h"
#include "index/IndexFormat.h"
#include "index/Sqlite.h"

namespace vantrel {

// The criteria split at blanks, empty parts dropped; quoted text ('...' or "...") stays inside
// its word with its blanks.
std::vector<std::string> SqliteWords(std::string_view crit);

// "SELECT * FROM " + ftable + " WHERE ", or empty when the first word is SELECT (any case).
// No words: the prefix stays (there is no first word to be SELECT).
std::string SqliteStatementPrefix(const std::vector<std::string>& words, std::string_view ftable);

// The words, each with a blank after it: a word that is a column title of the file (compared
// regardless of case with the names in `ftitles`) gets "vtl_" in front, save the SELECT that
// opens a statement, then the keyword
// replacements apply in their order, outside quotes only.
std::string RewriteSqliteWords(const std::vector<std::string>& words, std::string_view ftitles);

// The rewritten text holds the word INDEX (capitals) outside quotes, not as part of a longer name.
bool UsesIndexWord(std::string_view rewritten);

// The statement: prefix, the rewritten text trimmed with every word INDEX outside quotes turned
// into `ftable`, then ";"; a doubled ";;" becomes one.
std::string FinishSqliteStatement(std::string_view prefix, std::string_view rewritten, std::string_view ftable);

struct TableCommand {
    enum class Kind { None, Split, Compare, Table };
    Kind kind = Kind::None;
    std::string table;  // lower case, as the index names its tables
    std::string other;  // the second table of a compare
    int parts = 0;      // of a split
};

// The first of the three commands whose expression matches the rewritten text, split, compare,
// then table. Table names inside quotes do not count.
TableCommand MatchTableCommand(std::string_view rewritten);

// The column names of `ftitles` ("|frow|vtl_Name|vtl_City|" -> vtl_Name, vtl_City).
std::vector<std::string> TitleColumns(std::string_view ftitles);
// The header line of a table's rows: "Source", "Row", then the column names without "vtl_".
std::string TableHeaderLine(std::string_view ftitles);
// The compare command's statement over the columns of `ftitles`.
std::string CompareText(std::string_view t1, std::string_view t2, std::string_view ftitles);

// What the index search does with one file under the lookup type "Sqlite".
struct SqliteFileStep {
    enum class Kind {
        Run,   // run `statement`
        Skip,  // nothing to run for this file
        Stop,  // a message was shown (or the split ran): the search stops now
    };
    Kind kind = Kind::Skip;
    std::string statement;
    bool runOnce = false;           // the search ends after this file
    bool replaceResultLines = false;  // the file's result lines start again from `headerLine`
    std::string headerLine;
    std::string rowPath;  // the file the rows come from; empty: the file being searched
};

struct SqliteLookupContext {
    SqliteSession& db;    // where the filelist rows are read and the statement runs
    Host& host;           // messages, and the split tool's progress display
    std::string homedir;  // the split command writes under "VTL-SPLIT" in it
};

SqliteFileStep BuildSqliteStep(SqliteLookupContext& context, std::string_view crit, std::string_view ftable,
                               std::string_view ftitles);

// After the statement failed with SQLite's message `error`: an error that does not contain
// "no such" (a table or column that does not exist, which gives the file no rows) is shown, and
// the search stops.
bool SqliteErrorStopsSearch(const std::string& error, MessageSink& messages);

// The longest value a statement typed by the user may make or read: twice the longest line the
// index stores (index/IndexFormat.h), room for a whole row of such a line and a sort key copied
// from it, far below SQLite's own gigabyte.
inline constexpr int kUserValueLimit = static_cast<int>(2 * kMaxIndexedLine);

// Opens `dbfile` for the user's statements: read-only, no attached databases, no temporary
// tables, no value longer than kUserValueLimit, and an authorizer that lets statements read and
// nothing else (refused: every write and schema change, ATTACH, pragmas that set anything,
// transactions, fts3_tokenizer() and load_extension()). False when it cannot be opened.
bool OpenSqliteLookupSession(SqliteSession& session, const std::string& dbfile);

}  // namespace vantrel
