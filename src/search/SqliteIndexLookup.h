#pragma once
// The lookup type "Sqlite" attached to the index search: for every indexed file the criteria
// become a statement (search/SqliteLookup.h), which runs on a read-only session of the index
// opened for each search.
//
//   SqliteIndexLookup sqlite(indexHost, homedir);
//   sqlite.AttachTo(indexSearcher);
#include <cstdint>
#include <string>

#include "index/Sqlite.h"
#include "search/IndexSearcher.h"

namespace vantrel {

class SqliteIndexLookup {
public:
    SqliteIndexLookup(IndexSearchHost& index, std::string homedir);
    SqliteIndexLookup(const SqliteIndexLookup&) = delete;
    SqliteIndexLookup& operator=(const SqliteIndexLookup&) = delete;

    // Makes this the statement step of "Sqlite"; it must outlive the searcher's searches.
    void AttachTo(IndexSearcher& searcher);

    // The statement step of one file.
    IndexStatement Statement(SearchDriver& search, const IndexedFile& file, const std::string& crit);

private:
    // Opened at the first file of every search: a rebuild puts a new file in the old one's place,
    // which a session kept open from before would never see.
    bool OpenFor(SearchDriver& search);

    IndexSearchHost& index_;
    std::string homedir_;
    SqliteSession session_;
    std::uint64_t searchnumber_ = 0;
};

}  // namespace vantrel
