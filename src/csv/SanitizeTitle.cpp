#include "csv/SanitizeTitle.h"

#include <array>

namespace vantrel {
namespace {

// Characters that cannot stand in an SQL column name or a criteria reference; ASCII letters,
// digits, "#", "$", "@" and "_" survive, and so does every byte of a multi-byte UTF-8 letter.
constexpr std::array<bool, 256> MakeDropTable() {
    std::array<bool, 256> drop{};
    for (const char c : std::string_view("\r\n\t}{><\"-\\;':()!,/%&*+=.?[]`~|^")) drop[static_cast<unsigned char>(c)] = true;
    for (int c = 0; c < 32; ++c) drop[c] = true;
    drop[126] = true;
    drop[127] = true;
    return drop;
}

constexpr std::array<bool, 256> kDrop = MakeDropTable();

}  // namespace

std::string SanitizeTitle(std::string_view title, int spaceReplace) {
    const bool replace = spaceReplace >= 33 && spaceReplace <= 125;
    std::string out;
    out.reserve(title.size());
    for (const char ch : title) {
        auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            if (!replace) continue;
            c = static_cast<unsigned char>(spaceReplace);  // dropped below if it is itself removed
        }
        if (!kDrop[c]) out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace vantrel
