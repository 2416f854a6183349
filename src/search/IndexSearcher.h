#pragma once
// The index side of the search: a search of type "Index" answers each file from its table in
// "csvindex.db" instead of reading the file.
//
//   IndexSearcher index(indexHost);       // the window's session, flags and rebuild
//   index.SetLookupStatement(kSqlite, f); // a lookup type with statements of its own
//   driver.SetIndexSearch(&index);
//
// Per file: its `filelist` row by the digest of its path (the whole `filelist` is read once per
// search, so thousands of files cost no scan each), the statement of the lookup type, the count
// of the table's rows for the progress bar, then every answer row as a hit through
// SearchDriver::AddHit. A file without a row, or a `filelist` of another size than the scan,
// offers a rebuild.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "csv/ScanFolders.h"
#include "index/IndexFormat.h"
#include "index/Sqlite.h"
#include "search/IndexSearch.h"

namespace vantrel {

// What the index side needs of the window beyond the search host.
class IndexSearchHost {
public:
    virtual ~IndexSearchHost() = default;
    // `db`: the session of the index; a rebuild opens it again on the new file. It may be closed
    // (the file was locked when the window started): the search then opens it on DatabaseFile().
    virtual SqliteSession& Database() = 0;
    // `dbfile`: the path of "csvindex.db".
    virtual std::string DatabaseFile() = 0;
    virtual bool FolderChanged() = 0;
    virtual void SetFolderChanged() = 0;
    // `indexedrecords`, for the summary.
    virtual std::int64_t IndexedRecords() = 0;
    // Runs the index build from inside the search and puts the build's own scan into `scan`.
    // False when it did not run (the window is closing).
    virtual bool RebuildIndex(FolderScan& scan) = 0;
};

// A file's row of `filelist`.
struct IndexedFile {
    std::string ftable;
    std::string ftitles;
};

// What a lookup type makes of one file.
struct IndexStatement {
    // The SELECT to run; empty: nothing runs and the file is skipped.
    std::string sql;
    // Made by a query builder: groups left empty are cleaned up before it runs.
    bool built = false;
    // Set instead of `sql` when the statement would be longer than kMaxIndexStatement: its length.
    std::size_t refusedLength = 0;
    // Set when the lookup type ended the file without a statement (e.g. `stopped`, after it
    // restored the controls itself).
    std::optional<FileOutcome> outcome;
    // Called when the statement failed, with SQLite's message; gives the outcome it forces, or
    // nothing to pass the failure over (the file then has the rows it gave before it).
    std::function<std::optional<FileOutcome>(const std::string& error)> onError;
    // Where the statement runs; null: the index's own session. A statement typed by the user
    // runs on a read-only session of its own.
    SqliteSession* session = nullptr;
    // The file the rows come from; empty: the file being searched.
    std::string rowPath;
    // The answer is whole rows of the file's own table ("SELECT *"), so its fields can be put
    // back under the file's titles.
    bool wholeRows = false;
};

// The statement step for one lookup type: given the search (its criteria list can be set), the
// file's row and the criteria text (trimmed, without URL prefixes, never "*").
using LookupStatement =
    std::function<IndexStatement(SearchDriver& search, const IndexedFile& file, const std::string& crit)>;

class IndexSearcher : public IndexSearch {
public:
    explicit IndexSearcher(IndexSearchHost& host);

    // Replaces the statement step of `lookup` (a LookupKind). "Contains", "Starts With" and
    // "Exact Match" have the query builders, "Soundex", "Metaphone" and "Regex" a message.
    void SetLookupStatement(int lookup, LookupStatement statement);

    void BeforeSearch(SearchDriver& search) override;
    void CheckFileCount(SearchDriver& search, std::size_t n) override;
    FileOutcome SearchFile(SearchDriver& search) override;
    std::int64_t IndexedRecords() override;

    // The statement step of one file, without running it; for tests.
    IndexStatement StatementFor(SearchDriver& search, const IndexedFile& file);

private:
    // Reads `filelist` into the lookup table, opening the session when it is closed; the number
    // of rows it holds. Sets busy_ when another program holds the file locked.
    std::size_t LoadFileList();
    bool Rebuild(SearchDriver& search);
    // The message of a problem that would repeat for every file, once per search (`shown` holds
    // the number of the search it was last shown in).
    void WarnOnce(SearchDriver& search, std::uint64_t& shown, const std::string& qtf);

    IndexSearchHost& host_;
    std::map<int, LookupStatement> lookups_;
    std::unordered_map<std::string, IndexedFile> files_;  // by `fsha`
    bool loaded_ = false;
    std::uint64_t searchnumber_ = 0;  // the search `files_` was read for
    bool busy_ = false;
    std::uint64_t busyShown_ = 0, lengthShown_ = 0, failureShown_ = 0;
    std::string fieldsPart_;  // reused for every row
    std::vector<int> layout_;  // answer column of each field, -1 for an empty one; empty: in order
};

// What an index search says when the index is locked by another program.
inline const std::string kIndexInUseSearch =
    std::string(kIndexInUse) + "Search again when that program has finished with it.";

// The texts of the two rebuild offers.
inline constexpr const char* kRebuildBeforeSearch = "Index is incomplete! Would you like to rebuild it?";
inline constexpr const char* kRebuildMissingFile = "Index is incomplete! Would you like to rebuild the index";

}  // namespace vantrel
