#include "index/BuildIndex.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <glib.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/LineReader.h"
#include "base/Path.h"
#include "base/QtfEscape.h"
#include "csv/SplitCsv.h"
#include "index/IndexFormat.h"
#include "index/TitleCheck.h"

namespace vantrel {

std::string BuildingDatabaseFile(const std::string& dbfile, long pid) {
    return dbfile + ".building-" + std::to_string(pid);
}

std::string IndexReportText(const std::string& entries) {
    return " [* [@6 The following files were not suitable for indexing. ] &"
           "The most common problems are bad or missing column titles. &"
           "You need to fix the errors or remove the files from the search folder. ] &&" +
           entries;
}

namespace {

// Each file may have its row lengths evened out this many times; after that, rows that do not
// fit are skipped, since a file that needs more is most likely not a table at all.
constexpr int kMaxAdjustSteps = 10;
// id, fid and frow come before the title columns.
constexpr int kKeyColumns = 3;
// Rows shorter than this are split at once; a longer one is counted first, so a row of millions
// of separators costs no field strings unless the file's table can take its fields.
constexpr std::size_t kSplitAtOnce = 4096;
// Bytes read between two processings of events inside one line: a line of gigabytes (a sparse
// file, zero bytes without a line feed) must not freeze the window while it is read.
constexpr std::uint64_t kBytesPerEvents = std::uint64_t{32} << 20;
// Rows one INSERT statement stores, largest first, as far as SQLite's limit on bound values lets
// a wide table have them. Each statement on a table with AUTOINCREMENT reads and writes the key's
// row in sqlite_sequence, which costs more than a row of data; a few dozen rows a statement
// spread that cost thin. Each number divides 999, the rows between two processings of events,
// when the rows read so far are all stored (the window may look at the count then): from the
// first of those in a file on, no statement of that file stores fewer rows.
constexpr std::size_t kRowsPerStatement[] = {37, 27, 9, 3, 1};
// Bytes of rows that wait for their statement, past which they are stored at once: long rows
// gain nothing from sharing a statement, and the memory they hold stays small.
constexpr std::size_t kWaitingBytes = std::size_t{1} << 20;

struct ChecksumDeleter {
    void operator()(GChecksum* sum) const { g_checksum_free(sum); }
};

// Writes the file's data to the disk before it takes the old index's place, so a power cut
// after the rename cannot leave an empty index behind.
bool SyncFile(const std::string& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        error = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

// Throws away what builds of processes that no longer run left beside `dbfile` (the unfinished
// database and its journal), and what an earlier build of this process left. Files of a build
// that still runs in another process stay.
void RemoveUnfinishedBuilds(const std::string& dbfile) {
    std::size_t slash = dbfile.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : dbfile.substr(0, slash == 0 ? 1 : slash);
    const std::string prefix = (slash == std::string::npos ? dbfile : dbfile.substr(slash + 1)) + ".building-";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix) continue;
        std::string_view rest = name.substr(prefix.size());
        long pid = 0;
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (ec != std::errc() || pid <= 0) continue;
        std::string_view suffix(end, static_cast<std::size_t>(rest.data() + rest.size() - end));
        if (!suffix.empty() && suffix != "-journal") continue;
        const bool gone = pid == static_cast<long>(::getpid()) ||
                          (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        if (gone) stale.push_back(folder + "/" + std::string(name));
    }
    ::closedir(dir);
    for (const std::string& path : stale) ::unlink(path.c_str());
}

class Builder {
public:
    Builder(IndexHost& host, const IndexBuildSettings& settings, IndexBuildFields& fields)
        : host_(host), settings_(settings), fields_(fields) {}

    IndexBuildOutcome Run();

private:
    void EnableControls();
    void EndBuild();
    IndexBuildOutcome Abort();
    // Takes the old index's file for this session alone (an exclusive lock, given back by
    // UnlockOldIndex); false when another connection holds a lock on it.
    bool LockOldIndex();
    void UnlockOldIndex();
    // The index is in use by another program: nothing was changed.
    IndexBuildOutcome InUse();
    bool StartDatabase();

    // One file into the new database, in the steps below: its table from the title line, its
    // row in `filelist`, its rows in one transaction, then the digest and the reports.
    void IndexFile(std::size_t k);
    struct StoredRows {
        int64_t stored = 0;    // rows that went in
        int steps = 0;         // times the row lengths were evened out
        bool tooWide = false;  // a row needed a column more than the table can hold
    };
    void ShowFile(std::size_t k);
    // Feeds every byte read to the digest and processes events inside long lines.
    void WatchReads(LineReader& reader, GChecksum* digest);
    // The CREATE statement of the file's table up to its title columns, without the ")".
    std::string TableStart() const;
    void Report(const char* fragment);
    // The file's table stays without columns and the file is reported as having too many.
    void RefuseFile();
    // False when the file's rows do not go in (refused, or the statement failed).
    bool CreateTable(const std::string& title, int separator, std::vector<std::string>& names);
    // The file's `filelist` row; nothing when the storage failed.
    std::optional<int64_t> ListFile(const std::vector<std::string>& names);
    StoredRows StoreRows(LineReader& reader, int separator, int64_t fid);
    void FinishFile(LineReader& reader, GChecksum* digest, int64_t fid, const StoredRows& rows);

    // Runs one statement on the new database. Failures of the storage end the build; other
    // failures of one statement leave the rest of the file to go in, and pass.
    bool Exec(const std::string& sql);
    bool CheckStorage();
    bool Failing() const { return !failure_.empty(); }

    // Takes a column into the file's table layout; false when the table cannot hold one more.
    bool NoteColumn(const std::string& column);
    // Adds a column to the file's table once its rows are going in; false as NoteColumn.
    bool AddColumn(const std::string& column);
    // The column of a field past the titles, at 1-based `position`: "C" + position, made unique
    // when a title already has that name, so the field gets a column of its own.
    std::string ExtraColumn(std::size_t position) const;
    void DropFile(int64_t fid, int64_t stored);
    bool PrepareInsert();
    void FinalizeInserts();
    // For the current columns: fid is written in the statement, frow and each column bound.
    std::size_t RowsPerStatement() const;
    // Splits a line into the rows that wait for their statement; returns its number of fields.
    std::size_t SplitWaiting(std::string_view line, int separator);
    // Stores the rows that wait, with as few statements as their number allows; a row that
    // cannot go in loses only itself, as when every row had a statement of its own.
    void StoreWaiting();
    bool StoreWith(SqliteStatement& insert, std::size_t firstRow, std::size_t rows);
    void CountEvent();
    void FlushProgress();

    IndexHost& host_;
    const IndexBuildSettings& settings_;
    IndexBuildFields& fields_;

    SqliteSession out_;
    std::string outPath_;
    std::string dbfile_;
    std::string errortext_;
    std::string failure_;
    bool inUse_ = false;  // another program held the old index when the new one was to replace it
    int eventcounter_ = 0;
    int columnLimit_ = 0;
    std::size_t variableLimit_ = 1;  // values one statement can bind
    std::size_t lengthLimit_ = 0;    // bytes of one text or row
    std::size_t maxLine_ = 0;
    int64_t previousRecords_ = 0;

    // The file being indexed.
    std::string path_;
    std::string table_;
    std::string entries_;              // its part of the report, added to errortext_ once known
    std::uint64_t eventBytes_ = 0;     // bytes read when events were last processed
    std::unordered_map<std::string, int> columnSlot_;  // column name -> position among the titles' columns
    std::vector<std::string> columns_;                 // the table's title columns, in table order
    std::vector<std::size_t> slotTitle_;               // for each column, the first title stored in it
    std::size_t titleCount_ = 0;
    bool insertStale_ = true;
    int64_t fid_ = 0;
    int64_t fileStored_ = 0;      // rows of the file that went in
    int64_t lastRowId_ = 0;       // the id of the last of them
    SqliteStatement insert_;      // one row
    SqliteStatement batch_;       // batchRows_ rows
    std::size_t batchRows_ = 1;
    // Rows read and counted but not yet stored, all of the current layout: the bytes of their
    // fields one after another, and for each row titleCount_ + 1 spans of those bytes, its fields
    // and then its row number. The spans of the line being split may follow them.
    struct Span {
        std::size_t at = 0;
        std::size_t size = 0;
    };
    std::string waitingBytes_;
    std::vector<Span> waitingSpans_;
    std::size_t waitingRows_ = 0;
    CsvFields splitter_;

    // What the window shows of the rows; set on the widgets only when it can repaint.
    bool rowsShown_ = true;
    uint64_t fileBytes_ = 0;
    int64_t fileSize_ = 0;
};

IndexBuildOutcome Builder::Run() {
    host_.Enable(Control::menu, false);
    host_.Enable(Control::searchbutton, false);

    dbfile_ = host_.DatabaseFile();
    SqliteSession& db = host_.Database();
    // A file that is damaged or no database at all is what a rebuild replaces; only a file that
    // cannot be reached at all stops it here.
    if (!db.IsOpen() && !db.Open(dbfile_) && db.LastErrorCode() != SQLITE_NOTADB &&
        db.LastErrorCode() != SQLITE_CORRUPT) {
        const bool busy = IsBusyFailure(db.LastErrorCode());
        db.ClearError();
        if (busy) return InUse();
        host_.Messages().Information("CANNOT OPEN DATABASE!");
        EnableControls();
        return IndexBuildOutcome::NoDatabase;
    }
    db.ClearError();
    // Another program reading or writing the index now: a build would end by replacing its file
    // under it, so none starts. (Checked again, and held, when the new file takes the name.)
    if (!LockOldIndex()) return InUse();
    UnlockOldIndex();

    errortext_.clear();
    previousRecords_ = fields_.indexedrecords;
    fields_.indexedrecords = 0;

    std::string folder = ToForwardSlashes(host_.SearchFolderText());
    if (!IsFolder(folder)) {
        host_.Messages().Information("Choose a search folder");
        EnableControls();
        return IndexBuildOutcome::NoFolder;
    }

    host_.SetStatus("Building Database Index");
    ShowProgressControls(host_, true);
    host_.ProcessEvents();

    ScanFolders(folder, settings_.Limits(), fields_.scan, [this](const std::string& text) { host_.SetStatus(text); });
    if (fields_.scan.csvfiles.empty()) {
        host_.Messages().Information("The current folder does not contain any CSV files.");
        EnableControls();
        return IndexBuildOutcome::NoCsvFiles;
    }

    if (!StartDatabase()) return Abort();

    fields_.rowsprocessed = 0;
    for (std::size_t k = 0; k < fields_.scan.csvfiles.size() && !Failing(); ++k) IndexFile(k);
    if (Failing()) return Abort();

    FinalizeInserts();
    out_.Close();
    std::string error;
    if (!SyncFile(outPath_, error)) {
        failure_ = "Cannot put the new index in place: " + error;
        return Abort();
    }
    // The old file is held locked while the new one takes its name, so no other program is
    // reading or writing it at that moment.
    if (!LockOldIndex()) {
        inUse_ = true;
        return Abort();
    }
    if (std::rename(outPath_.c_str(), dbfile_.c_str()) != 0) {
        failure_ = "Cannot put the new index in place: " + std::string(std::strerror(errno));
        UnlockOldIndex();
        return Abort();
    }
    UnlockOldIndex();
    // The window's session still reads the old file, which the rename only unlinked.
    db.Close();
    if (!db.Open(dbfile_)) {
        std::string text = db.LastError();
        db.ClearError();
        host_.Messages().Warning("The new index cannot be opened: " + QtfEscape(text));
    }

    // The title list is refilled before the bars go and the status clears, so the scan it
    // makes leaves no text behind.
    host_.SetLabel(Control::indexinfolabel, "");
    host_.RefreshColumnTitles();
    EndBuild();
    fields_.folderchanged = false;
    if (!errortext_.empty()) host_.Messages().Information(IndexReportText(errortext_));
    return IndexBuildOutcome::Built;
}

void Builder::EnableControls() {
    host_.Enable(Control::searchbutton, true);
    host_.Enable(Control::menu, true);
}

void Builder::EndBuild() {
    host_.SetLabel(Control::indexinfolabel, "");
    ShowProgressControls(host_, false);
    host_.SetStatus("");
    EnableControls();
}

bool Builder::LockOldIndex() {
    SqliteSession& db = host_.Database();
    // A file that is no database at all (the session could not open it) is not in use as one.
    if (!db.IsOpen()) return true;
    // A file in WAL mode (another program may have switched it) is read without any lock that
    // BEGIN EXCLUSIVE would meet, and its WAL beside it would be read as part of the new file.
    // Leaving WAL mode needs the file alone: it fails while another connection has it open.
    bool wal = false;
    {
        SqliteStatement mode = db.Prepare("PRAGMA journal_mode");
        wal = mode.Next() && mode.Text(0) == "wal";
    }
    if (wal) {
        SqliteStatement leave = db.Prepare("PRAGMA journal_mode = DELETE");
        if (!leave.Next() || leave.Text(0) == "wal") {
            leave.Finalize();
            db.ClearError();
            return false;
        }
    }
    db.ClearError();
    // No wait: SQLite answers at once when another connection holds any lock on the file.
    if (db.Execute("BEGIN EXCLUSIVE")) return true;
    const bool busy = IsBusyFailure(db.LastErrorCode());
    db.ClearError();
    return !busy;
}

void Builder::UnlockOldIndex() {
    SqliteSession& db = host_.Database();
    if (db.IsOpen() && sqlite3_get_autocommit(db.Handle()) == 0) db.Execute("ROLLBACK");
    db.ClearError();
}

IndexBuildOutcome Builder::InUse() {
    EnableControls();
    host_.Messages().Warning(kIndexInUseBuild);
    return IndexBuildOutcome::InUse;
}

IndexBuildOutcome Builder::Abort() {
    FinalizeInserts();
    out_.Close();
    ::unlink(outPath_.c_str());
    fields_.indexedrecords = previousRecords_;
    EndBuild();
    if (inUse_) {
        host_.Messages().Warning(kIndexInUseBuild);
        return IndexBuildOutcome::InUse;
    }
    host_.Messages().Warning("[* The index could not be built. ] &The previous index is kept. &" + QtfEscape(failure_));
    return IndexBuildOutcome::Failed;
}

bool Builder::StartDatabase() {
    outPath_ = BuildingDatabaseFile(dbfile_, static_cast<long>(::getpid()));
    RemoveUnfinishedBuilds(dbfile_);
    // Made new, never opened through a link someone left at the name since.
    if (!out_.CreateNew(outPath_)) {
        failure_ = out_.LastError() + " (" + outPath_ + ")";
        return false;
    }
    columnLimit_ = sqlite3_limit(out_.Handle(), SQLITE_LIMIT_COLUMN, -1) - kKeyColumns;
    variableLimit_ = static_cast<std::size_t>(sqlite3_limit(out_.Handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1));
    lengthLimit_ = static_cast<std::size_t>(sqlite3_limit(out_.Handle(), SQLITE_LIMIT_LENGTH, -1));
    maxLine_ = settings_.maxline > 0 ? settings_.maxline : std::min(kMaxIndexedLine, lengthLimit_);
    Exec("PRAGMA synchronous = 0");
    // The new file is thrown away whole when anything fails, so it needs no journal on disk.
    Exec("PRAGMA journal_mode = MEMORY");
    host_.SetStatus("Dropping Tables");
    host_.SetStatus("Creating Tables");
    Exec(kCreateFileList);
    out_.ClearError();
    return !Failing();
}

bool Builder::CheckStorage() {
    if (out_.Failed() && IsStorageFailure(out_.LastErrorCode()) && failure_.empty()) failure_ = out_.LastError();
    out_.ClearError();
    return !Failing();
}

bool Builder::Exec(const std::string& sql) {
    bool ok = out_.Execute(sql);
    CheckStorage();
    return ok;
}

bool Builder::NoteColumn(const std::string& column) {
    if (columnSlot_.count(column)) return true;  // two titles, one column: the first one's field
    if (static_cast<int>(columns_.size()) >= columnLimit_) return false;
    columnSlot_.emplace(column, static_cast<int>(columns_.size()));
    columns_.push_back(column);
    slotTitle_.push_back(titleCount_);
    batchRows_ = RowsPerStatement();
    return true;
}

bool Builder::AddColumn(const std::string& column) {
    if (columnSlot_.count(column)) return true;
    if (static_cast<int>(columns_.size()) >= columnLimit_) return false;
    // The rows read so far go in under the layout they were read for.
    StoreWaiting();
    FinalizeInserts();
    // A refused extension leaves the field without a column, as a second title of one name does.
    if (Exec("ALTER TABLE " + table_ + " ADD " + QuoteIdentifier(column) + " TEXT")) NoteColumn(column);
    return true;
}

std::string Builder::ExtraColumn(std::size_t position) const {
    const std::string base = "C" + std::to_string(position);
    std::string column = ColumnName(base);
    for (int n = 2; columnSlot_.count(column); ++n) column = ColumnName(base + "_" + std::to_string(n));
    return column;
}

std::size_t Builder::RowsPerStatement() const {
    // Rows far below the size SQLite takes never fail a statement of many; with a limit near
    // the size of the rows that wait together, each goes alone.
    if (lengthLimit_ < 2 * kWaitingBytes) return 1;
    for (std::size_t rows : kRowsPerStatement)
        if (rows * (columns_.size() + 1) <= variableLimit_) return rows;
    return 1;
}

void Builder::FinalizeInserts() {
    insert_.Finalize();
    batch_.Finalize();
    insertStale_ = true;
}

bool Builder::PrepareInsert() {
    std::string head = "INSERT INTO " + table_ + " (fid,frow";
    for (const std::string& c : columns_) head += "," + QuoteIdentifier(c);
    head += ") VALUES ";
    std::string row = "(" + std::to_string(fid_) + ",?";
    for (std::size_t i = 0; i < columns_.size(); ++i) row += ",?";
    row += ")";
    insert_ = out_.Prepare(head + row + ";");
    insertStale_ = false;
    if (!CheckStorage() || !insert_.Valid()) return false;
    if (batchRows_ > 1) {
        std::string sql = head + row;
        for (std::size_t i = 1; i < batchRows_; ++i) sql += "," + row;
        // Should it fail, the rows go one a statement.
        batch_ = out_.Prepare(sql + ";");
        return CheckStorage();
    }
    return true;
}

std::size_t Builder::SplitWaiting(std::string_view line, int separator) {
    splitter_.Reset(line, separator);
    std::size_t count = 0;
    do {
        const std::size_t from = waitingBytes_.size();
        // A field that needs rebuilding is rebuilt right at the end of the bytes; a plain one is
        // a slice of the line, copied there.
        const std::string_view field = splitter_.Next(waitingBytes_);
        if (field.data() != waitingBytes_.data() + from) waitingBytes_.append(field);
        waitingSpans_.push_back({from, waitingBytes_.size() - from});
        ++count;
    } while (!splitter_.Done());
    return count;
}

bool Builder::StoreWith(SqliteStatement& insert, std::size_t firstRow, std::size_t rows) {
    const std::size_t stride = titleCount_ + 1;
    const char* bytes = waitingBytes_.data();
    auto text = [bytes](const Span& span) { return std::string_view(bytes + span.at, span.size); };
    int parameter = 1;
    for (std::size_t r = firstRow; r < firstRow + rows; ++r) {
        const Span* spans = waitingSpans_.data() + r * stride;
        insert.BindUnowned(parameter++, text(spans[titleCount_]));
        for (std::size_t title : slotTitle_) insert.BindUnowned(parameter++, text(spans[title]));
    }
    const bool done = insert.Step() == SqliteStatement::StepResult::Done;
    insert.Reset();
    if (done) {
        fields_.indexedrecords += static_cast<int64_t>(rows);
        fileStored_ += static_cast<int64_t>(rows);
        lastRowId_ = out_.LastInsertId();
    }
    return done;
}

void Builder::StoreWaiting() {
    const std::size_t rows = waitingRows_;
    if (rows == 0) return;
    waitingRows_ = 0;
    if (!insertStale_ || PrepareInsert()) {
        std::size_t next = 0;
        // Rows of many bytes go one a statement: they gain nothing from sharing one, and a
        // statement of rows far below SQLite's size limits cannot fail for their size.
        if (rows == batchRows_ && batch_.Valid() && waitingBytes_.size() < kWaitingBytes) {
            const bool stored = StoreWith(batch_, 0, rows);
            if (!CheckStorage() || stored) {
                next = rows;
            } else {
                // A statement that fails half way keeps the rows before the failing one. They go,
                // and the rows go in one by one, so a row that cannot go in loses only itself
                // and the others get the ids they would have had.
                Exec("DELETE FROM " + table_ + " WHERE id > " + std::to_string(lastRowId_));
            }
        }
        for (; next < rows; ++next) {
            StoreWith(insert_, next, 1);
            if (!CheckStorage()) break;
        }
    }
    // What follows the stored rows is the line being split, if any.
    waitingSpans_.erase(waitingSpans_.begin(), waitingSpans_.begin() + static_cast<std::ptrdiff_t>(rows * (titleCount_ + 1)));
    if (waitingSpans_.empty()) waitingBytes_.clear();
}

void Builder::FlushProgress() {
    if (rowsShown_) return;
    host_.SetStatus("Building database...");
    host_.SetLabel(Control::indexinfolabel, "Indexed Records " + std::to_string(fields_.rowsprocessed));
    host_.SetProgress(Control::prgress, static_cast<int64_t>(fileBytes_), fileSize_);
    rowsShown_ = true;
}

void Builder::CountEvent() {
    if (eventcounter_ < 998) {
        ++eventcounter_;
        return;
    }
    // The window can look at the stored rows' count now.
    StoreWaiting();
    FlushProgress();
    host_.ProcessEvents();
    eventcounter_ = 0;
}

void Builder::IndexFile(std::size_t k) {
    // The path is opened as the scan listed it: the scan already turned the folder's
    // backslashes into "/", and a backslash left in a file's own name is part of that name.
    path_ = fields_.scan.csvfiles[k];
    table_ = TableName(k + 1);
    entries_.clear();
    ShowFile(k);

    // The digest is made of the bytes as the rows take them, in the one read that indexes them:
    // it describes exactly the rows stored, and a file is read once, not twice.
    std::unique_ptr<GChecksum, ChecksumDeleter> digest(g_checksum_new(G_CHECKSUM_SHA1));
    LineReader reader;
    WatchReads(reader, digest.get());
    if (!reader.Open(path_)) {
        // The table exists even for a file that cannot be read, so table numbers follow the scan.
        Exec(TableStart() + ");");
        if (Failing()) return;
        FlushProgress();
        host_.Messages().Warning("Unable to open [ " + QtfEscape(path_));
        return;
    }

    std::string_view line;
    std::string title;
    if (reader.ReadLine(line)) title.assign(line);  // an empty file has one empty title
    if (LooksLikeBadTitles(title)) Report(kReportBadTitles);
    fields_.separatorcounts = CountSeparators(title, settings_.customseparator);
    fields_.separatorchar = ChooseSeparator(fields_.separatorcounts, settings_.customseparator);
    const int separator = fields_.separatorchar;

    std::vector<std::string> names;
    if (!CreateTable(title, separator, names)) return;
    const std::optional<int64_t> fid = ListFile(names);
    if (!fid) return;
    const StoredRows rows = StoreRows(reader, separator, *fid);
    FinishFile(reader, digest.get(), *fid, rows);
}

void Builder::ShowFile(std::size_t k) {
    const std::size_t n = fields_.scan.csvfiles.size();
    host_.SetProgress(Control::prgress2, static_cast<int64_t>(k + 1), static_cast<int64_t>(n));
    host_.SetLabel(Control::prgress_label2, "Files remaining: " + std::to_string(n - k));
    host_.SetLabel(Control::prgress_label, "Indexing:" + std::string(FileTitle(path_)));
}

void Builder::WatchReads(LineReader& reader, GChecksum* digest) {
    reader.SetMaxLineLength(maxLine_);
    reader.SetConsumedHook([digest](std::string_view bytes) {
        g_checksum_update(digest, reinterpret_cast<const guchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
    });
    eventBytes_ = 0;
    reader.SetBlockHook([this](std::uint64_t bytesRead) {
        if (bytesRead - eventBytes_ < kBytesPerEvents) return;
        eventBytes_ = bytesRead;
        StoreWaiting();
        FlushProgress();
        host_.ProcessEvents();
    });
}

std::string Builder::TableStart() const {
    // The columns id, fid and frow; the title columns follow them in the same statement.
    return "CREATE TABLE IF NOT EXISTS " + table_ + " (id INTEGER primary key autoincrement, fid INTEGER,frow TEXT";
}

void Builder::Report(const char* fragment) { entries_ += " " + QtfEscape(path_) + fragment; }

void Builder::RefuseFile() {
    Exec(TableStart() + ");");
    Report(kReportTooManyColumns);
    errortext_ += entries_;
}

bool Builder::CreateTable(const std::string& title, int separator, std::vector<std::string>& names) {
    const std::size_t titleFields = CountCsvFields(title, separator);
    if (titleFields < 2) Report(kReportColumnCount);
    if (titleFields > static_cast<std::size_t>(columnLimit_)) {
        // Refused before its titles are split or named: what the count says already would
        // otherwise cost gigabytes for a title line of millions of separators.
        RefuseFile();
        return false;
    }
    std::vector<std::string> titles = SplitCsv(title, separator);

    // Schema: one column per distinct name, in title order, all in the table's CREATE statement.
    // Adding them one ALTER at a time makes SQLite read the whole schema again for each, which
    // for a folder of a few thousand files takes longer than their rows.
    columnSlot_.clear();
    columns_.clear();
    slotTitle_.clear();
    FinalizeInserts();
    names.reserve(titles.size());
    bool temporary = false;
    bool fits = true;
    for (titleCount_ = 0; titleCount_ < titles.size(); ++titleCount_) {
        bool made = false;
        names.push_back(TitleName(titles[titleCount_], titleCount_, settings_.spacereplace, &made));
        temporary = temporary || made;
        fits = fits && NoteColumn(ColumnName(names.back()));
    }
    if (!fits) {
        RefuseFile();
        return false;
    }
    std::string schema = TableStart();
    for (const std::string& c : columns_) schema += ", " + QuoteIdentifier(c) + " TEXT";
    Exec(schema + ");");
    if (Failing()) return false;
    if (temporary) Report(kReportTemporaryTitles);
    return true;
}

std::optional<int64_t> Builder::ListFile(const std::vector<std::string>& names) {
    SqliteStatement listed = out_.Prepare("INSERT INTO filelist (ftable,fpath, fsha, frecs, ftitles) VALUES (?,?,?,?,?);");
    listed.Bind(1, table_);
    listed.Bind(2, path_);
    listed.Bind(3, PathDigest(path_));
    listed.Bind(4, std::string());  // the digest, once the rows are read
    listed.Bind(5, TitlesText(names));
    listed.Run();
    listed.Finalize();
    if (!CheckStorage()) return std::nullopt;
    return out_.LastInsertId();
}

Builder::StoredRows Builder::StoreRows(LineReader& reader, int separator, int64_t fid) {
    Exec("BEGIN TRANSACTION");
    StoredRows out;
    int64_t rowNumber = 0;
    fid_ = fid;
    fileStored_ = 0;
    lastRowId_ = 0;
    fileBytes_ = 0;
    fileSize_ = reader.FileSize() > 0 ? reader.FileSize() : 0;
    std::string_view line;
    char rowText[24];
    while (!Failing() && !out.tooWide && reader.ReadLine(line)) {
        CountEvent();
        ++fields_.rowsprocessed;
        rowsShown_ = false;
        const bool splitFirst = line.size() < kSplitAtOnce;
        const std::size_t lineBytes = waitingBytes_.size();
        std::size_t fields = splitFirst ? SplitWaiting(line, separator) : CountCsvFields(line, separator);
        fileBytes_ += line.size();

        while (fields != titleCount_ && out.steps < kMaxAdjustSteps && !out.tooWide) {
            ++out.steps;
            if (fields < titleCount_) {
                ++fields;  // an empty field appended
            } else {
                // A field past the titles gets a title of its own, "C" + its position, and a
                // column, so its data is kept; later rows are measured against the longer list.
                out.tooWide = !AddColumn(ExtraColumn(titleCount_ + 1));
                ++titleCount_;
            }
        }
        // The rows before this line are of the current layout, whatever it took to adjust it.
        const std::size_t lineSpans = waitingRows_ * (titleCount_ + 1);
        if (out.tooWide || fields != titleCount_) {
            if (splitFirst) {
                waitingSpans_.resize(lineSpans);
                waitingBytes_.resize(lineBytes);
            }
            continue;
        }
        if (!splitFirst) SplitWaiting(line, separator);
        waitingSpans_.resize(lineSpans + titleCount_);  // missing fields are empty

        ++rowNumber;
        const std::size_t numberAt = waitingBytes_.size();
        const char* end = std::to_chars(rowText, rowText + sizeof rowText, rowNumber).ptr;
        waitingBytes_.append(rowText, static_cast<std::size_t>(end - rowText));
        waitingSpans_.push_back({numberAt, waitingBytes_.size() - numberAt});
        if (++waitingRows_ == batchRows_ || waitingBytes_.size() >= kWaitingBytes) StoreWaiting();
    }
    if (!Failing() && !out.tooWide) StoreWaiting();
    waitingRows_ = 0;
    waitingSpans_.clear();
    waitingBytes_.clear();
    out.stored = fileStored_;
    FlushProgress();
    FinalizeInserts();
    return out;
}

void Builder::FinishFile(LineReader& reader, GChecksum* digest, int64_t fid, const StoredRows& rows) {
    if (rows.tooWide) {
        // Its rows would need a column more than the table can hold: the file goes out whole.
        DropFile(fid, rows.stored);
        if (Failing()) return;
        reader.Close();
        Report(kReportTooManyColumns);
        errortext_ += entries_;
        return;
    }
    SqliteStatement digested = out_.Prepare("UPDATE filelist SET frecs = ? WHERE id = ?;");
    digested.Bind(1, std::string(g_checksum_get_string(digest)));
    digested.Bind(2, fid);
    digested.Run();
    digested.Finalize();
    if (!CheckStorage()) return;
    Exec("COMMIT");
    // A file that shrank or grew while it was read: its rows and digest are those of the bytes
    // read, which the file on disk no longer holds.
    if (!reader.Failed() && !Failing() && reader.FileSize() >= 0 &&
        reader.Position() != static_cast<uint64_t>(reader.FileSize()))
        host_.Messages().Warning("[* " + QtfEscape(path_) + " ] &changed while it was indexed; the index holds the rows read.");
    if (reader.Failed() && !Failing()) host_.Messages().Warning("Unable to read [ " + QtfEscape(path_) + " ] &" + QtfEscape(reader.Error()));
    reader.Close();
    if (rows.steps >= 2) Report(kReportRowCount);
    errortext_ += entries_;
}

// Takes an indexed file out again: its rows, its filelist row and its title columns go, and its
// table is left as that of a file that could not be read.
void Builder::DropFile(int64_t fid, int64_t stored) {
    Exec("ROLLBACK");
    Exec("DELETE FROM filelist WHERE id = " + std::to_string(fid));
    Exec("DROP TABLE " + table_);
    Exec(TableStart() + ");");
    fields_.indexedrecords -= stored;
}

}  // namespace

IndexBuildOutcome IndexFolder(IndexHost& host, const IndexBuildSettings& settings, IndexBuildFields& fields) {
    return Builder(host, settings, fields).Run();
}

}  // namespace vantrel
