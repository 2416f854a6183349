#include "base/ProgressScale.h"

namespace vantrel {

int ProgressPosition(int64_t value, int64_t total, int range) {
    if (range <= 0 || total <= 0 || value <= 0) return 0;
    if (value >= total) return range;
    // value < total: the quotient is below range; long double keeps 64-bit counts exact enough.
    const long double pos = static_cast<long double>(value) * range / static_cast<long double>(total);
    const int p = static_cast<int>(pos);
    return p < 0 ? 0 : (p > range ? range : p);
}

}  // namespace vantrel
