/*
 * Supports the index build tests with a fixture in which every call the build makes on its host is
 * recorded for later checks. Each test runs in its own fresh folder tree and drives IndexFolder
 * through Build, passing in fixture members that keep their values between Build calls in the same
 * test. Results are read back through separate read-only connections, so the checks see what has
 * been written to the file. TableOf and DataOf find a file's data table through its filelist row.
 */
#pragma once
// A recording host for index builds, a scratch folder with an include folder and a search
// folder, and reading an index back through SQLite's C API alone.
#include <gtest/gtest.h>
#include <glib.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "index/BuildIndex.h"

namespace vantrel::testing {

namespace fs = std::filesystem;

// Question records its text and returns answer, which defaults to true, so a build that asks
// something goes ahead unless a test says otherwise.
class RecordingMessages : public MessageSink {
public:
    void Information(const std::string& qtf) override { infos.push_back(qtf); }
    void Warning(const std::string& qtf) override { warnings.push_back(qtf); }
    bool Question(const std::string& qtf) override {
        questions.push_back(qtf);
        return answer;
    }
    std::vector<std::string> infos, warnings, questions;
    bool answer = true;
};

class RecordingHost : public IndexHost {
public:
    // Counts every call and then runs onEvents, letting a test act partway through a build at a
    // chosen call number.
    void ProcessEvents() override {
        ++events;
        if (onEvents) onEvents();
    }
    // Only the last value and total set for each bar are kept.
    void SetProgress(Control bar, int64_t value, int64_t total) override { progress[bar] = {value, total}; }
    void SetLabel(Control label, const std::string& text) override { labels[label] = text; }
    void SetStatus(const std::string& text) override { status = text; }
    void Show(Control c, bool shown) override { this->shown[c] = shown; }
    void Enable(Control c, bool enabled) override { this->enabled[c] = enabled; }
    MessageSink& Messages() override { return messages; }
    SqliteSession& Database() override { return db; }
    std::string DatabaseFile() override { return dbfile; }
    std::string SearchFolderText() override { return folder; }
    // Refilling the list scans the folder again, which leaves its own status text.
    void RefreshColumnTitles() override {
        ++refreshes;
        status = "scan depth = 1 : folders found 1 : csv files found 1 ";
    }

    // The session the build receives through Database(); TearDown closes it.
    SqliteSession db;
    std::string dbfile;
    std::string folder;
    RecordingMessages messages;
    int events = 0;
    int refreshes = 0;
    std::function<void()> onEvents;
    std::map<Control, std::pair<int64_t, int64_t>> progress;
    std::map<Control, std::string> labels;
    std::map<Control, bool> shown, enabled;
    std::string status;
};

using Rows = std::vector<std::vector<std::string>>;

// Runs `sql` on the database file through the C API; NULL reads as "<null>".
inline Rows Query(const std::string& dbfile, const std::string& sql) {
    // The read-only open fails on a missing file instead of creating an empty one; every failure
    // adds a non-fatal gtest failure and returns whatever rows were read.
    Rows rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbfile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << dbfile;
        // The handle is closed even after a failed open, since SQLite can hand back a handle that
        // still needs releasing.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                // The length comes from column_bytes, so a value holding a zero byte is read back
                // whole.
                row.push_back(t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, i))
                                : std::string("<null>"));
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// Takes field i of each row, with "<missing>" for short rows so the output keeps one entry per
// row.
inline std::vector<std::string> Column(const Rows& rows, std::size_t i = 0) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(i < r.size() ? r[i] : "<missing>");
    return out;
}

// The column names of a table, in table order.
inline std::vector<std::string> TableColumns(const std::string& dbfile, const std::string& table) {
    // ORDER BY cid lists columns in declaration order, with those added by ALTER last.
    return Column(Query(dbfile, "SELECT name FROM pragma_table_info('" + table + "') ORDER BY cid"));
}

// The first word sha1sum prints for the file.
inline std::string Sha1sum(const std::string& path) {
    // Like Sha1sumOf in the format tests, but with spawn errors ignored: any failure leaves the
    // word empty.
    const char* argv[] = {"sha1sum", path.c_str(), nullptr};
    gchar* out = nullptr;
    gint status = 0;
    std::string word;
    if (g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out,
                     nullptr, &status, nullptr) &&
        out)
        word = std::string(out).substr(0, 40);
    g_free(out);
    return word;
}

class IndexBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep each test's tree apart, and remove_all first clears
        // anything a previous run left under the same name.
        root = fs::temp_directory_path() /
               ("vantrel-index-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "include");
        // The search folder's name holds a space, so every path the build sees contains one.
        search = (root / "search folder").string();
        fs::create_directories(search);
        // The database sits in include, outside the search folder; include holds no CSV files, so
        // a test can also use it as an empty folder.
        host.dbfile = (root / "include" / "csvindex.db").string();
        host.folder = search;
    }
    void TearDown() override {
        // The session is closed before the tree is removed, and the error_code form of remove_all
        // keeps TearDown from throwing.
        host.db.Close();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Writes `text` to a file under the search folder, making its folders.
    std::string Write(const std::string& relative, const std::string& text) {
        fs::path p = fs::path(search) / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        // The path is returned as joined text rather than p.string(), matching the form the tests
        // compare with filelist's fpath.
        return search + "/" + relative;
    }

    IndexBuildOutcome Build() {
        // Tests read these members after Build returns, and they carry over into the next Build
        // call in the same test, as folderchanged does.
        IndexBuildFields fields{scan, separatorcounts, separatorchar, rowsprocessed, indexedrecords, folderchanged};
        return IndexFolder(host, settings, fields);
    }

    // The data table of a file, found through filelist.
    std::string TableOf(const std::string& path) {
        // Apostrophes are doubled for the literal; when there is no single row, a marker text is
        // returned instead, so any query built from it fails and shows the path.
        Rows r = Query(host.dbfile, "SELECT ftable FROM filelist WHERE fpath = '" + Escape(path) + "'");
        return r.size() == 1 ? r[0][0] : "<no filelist row for " + path + ">";
    }
    // Every row of a file's table from frow on, in id order.
    Rows DataOf(const std::string& path) {
        std::string table = TableOf(path);
        Rows all = Query(host.dbfile, "SELECT * FROM " + table + " ORDER BY id");
        // Drops id and fid, leaving frow followed by the stored fields.
        for (auto& r : all) r.erase(r.begin(), r.begin() + 2);
        return all;
    }
    static std::string Escape(const std::string& s) {
        std::string out;
        for (char c : s) {
            if (c == '\'') out += '\'';
            out += c;
        }
        return out;
    }
    std::vector<std::string> Tables() {
        // Lists every table by name, including sqlite_sequence, which an AUTOINCREMENT table
        // brings with it.
        return Column(Query(host.dbfile, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    }

    fs::path root;
    std::string search;
    RecordingHost host;
    IndexBuildSettings settings;
    FolderScan scan;
    SeparatorCounts separatorcounts;
    int separatorchar = 0;
    int64_t rowsprocessed = 0;
    int64_t indexedrecords = 0;
    // Starts true; the tests set it again before a Build they expect to leave it unchanged.
    bool folderchanged = true;
};

}  // namespace vantrel::testing
