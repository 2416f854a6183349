// The matcher runs once per line of every file searched; once its buffers have grown it must not
// allocate. Allocations are counted through the global operator new while a switch is on.
#include <gtest/gtest.h>

// The replacement delete frees what the replacement new took from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "search/RowMatcher.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace vantrel;

namespace {

TEST(RowMatcherAllocation, NoneOnceBuffersHaveGrown) {
    const std::vector<std::string> rows = {
        "1,Smith,\"12 High Street, Leeds\",Leeds,smith@example.org",
        "2,J\xC3\x96NES,\"\"\"quoted\"\"\",M\xC3\xBC" "nchen,x",
        "3,Knight,,\xE2\x84\xAA" "elvin,bad\xFF" "byte",
        "4, Smyth ,a|b,York,",
    };
    const char* titles = "Id,Name,Address,City,Email";
    const std::vector<std::vector<std::string>> criteria = {
        {"smith"}, {"d==smith", "city==leeds"}, {"name,e==smi // zz"}, {"c,d,e,f,g==x"},
        {"^\\d", "d==(?i)^sm", "city==\xC3\xBC"},
    };
    for (int lookup = 0; lookup <= 5; ++lookup) {
        for (const std::vector<std::string>& list : criteria) {
            for (int match = 0; match <= 1; ++match) {
                RowMatcher m;
                m.SetCriteria(lookup, list, 9, 0);
                m.SetMatchType(match);
                m.SetFile(titles, ',');
                for (const std::string& row : rows) m.Matches(row);  // buffers grow here
                allocations = 0;
                counting = true;
                for (int round = 0; round < 50; ++round)
                    for (const std::string& row : rows) m.Matches(row);
                counting = false;
                EXPECT_EQ(allocations.load(), 0)
                    << "lookup " << lookup << " match " << match << " criteria " << list[0];
            }
        }
    }
}

}  // namespace
