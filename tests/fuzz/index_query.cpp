// The SQL that the index search builds for "Contains", "Starts With" and "Exact Match": whatever
// the criteria and the titles hold (quotes, percent signs, escapes, SQL of their own), the text
// is one statement that SQLite compiles and runs over a table with the file's columns, unless a
// criterion names no column of the file (its group is left empty for the search to decide).
//
// Input: one byte choosing the form and the match type, then a line of titles parted by ",",
// then the criteria text.
#include <sqlite3.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/Trim.h"
#include "index/IndexFormat.h"
#include "search/ColumnLetters.h"
#include "search/CriteriaText.h"
#include "search/IndexQuery.h"
#include "FuzzCheck.h"

using namespace vantrel;
using namespace vantrel::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const std::vector<std::string> letters = BuildColumnLetters();
    const LikeForm form = static_cast<LikeForm>(data[0] % 3);
    const int matchtype = (data[0] / 3) % 3;  // 2 builds no groups at all
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t lf = rest.find('\n');
    const std::string_view titleLine = rest.substr(0, lf);
    const std::string_view crit = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);

    // The titles as the index build names them, one column each (SQLite folds the case of names).
    std::vector<std::string> names;
    std::set<std::string> columns;
    std::size_t j = 0;
    for (std::size_t from = 0;; ++j) {
        const std::size_t comma = titleLine.find(',', from);
        const std::string name = TitleName(titleLine.substr(from, comma - from), j, 0);
        std::string column = ColumnName(name);
        for (char& c : column) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (columns.insert(column).second) names.push_back(name);
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    const std::string titles = TitlesText(names);

    // The criteria field cannot hold a zero byte (GTK drops them); SQLite would end the text there.
    std::string text(TrimView(crit));
    std::erase(text, '\0');
    RemoveUrlPrefixes(text);
    const int lookup = form == LikeForm::Contains ? kContains : form == LikeForm::StartsWith ? kStartsWith : kExactMatch;
    const std::vector<std::string> criterialist = BuildCriteriaList(text, lookup);
    const std::string sql = BuildIndexQuery(form, criterialist, letters, matchtype, "table1", titles);
    Check(sql.rfind(SelectAllFrom("table1"), 0) == 0, "the statement does not start with its SELECT");
    Check(IndexQuerySize(form, criterialist, letters, matchtype, "table1", titles) == sql.size(),
          "the length found beforehand is not the statement's");

    sqlite3* db = nullptr;
    Check(sqlite3_open(":memory:", &db) == SQLITE_OK, "cannot open a database in memory");
    std::string schema = "CREATE TABLE table1 (id INTEGER PRIMARY KEY, fid INTEGER, frow TEXT";
    for (const std::string& name : names) schema += ", " + QuoteIdentifier(ColumnName(name)) + " TEXT";
    schema += "); INSERT INTO table1 (fid, frow) VALUES (1, '1');";
    Check(sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK, "cannot make the table");

    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, &tail);
    if (rc != SQLITE_OK && sql.find("()") != std::string::npos) {
        sqlite3_close(db);
        return 0;  // a group left empty
    }
    if (rc != SQLITE_OK) std::fprintf(stderr, "detail: %s\ndetail: %s\n", sqlite3_errmsg(db), sql.c_str());
    Check(rc == SQLITE_OK, "the statement does not compile");
    Check(TrimView(std::string_view(tail, static_cast<std::size_t>(sql.c_str() + sql.size() - tail))).empty(),
          "text follows the statement");
    int steps = 0;
    while (sqlite3_step(st) == SQLITE_ROW && ++steps < 10) {
    }
    Check(sqlite3_errcode(db) == SQLITE_OK || sqlite3_errcode(db) == SQLITE_DONE || sqlite3_errcode(db) == SQLITE_ROW,
          "the statement failed when run");
    sqlite3_finalize(st);
    sqlite3_close(db);
    return 0;
}
