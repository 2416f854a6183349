#include "base/Trim.h"

namespace vantrel {

// Copies the trimmed view into an owned string for callers that keep the result.
std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

}  // namespace vantrel
