#pragma once
// The splitting rule of SplitCsv written out byte by byte, as plainly as it can be said; the real
// splitters take shortcuts (quoted fields read whole, 16 bytes compared at once, fields split
// only as far as asked) that must agree with it. `separator` is compared with each byte read as
// a signed char, so a code outside 0..127 should be passed as one no byte has (1000, say).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::testing {

inline std::vector<std::string> ReferenceSplit(std::string_view line, int separator) {
    auto close = [](std::string f, std::vector<std::string>& out) {
        if (!f.empty() && f.front() == '"' && f.back() == '"') {
            f.erase(0, 1);
            if (!f.empty()) f.pop_back();
        }
        std::string collapsed;
        for (std::size_t i = 0; i < f.size(); ++i) {
            collapsed.push_back(f[i]);
            if (f[i] == '"' && i + 1 < f.size() && f[i + 1] == '"') ++i;
        }
        out.push_back(collapsed);
    };
    std::vector<std::string> out;
    std::string field;
    bool inside = false;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size()) {
            close(field, out);
            break;
        }
        const char c = line[i];
        if (c == '"') inside = !inside;
        const bool isSep = static_cast<int>(static_cast<signed char>(c)) == separator;
        if ((isSep || c == '\n') && !inside) {
            close(field, out);
            field.clear();
        } else if (c != 0) {
            field.push_back(c);
        }
    }
    return out;
}

}  // namespace vantrel::testing
