#pragma once
#include <cstdint>

namespace vantrel {

// A progress bar's position for `value` out of `total`: 64-bit counts scaled into the bar's
// int range and clamped to [0, range] (a wxGauge asserts on a value above its range, and on a
// range of 0). A total of 0 or less shows an empty bar.
int ProgressPosition(int64_t value, int64_t total, int range);

}  // namespace vantrel
