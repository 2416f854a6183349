#pragma once
// What the index holds, for the "Show table info" report: per file its table, column titles,
// source file name and content digest, and the number of rows stored in all data tables.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

class SqliteSession;

// The rows of the data tables named in `filelist`, counted in 64 bits. A closed session, a
// missing `filelist` or a missing table counts 0; the session's error state is cleared after.
int64_t CountIndexedRecords(SqliteSession& db);

// The titles line of an entry: `ftitles` without its "vtl_" prefixes and its "|frow" column,
// the bars turned into ", ", minus the first character and the last two.
std::string TableInfoTitles(std::string_view ftitles);

// One file's entry of the report (its table, titles, source file name and digest, a rule).
std::string TableInfoEntry(std::string_view ftable, std::string_view fpath, std::string_view ftitles,
                           std::string_view frecs);

struct TableInfoReport {
    std::vector<std::string> entries;  // one per `filelist` row, in the order read
    std::optional<int64_t> total;      // set only when there was at least one entry
    std::string text;                  // plain text, line feeds included
};

// Reads `filelist` and counts the rows; SQL errors are passed over and cleared.
TableInfoReport MakeTableInfoReport(SqliteSession& db);

}  // namespace vantrel
