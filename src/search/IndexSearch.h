#pragma once
// The seam between the search driver and the index: a search of type "Index" asks the index for
// each file's hits instead of reading the file line by line. The driver runs without it
// (line by line for every search type) until the window attaches one.
#include <cstddef>
#include <cstdint>

#include "search/SearchKinds.h"

namespace vantrel {

class SearchDriver;

class IndexSearch {
public:
    virtual ~IndexSearch() = default;
    // Start of a search of type "Index", before the scan: may offer and run a rebuild.
    virtual void BeforeSearch(SearchDriver& search) = 0;
    // After the scan, before the first file: compares the index with the n files found.
    virtual void CheckFileCount(SearchDriver& search, std::size_t n) = 0;
    // One open file whose header line the driver has already added to its result lines; the
    // title line, the separator and the path are the driver's. Adds hits through
    // SearchDriver::AddHit.
    virtual FileOutcome SearchFile(SearchDriver& search) = 0;
    // For the summary of an index search.
    virtual std::int64_t IndexedRecords() = 0;
};

}  // namespace vantrel
