// The "Sqlite" lookup's rewriting of the criteria into a statement, and the statement run on the
// read-only lookup session. Text between quotes comes out exactly as typed at every step; the
// statement starts with its prefix and ends with one ";"; running it never changes the index,
// whatever SQL the user typed.
//
// Input: the criteria text.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/Trim.h"
#include "index/Sqlite.h"
#include "search/SqliteLookup.h"
#include "FuzzScratch.h"

using namespace vantrel;
using namespace vantrel::fuzzing;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTitles = "|frow|vtl_Name|vtl_City|vtl_INDEXED|vtl_Last_Name|";

// The quoted runs of a text, quotes included: from a quote to the next of the same kind. A quote
// left open runs to the end and is left out: the statement is an error whatever follows it.
// Comments ("--" to the end of the line, "/* ... */") are skipped as SQL skips them: a quote in
// one opens nothing.
std::vector<std::string_view> QuotedRuns(std::string_view text) {
    std::vector<std::string_view> runs;
    std::size_t i = 0;
    while ((i = text.find_first_of("'\"-/", i)) != std::string_view::npos) {
        if (text[i] == '-' || text[i] == '/') {
            const std::string_view open = text[i] == '-' ? "--" : "/*";
            if (text.compare(i, 2, open) != 0) {
                ++i;
                continue;
            }
            const std::string_view close = text[i] == '-' ? "\n" : "*/";
            const std::size_t end = text.find(close, i + 2);
            if (end == std::string_view::npos) break;
            i = end + close.size();
            continue;
        }
        const std::size_t close = text.find(text[i], i + 1);
        if (close == std::string_view::npos) break;
        runs.push_back(text.substr(i, close + 1 - i));
        i = close + 1;
    }
    return runs;
}

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Index {
    fs::path file;
    std::string bytes;  // as made
    SqliteSession session;
};

Index& TheIndex() {
    static Index made;
    static const bool ready = [] {
        made.file = ScratchFolder() / "csvindex.db";
        sqlite3* db = nullptr;
        Check(sqlite3_open(made.file.c_str(), &db) == SQLITE_OK, "cannot make the index");
        const char* sql =
            "CREATE TABLE filelist (id INTEGER primary key, ftable TEXT, fpath TEXT, fsha TEXT, frecs TEXT, "
            "ftitles TEXT );"
            "CREATE TABLE table1 (id INTEGER primary key autoincrement, fid INTEGER, frow TEXT, vtl_Name TEXT, "
            "vtl_City TEXT, vtl_INDEXED TEXT, vtl_Last_Name TEXT);"
            "CREATE TABLE table2 (id INTEGER primary key autoincrement, fid INTEGER, frow TEXT, vtl_Name TEXT, "
            "vtl_City TEXT, vtl_INDEXED TEXT, vtl_Last_Name TEXT);"
            "INSERT INTO filelist VALUES (1, 'table1', '/d/a.csv', 's1', 'x', '|frow|vtl_Name|vtl_City|vtl_INDEXED|vtl_Last_Name|');"
            "INSERT INTO table1 (fid, frow, vtl_Name, vtl_City, vtl_INDEXED, vtl_Last_Name) VALUES "
            "(1, '1', 'John', 'Leeds', 'y', 'Smith'), (1, '2', 'Ann', 'York', '', 'O''Brien');"
            "INSERT INTO table2 SELECT * FROM table1;";
        Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, "cannot fill the index");
        sqlite3_close(db);
        made.bytes = Contents(made.file);
        Check(OpenSqliteLookupSession(made.session, made.file.string()), "cannot open the lookup session");
        return true;
    }();
    (void)ready;
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The criteria field cannot hold a zero byte (GTK drops them); SQLite would end the text there.
    std::string crit(reinterpret_cast<const char*>(data), size);
    std::erase(crit, '\0');

    const std::vector<std::string> words = SqliteWords(crit);
    std::string joined;
    for (const std::string& w : words) {
        Check(!w.empty(), "an empty word");
        joined += w + " ";
    }
    Check(QuotedRuns(joined) == QuotedRuns(TrimView(crit)), "quoted text changed when cut into words");

    const std::string rewritten = RewriteSqliteWords(words, kTitles);
    Check(QuotedRuns(rewritten) == QuotedRuns(joined), "quoted text changed in the rewriting");
    const std::string prefix = SqliteStatementPrefix(words, "table1");
    const std::string statement = FinishSqliteStatement(prefix, rewritten, "table1");
    Check(statement.rfind(prefix, 0) == 0, "the statement does not start with its prefix");
    Check(!statement.empty() && statement.back() == ';', "the statement does not end with ;");
    Check(QuotedRuns(statement) == QuotedRuns(rewritten), "quoted text changed in the finished statement");
    UsesIndexWord(rewritten);
    const TableCommand command = MatchTableCommand(rewritten);
    if (command.kind == TableCommand::Kind::Compare) CompareText(command.table, command.other, kTitles);

    // Whatever it is, the statement only reads: a bounded number of steps and rows.
    Index& index = TheIndex();
    int budget = 20000;
    sqlite3_progress_handler(index.session.Handle(), 100, [](void* left) { return --*static_cast<int*>(left) < 0 ? 1 : 0; },
                             &budget);
    SqliteStatement st = index.session.Prepare(statement);
    for (int rows = 0; st.Valid() && rows < 100 && st.Next(); ++rows) {
    }
    st.Finalize();
    sqlite3_progress_handler(index.session.Handle(), 0, nullptr, nullptr);
    index.session.ClearError();
    Check(Contents(index.file) == index.bytes, "a statement changed the index");
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(ScratchFolder())) files += entry.path() != index.file;
    Check(files == 0, "a statement made a file beside the index");
    return 0;
}
