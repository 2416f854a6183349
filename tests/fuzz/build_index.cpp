// The index build over hostile files: up to four CSV files with any bytes (odd titles, ragged
// rows, quotes, zero bytes, carriage returns, long lines) under a search folder with odd names.
// The build must finish, every message must render, and the index must hold what it says: the
// record count is the number of rows stored, each file's rows numbered 1, 2, 3 ... in order.
//
// Input: one byte choosing the separator setting, the space replacement and the line limit, then
// the files' bytes, one file from the next parted by two bytes 0x01.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/Qtf.h"
#include "index/BuildIndex.h"
#include "FuzzScratch.h"

using namespace vantrel;
using namespace vantrel::fuzzing;
namespace fs = std::filesystem;

namespace {

constexpr int kSeparators[] = {0, ',', ';', '|', '\t', 200};
constexpr std::size_t kLineLimits[] = {0, 64, 4096};
const char* const kNames[] = {"f0.csv", "sub folder/it's \"1\".CSV", "\xC3\xA9t\xC3\xA9/f;2.csv", "a/b/c/.csv"};

class Messages : public MessageSink {
public:
    void Information(const std::string& qtf) override { Render(qtf); }
    void Warning(const std::string& qtf) override { Render(qtf); }
    bool Question(const std::string& qtf) override {
        Render(qtf);
        return true;
    }

private:
    static void Render(const std::string& qtf) { Check(!QtfToMarkup(qtf, 72).empty(), "an empty message"); }
};

class QuietHost : public IndexHost {
public:
    QuietHost(std::string include, std::string folder) : include_(std::move(include)), folder_(std::move(folder)) {}
    void ProcessEvents() override {}
    void SetProgress(Control, int64_t value, int64_t total) override {
        Check(value >= 0 && total >= 0, "a negative progress");
    }
    void SetLabel(Control, const std::string&) override {}
    void SetStatus(const std::string&) override {}
    void Show(Control, bool) override {}
    void Enable(Control, bool) override {}
    MessageSink& Messages() override { return messages_; }
    SqliteSession& Database() override { return db_; }
    std::string DatabaseFile() override { return include_ + "/csvindex.db"; }
    std::string SearchFolderText() override { return folder_; }
    void RefreshColumnTitles() override {}

private:
    std::string include_, folder_;
    class Messages messages_;
    SqliteSession db_;
};

// The integers of the first column of `sql`'s rows.
std::vector<int64_t> Integers(sqlite3* db, const std::string& sql) {
    std::vector<int64_t> out;
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK, "a query of the index failed");
    while (sqlite3_step(st) == SQLITE_ROW) out.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return out;
}

std::vector<std::string> Texts(sqlite3* db, const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK, "a query of the index failed");
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        out.emplace_back(t ? t : "");
    }
    sqlite3_finalize(st);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    EmptyScratchFolder();
    const fs::path& root = ScratchFolder();
    const fs::path search = root / "search";
    const fs::path include = root / "include";
    fs::create_directories(include);

    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t cut = rest.find("\x01\x01");
        const fs::path p = search / kNames[k];
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << rest.substr(0, cut);
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 2);
    }

    QuietHost host(include.string(), search.string());
    IndexBuildSettings settings;
    settings.customseparator = kSeparators[data[0] % 6];
    settings.spacereplace = data[0] & 0x80 ? '_' : 0;
    settings.maxline = kLineLimits[(data[0] / 6) % 3];
    FolderScan scan;
    SeparatorCounts separatorcounts;
    int separatorchar = 0;
    int64_t rowsprocessed = 0;
    int64_t indexedrecords = 0;
    bool folderchanged = true;
    IndexBuildFields fields{scan, separatorcounts, separatorchar, rowsprocessed, indexedrecords, folderchanged};
    Check(BuildIndex(host, settings, fields) == IndexBuildOutcome::Built, "the build did not end with an index");
    host.Database().Close();

    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(host.DatabaseFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
          "the index does not open");
    int64_t stored = 0;
    for (const std::string& table : Texts(db, "SELECT ftable FROM filelist ORDER BY id")) {
        const std::vector<int64_t> rows = Integers(db, "SELECT CAST(frow AS INTEGER) FROM \"" + table + "\" ORDER BY id");
        for (std::size_t k = 0; k < rows.size(); ++k) Check(rows[k] == static_cast<int64_t>(k) + 1, "rows out of order");
        stored += static_cast<int64_t>(rows.size());
    }
    sqlite3_close(db);
    Check(stored == indexedrecords, "the record count is not the number of rows stored");
    Check(rowsprocessed >= indexedrecords, "more rows stored than read");
    return 0;
}
