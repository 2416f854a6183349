#include "base/Trim.h"

namespace vantrel {

std::string_view TrimView(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsTrimSpace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && IsTrimSpace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

}  // namespace vantrel
