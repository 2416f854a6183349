#include "index/BoundedPrintf.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

#include "index/Sqlite.h"

namespace vantrel {

namespace {

// The private connection that formats, and its statements by number of arguments.
struct Formatter {
    sqlite3* scratch = nullptr;
    std::map<int, sqlite3_stmt*> statements;

    ~Formatter() {
        for (auto& [args, st] : statements) sqlite3_finalize(st);
        sqlite3_close_v2(scratch);
    }
    sqlite3_stmt* For(int args) {
        auto it = statements.find(args);
        if (it != statements.end()) return it->second;
        std::string sql = "SELECT printf(";
        for (int i = 1; i <= args; ++i) sql += (i > 1 ? ",?" : "?") + std::to_string(i);
        sql += ")";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(scratch, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return nullptr;
        return statements.emplace(args, st).first->second;
    }
};

// A width or precision as SQLite's printf() takes it: digits, or "*" for the next argument, kept
// to 31 bits the way SQLite keeps them (a negative "*" only justifies to the left).
std::int64_t Amount(const char*& at, sqlite3_value** argv, int argc, int& next) {
    if (*at == '*') {
        ++at;
        const std::int64_t raw = next < argc ? sqlite3_value_int64(argv[next]) : 0;
        ++next;
        const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
        return v >= 0 ? v : (v >= -2147483647 ? -static_cast<std::int64_t>(v) : 0);
    }
    std::uint32_t n = 0;
    for (; *at >= '0' && *at <= '9'; ++at) n = n * 10 + static_cast<std::uint32_t>(*at - '0');
    return n & 0x7fffffff;
}

// True when some conversion of `format` asks for more characters than `limit`.
bool AsksTooMuch(const char* format, sqlite3_value** argv, int argc, std::int64_t limit) {
    int next = 1;  // argv[0] is the format
    for (const char* at = std::strchr(format, '%'); at != nullptr; at = std::strchr(at, '%')) {
        ++at;
        if (*at == '%') {
            ++at;
            continue;
        }
        while (*at != '\0' && std::strchr("-+ #!0,", *at) != nullptr) ++at;
        if (Amount(at, argv, argc, next) > limit) return true;
        if (*at == '.') {
            ++at;
            if (Amount(at, argv, argc, next) > limit) return true;
        }
        while (*at == 'l') ++at;
        if (*at == '\0') break;
        // Every conversion but "%n" and "%%" (also with a width, as in "%5%") takes an argument;
        // SQLite stops at one it does not know, and the arguments counted after it then count for
        // nothing.
        if (*at != 'n' && *at != '%') ++next;
        ++at;
    }
    return false;
}

void BoundedPrintf(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (argc < 1) return;
    const char* format = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (format == nullptr) return;  // printf(NULL) is NULL
    const std::int64_t limit = sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1);
    if (AsksTooMuch(format, argv, argc, limit)) {
        sqlite3_result_error_toobig(context);
        return;
    }
    auto* formatter = static_cast<Formatter*>(sqlite3_user_data(context));
    sqlite3_limit(formatter->scratch, SQLITE_LIMIT_LENGTH, static_cast<int>(limit));
    sqlite3_stmt* st = formatter->For(argc);
    if (st == nullptr) {
        sqlite3_result_error(context, sqlite3_errmsg(formatter->scratch), -1);
        return;
    }
    for (int i = 0; i < argc; ++i) sqlite3_bind_value(st, i + 1, argv[i]);
    if (sqlite3_step(st) == SQLITE_ROW) {
        sqlite3_result_value(context, sqlite3_column_value(st, 0));
    } else {
        sqlite3_result_error(context, sqlite3_errmsg(formatter->scratch), -1);
        sqlite3_result_error_code(context, sqlite3_errcode(formatter->scratch));
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
}

void DeleteFormatter(void* p) { delete static_cast<Formatter*>(p); }

}  // namespace

bool RegisterBoundedPrintf(SqliteSession& db) {
    if (!db.IsOpen()) return false;
    bool ok = true;
    for (const char* name : {"printf", "format"}) {
        auto* formatter = new Formatter;
        if (sqlite3_open_v2(":memory:", &formatter->scratch, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            delete formatter;
            ok = false;
            continue;
        }
        ok = sqlite3_create_function_v2(db.Handle(), name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                        formatter, BoundedPrintf, nullptr, nullptr, DeleteFormatter) == SQLITE_OK &&
             ok;
    }
    return ok;
}

}  // namespace vantrel
