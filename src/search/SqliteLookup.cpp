#include "search/SqliteLookup.h"

#include <sqlite3.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <optional>
#include <utility>

#include "base/QtfEscape.h"
#include "base/Trim.h"
#include "base/Utf8Case.h"
#include "csv/SplitTool.h"
#include "index/BoundedPrintf.h"
#include "index/IndexFormat.h"
#include "search/ResultLine.h"

namespace vantrel {

namespace {

// The text cut into runs outside quotes and quoted runs ('...' or "...", quotes included; a
// doubled quote inside closes and reopens, which keeps it inside). An unclosed quote runs to the
// end. Comments ("--" to the end of the line, "/* ... */") are cut out like quoted runs: they are
// left as typed, and an apostrophe in one ("-- it's") opens no literal that would swallow the
// words after the comment. Nothing the rewriting does adds or removes a quote or a comment mark,
// so the cut stays valid throughout.
struct Piece {
    std::string text;
    bool quoted = false;   // a literal, a quoted name or a comment
    bool comment = false;
};

// Where the next quoted run or comment begins, from `from` on.
std::size_t NextQuoted(std::string_view text, std::size_t from) {
    for (std::size_t at = text.find_first_of("'\"-/", from); at != std::string_view::npos;
         at = text.find_first_of("'\"-/", at + 1)) {
        const char c = text[at];
        if (c == '\'' || c == '"') return at;
        if (at + 1 < text.size() && text[at + 1] == (c == '-' ? '-' : '*')) return at;
    }
    return std::string_view::npos;
}

std::vector<Piece> CutAtQuotes(std::string_view text) {
    std::vector<Piece> pieces;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t quote = NextQuoted(text, i);
        if (quote != i) {
            const std::size_t end = quote == std::string_view::npos ? text.size() : quote;
            pieces.push_back({std::string(text.substr(i, end - i)), false});
            i = end;
            continue;
        }
        std::size_t end = text.size();
        bool comment = true;
        if (text.compare(i, 2, "--") == 0) {
            const std::size_t lf = text.find('\n', i + 2);
            if (lf != std::string_view::npos) end = lf;
        } else if (text.compare(i, 2, "/*") == 0) {
            const std::size_t close = text.find("*/", i + 2);
            if (close != std::string_view::npos) end = close + 2;
        } else {
            comment = false;
            const std::size_t close = text.find(text[i], i + 1);
            if (close != std::string_view::npos) end = close + 1;
        }
        pieces.push_back({std::string(text.substr(i, end - i)), true, comment});
        i = end;
    }
    return pieces;
}

std::string Join(const std::vector<Piece>& pieces) {
    std::string out;
    for (const Piece& p : pieces) out += p.text;
    return out;
}

// Left to right, without overlaps.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

bool IsNameByte(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x80 || u == '_' || (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z');
}

// The word INDEX, not the same letters inside a longer name (a column titled "INDEXED" named
// vtl_INDEXED must stay what it is).
std::size_t FindIndexWord(std::string_view text, std::size_t from) {
    constexpr std::string_view kIndex = "INDEX";
    for (std::size_t at = text.find(kIndex, from); at != std::string_view::npos; at = text.find(kIndex, at + 1)) {
        const bool before = at > 0 && IsNameByte(text[at - 1]);
        const bool after = at + kIndex.size() < text.size() && IsNameByte(text[at + kIndex.size()]);
        if (!before && !after) return at;
    }
    return std::string_view::npos;
}

void ReplaceOutsideQuotes(std::vector<Piece>& pieces, std::string_view from, std::string_view to) {
    for (Piece& p : pieces)
        if (!p.quoted) ReplaceAll(p.text, from, to);
}

// The keyword replacements, in the order they must be made: the capitals of the first rows are
// what the shorthands of the later rows look for.
constexpr std::array<std::pair<std::string_view, std::string_view>, 23> kKeywords{{
    {" index ", " INDEX "},
    {" filelist ", " FILELIST "},
    {" count( ", " COUNT( "},
    {"select ", "SELECT "},
    {" from ", " FROM "},
    {" all ", " ALL "},
    {" where ", " WHERE "},
    {" between ", " BETWEEN "},
    {" and ", " AND "},
    {" or ", " OR "},
    {" not ", " NOT "},
    {" glob ", " GLOB "},
    {" limit ", " LIMIT "},
    {" having ", " HAVING "},
    {" order ", " ORDER "},
    {" by ", " BY "},
    {" group ", " GROUP "},
    {"SELECT ALL ", "SELECT * "},
    {"SELECT FROM ", "SELECT * FROM "},
    {"SELECT WHERE ", "SELECT * FROM INDEX WHERE "},
    {"SELECT ALL WHERE ", "SELECT * FROM INDEX WHERE "},
    {"SELECT * WHERE ", "SELECT * FROM INDEX WHERE "},
    {"WHERE WHERE ", "WHERE "},
}};

bool HasNonAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return true;
    return false;
}

// The three table commands. "(?i)" makes only what follows it case-insensitive; the greedy
// ".*" in front makes a text naming several tables yield the last.
class CommandExpression {
public:
    explicit CommandExpression(const char* pattern) {
        int err = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                              PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &err, &offset, nullptr);
    }
    ~CommandExpression() { pcre2_code_free(code_); }
    CommandExpression(const CommandExpression&) = delete;
    CommandExpression& operator=(const CommandExpression&) = delete;

    // The capture groups of a match; nothing when it does not match (or the match fails).
    std::optional<std::vector<std::string>> Match(std::string_view subject) const {
        if (!code_) return std::nullopt;
        pcre2_match_data* data = pcre2_match_data_create_from_pattern(code_, nullptr);
        const char* s = subject.data() ? subject.data() : "";
        const int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(s), subject.size(), 0, 0, data, nullptr);
        std::optional<std::vector<std::string>> groups;
        if (rc > 0) {
            groups.emplace();
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
            for (int g = 1; g < rc; ++g) groups->emplace_back(s + ov[2 * g], ov[2 * g + 1] - ov[2 * g]);
        }
        pcre2_match_data_free(data);
        return groups;
    }

private:
    pcre2_code* code_ = nullptr;
};

struct FileListRow {
    std::string fpath;
    std::string ftitles;
};

std::optional<FileListRow> FindTable(SqliteSession& db, std::string_view table) {
    SqliteStatement st = db.Prepare("SELECT * FROM 'filelist' WHERE ftable = ?;");
    if (!st.Valid()) return std::nullopt;
    st.Bind(1, table);
    if (!st.Next()) return std::nullopt;
    return FileListRow{st.Text("fpath"), st.Text("ftitles")};
}

constexpr const char* kCheckTableInfo = " & Check the table info (Tools menu).";

SqliteFileStep Stop() {
    SqliteFileStep step;
    step.kind = SqliteFileStep::Kind::Stop;
    return step;
}

SqliteFileStep SplitCommand(SqliteLookupContext& context, const TableCommand& command) {
    MessageSink& messages = context.host.Messages();
    const std::optional<FileListRow> row = FindTable(context.db, command.table);
    if (!row) {
        messages.Information("[* [@3 " + command.table + " ] No such table! ]" + kCheckTableInfo);
        return Stop();
    }
    // The split reports its own refusals and failures; success is told only when it wrote.
    const SplitResult split = SplitIntoParts(context.host, context.homedir, row->fpath, "", command.parts);
    // The tool passes over a missing source without a word, which suits a file just chosen; a
    // table's file removed since the index was built would leave the command without an answer.
    if (split.outcome == SplitOutcome::NoSource) messages.Warning("Unable to open [* " + QtfEscape(row->fpath));
    if (split.outcome == SplitOutcome::Written)
        messages.Information("[* All Done! ] & Files were save in:- &" +
                             QtfEscape(SplitOutputFolder(context.homedir, "", row->fpath) + "/"));
    return Stop();
}

SqliteFileStep CompareCommand(SqliteLookupContext& context, const TableCommand& command, std::string_view ftable,
                              std::string_view ftitles) {
    const std::optional<FileListRow> first = FindTable(context.db, command.table);
    const std::string titles1 = first ? first->ftitles : std::string(ftitles);
    context.db.ClearError();
    const std::optional<FileListRow> second = FindTable(context.db, command.other);
    const std::string titles2 = second ? second->ftitles : std::string();
    context.db.ClearError();
    if (titles1 != titles2) {
        context.host.Messages().Information("[* [@3 " + command.table + " columns do not match " + command.other +
                                            " columns ]]" + kCheckTableInfo);
        return Stop();
    }
    SqliteFileStep step;
    step.kind = SqliteFileStep::Kind::Run;
    step.replaceResultLines = true;
    step.headerLine = TableHeaderLine(titles1);
    step.statement = FinishSqliteStatement("", CompareText(command.table, command.other, titles1), ftable);
    step.runOnce = true;
    if (first) step.rowPath = first->fpath;
    return step;
}

SqliteFileStep TableStatement(SqliteLookupContext& context, const TableCommand& command, std::string_view rewritten,
                              std::string_view ftable) {
    const std::optional<FileListRow> row = FindTable(context.db, command.table);
    if (!row) {
        context.host.Messages().Information("[* [@3 " + command.table + " does not exist ]]" + kCheckTableInfo);
        return Stop();
    }
    context.db.ClearError();
    SqliteFileStep step;
    step.kind = SqliteFileStep::Kind::Run;
    step.replaceResultLines = true;
    step.headerLine = TableHeaderLine(row->ftitles);
    step.statement = FinishSqliteStatement("", rewritten, ftable);
    step.runOnce = true;
    step.rowPath = row->fpath;
    return step;
}

}  // namespace

std::vector<std::string> SqliteWords(std::string_view crit) {
    std::vector<std::string> words;
    std::string word;
    for (const Piece& p : CutAtQuotes(TrimView(crit))) {
        if (p.quoted) {
            word += p.text;
            continue;
        }
        for (char c : p.text) {
            if (c != ' ') {
                word.push_back(c);
            } else if (!word.empty()) {
                words.push_back(std::move(word));
                word.clear();
            }
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::string SqliteStatementPrefix(const std::vector<std::string>& words, std::string_view ftable) {
    if (!words.empty()) {
        std::string first;
        AppendUpperUtf8(TrimView(words.front()), first);
        if (first == "SELECT") return {};
    }
    return "SELECT * FROM " + std::string(ftable) + " WHERE ";
}

std::string RewriteSqliteWords(const std::vector<std::string>& words, std::string_view ftitles) {
    const std::string titles = LowerUtf8(ftitles);
    // A statement's opening SELECT is the keyword even in a file with a column titled "Select";
    // named as that column it would make every statement over the file a syntax error.
    const bool opensWithSelect = SqliteStatementPrefix(words, "").empty();
    std::string text;
    for (const std::string& word : words) {
        const bool quoted = word.find_first_of("'\"") != std::string::npos;
        const bool keyword = opensWithSelect && &word == &words.front();
        if (!quoted && !keyword && titles.find("|vtl_" + LowerUtf8(word) + "|") != std::string::npos) {
            // SQLite folds the case of ASCII letters in names, not of others: a title with
            // capitals outside ASCII is only found under the lower-case name its column has.
            text += HasNonAscii(word) ? ColumnName(word) : "vtl_" + word;
        } else {
            text += word;
        }
        text += ' ';
    }
    std::vector<Piece> pieces = CutAtQuotes(text);
    for (const auto& [from, to] : kKeywords) ReplaceOutsideQuotes(pieces, from, to);
    return Join(pieces);
}

bool UsesIndexWord(std::string_view rewritten) {
    for (const Piece& p : CutAtQuotes(rewritten))
        if (!p.quoted && FindIndexWord(p.text, 0) != std::string::npos) return true;
    return false;
}

std::string FinishSqliteStatement(std::string_view prefix, std::string_view rewritten, std::string_view ftable) {
    std::vector<Piece> pieces = CutAtQuotes(TrimView(rewritten));
    for (Piece& p : pieces) {
        if (p.quoted) continue;
        for (std::size_t at = FindIndexWord(p.text, 0); at != std::string::npos;
             at = FindIndexWord(p.text, at + ftable.size()))
            p.text.replace(at, 5, ftable);
    }
    // The ";" typed at the end and the one added make one; a literal keeps its own ";;".
    std::vector<Piece> statement = CutAtQuotes(std::string(prefix) + Join(pieces) + ";");
    ReplaceOutsideQuotes(statement, ";;", ";");
    return Join(statement);
}

TableCommand MatchTableCommand(std::string_view rewritten) {
    static const CommandExpression split("^.*(?i)(table[0-9]{1,4})\\s*split\\s*([0-9]{1,5}).*$");
    static const CommandExpression compare("^.*(?i)(table[0-9]{1,4})\\s*compare\\s*(table[0-9]{1,4}).*$");
    static const CommandExpression table("^.*(?i)(table[0-9]{1,4})\\s*.*$");
    // Quoted text and comments are emptied first: a value such as 'table9' names no table. Names
    // are taken in lower case, as the index writes them, so TABLE3 finds table3 as SQL would.
    std::vector<Piece> pieces = CutAtQuotes(rewritten);
    for (Piece& p : pieces)
        if (p.quoted) p.text = p.comment ? " " : "''";
    const std::string subject = Join(pieces);
    TableCommand command;
    if (auto g = split.Match(subject)) {
        command.kind = TableCommand::Kind::Split;
        command.table = LowerUtf8((*g)[0]);
        command.parts = std::stoi((*g)[1]);
    } else if (auto c = compare.Match(subject)) {
        command.kind = TableCommand::Kind::Compare;
        command.table = LowerUtf8((*c)[0]);
        command.other = LowerUtf8((*c)[1]);
    } else if (auto t = table.Match(subject)) {
        command.kind = TableCommand::Kind::Table;
        command.table = LowerUtf8((*t)[0]);
    }
    return command;
}

std::vector<std::string> TitleColumns(std::string_view ftitles) {
    std::string text(ftitles);
    ReplaceAll(text, "|frow|", "");
    std::vector<std::string> columns;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t bar = text.find('|', from);
        if (bar == std::string::npos) bar = text.size();
        if (bar > from) columns.push_back(text.substr(from, bar - from));
        from = bar + 1;
    }
    return columns;
}

std::string TableHeaderLine(std::string_view ftitles) {
    std::vector<std::string> names;
    for (std::string column : TitleColumns(ftitles)) {
        ReplaceAll(column, "vtl_", "");
        names.push_back(std::move(column));
    }
    return BuildHeaderLine(names);
}

std::string CompareText(std::string_view t1, std::string_view t2, std::string_view ftitles) {
    const std::string from(t1), other(t2);
    std::string text = "SELECT DISTINCT * FROM " + from + " WHERE ";
    bool first = true;
    for (const std::string& column : TitleColumns(ftitles)) {
        // The data table's column is the lower-case name; in the case of `ftitles` a name with
        // capitals outside ASCII would not be found.
        const std::string name = column.rfind("vtl_", 0) == 0 ? column.substr(4) : column;
        const std::string c = QuoteIdentifier(ColumnName(name));
        text += first ? " ( " + c + " NOT IN ( SELECT DISTINCT " + c + " FROM " + other + " ))"
                      : " OR ( " + c + " NOT IN (SELECT DISTINCT " + c + " FROM " + other + " ))";
        first = false;
    }
    return text + " ;";
}

SqliteFileStep BuildSqliteStep(SqliteLookupContext& context, std::string_view crit, std::string_view ftable,
                               std::string_view ftitles) {
    const std::vector<std::string> words = SqliteWords(crit);
    // The criteria were emptied during the search: there is nothing to ask of this file.
    if (words.empty()) return {};
    const std::string prefix = SqliteStatementPrefix(words, ftable);
    const std::string rewritten = RewriteSqliteWords(words, ftitles);
    if (!UsesIndexWord(rewritten) && prefix.empty()) {
        const TableCommand command = MatchTableCommand(rewritten);
        switch (command.kind) {
            case TableCommand::Kind::Split: return SplitCommand(context, command);
            case TableCommand::Kind::Compare: return CompareCommand(context, command, ftable, ftitles);
            case TableCommand::Kind::Table: return TableStatement(context, command, rewritten, ftable);
            case TableCommand::Kind::None:
                context.host.Messages().Information("[* [@3 SQL Error ]] ");
                return Stop();
        }
    }
    SqliteFileStep step;
    step.kind = SqliteFileStep::Kind::Run;
    step.statement = FinishSqliteStatement(prefix, rewritten, ftable);
    return step;
}

bool SqliteErrorStopsSearch(const std::string& error, MessageSink& messages) {
    if (error.find("no such") != std::string::npos) return false;
    messages.Information(QtfEscape(error));
    return true;
}

namespace {

// Functions that reach past the database: fts3_tokenizer() hands out and replaces the code
// addresses of tokenizers, load_extension() loads code, and readfile()/writefile()/edit() (the
// shell's, should a build ever carry them) read and write files.
bool IsRefusedFunction(const char* name) {
    for (const char* refused : {"fts3_tokenizer", "load_extension", "readfile", "writefile", "edit"})
        if (sqlite3_stricmp(name, refused) == 0) return true;
    return false;
}

// Asked by SQLite for every action a statement is compiled to do: reading is allowed, everything
// else (writes, schema changes, ATTACH, transactions, pragmas, ANALYZE, the refused functions)
// fails the statement with "not authorized". The statements typed by the user always begin with
// SELECT, and the session's own settings are made before the authorizer is in place, so no pragma
// is needed here; the pragma_...() table functions and the other table-valued functions (which
// SQLite sets up with what it checks as a change of the schema) are refused along with them.
int ReadOnlyAuthorizer(void*, int action, const char*, const char* second, const char*, const char*) {
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_READ:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_FUNCTION:
            return second != nullptr && IsRefusedFunction(second) ? SQLITE_DENY : SQLITE_OK;
        default:
            return SQLITE_DENY;
    }
}

}  // namespace

bool OpenSqliteLookupSession(SqliteSession& session, const std::string& dbfile) {
    if (!session.OpenReadOnly(dbfile)) return false;
    sqlite3* db = session.Handle();
    // A read-only connection still attaches other files (even creating them) and writes
    // temporary tables; neither may follow from a search.
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    // One value may grow no larger than the index can need: a statement that would make a
    // gigabyte (printf('%.*c', 999999999, 'x'), randomblob, zeroblob, replace) fails with "string
    // or blob too big" as soon as the value would pass the limit (most before anything of that
    // size is allocated), instead of taking the machine's memory inside one step, where CANCEL
    // cannot reach it.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kUserValueLimit);
    RegisterBoundedPrintf(session);
    // Debian's SQLite lets fts3_tokenizer() take a pointer as its second argument; off here, and
    // the authorizer below refuses the function altogether (its one-argument form shows an
    // address of the process).
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    session.Execute("PRAGMA query_only = 1;");
    session.ClearError();
    sqlite3_set_authorizer(db, &ReadOnlyAuthorizer, nullptr);
    return true;
}

}  // namespace vantrel
