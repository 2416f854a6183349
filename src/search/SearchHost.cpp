/*
 * Gives the search host its default millisecond clock, which tests may override.
 */
#include "search/SearchHost.h"

#include <chrono>

namespace vantrel {

std::int64_t SearchHost::MonotonicMilliseconds() {
    // The steady clock never goes back when the system time changes.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace vantrel
