// The criteria and the six matchers against the literal reference matcher.
//
// Input: four option bytes (lookup type, match type, separator, code length and space
// replacement), then lines: the criteria text as typed, the title line, and the data rows.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Trim.h"
#include "common/ReferenceMatcher.h"
#include "search/CriteriaText.h"
#include "search/RowMatcher.h"
#include "FuzzCheck.h"

using namespace vantrel;
using vantrel::fuzzing::Check;
namespace reference = vantrel::testing::reference;

namespace {

constexpr int kSeparators[] = {',', ';', '\t', '|', 0, ' ', '"', -1};
constexpr int kCodeLengths[] = {9, 4, 1, 0, -3, 30};

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t lf = text.find('\n');
        lines.push_back(text.substr(0, lf));
        if (lf == std::string_view::npos) return lines;
        text.remove_prefix(lf + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const int lookup = data[0] % 7;  // 6, "Sqlite", tests like "Contains" line by line
    const int match = data[1] % 5 == 4 ? 2 : data[1] % 2;  // now and then one that fails every row
    const int separator = kSeparators[data[2] % (sizeof kSeparators / sizeof kSeparators[0])];
    const int codelength = kCodeLengths[data[3] % (sizeof kCodeLengths / sizeof kCodeLengths[0])];
    const int spacereplace = data[3] & 0x80 ? '_' : 0;
    const std::vector<std::string_view> lines =
        Lines(std::string_view(reinterpret_cast<const char*>(data) + 4, size - 4));
    if (lines.size() < 2) return 0;

    // What the search does with the criteria field before any matcher sees it.
    std::string crit(TrimView(lines[0]));
    RemoveUrlPrefixes(crit);
    const std::vector<std::string> criteria = BuildCriteriaList(crit, lookup);

    RowMatcher matcher;
    matcher.SetCriteria(lookup, criteria, codelength, spacereplace);
    matcher.SetMatchType(match);
    matcher.SetFile(lines[1], separator);
    const reference::Settings settings{lookup == kSqlite ? reference::kContains : lookup, match, separator,
                                       codelength, spacereplace};
    for (std::size_t r = 2; r < lines.size(); ++r) {
        const std::string row(lines[r]);
        const bool expected = reference::Matches(settings, criteria, std::string(lines[1]), row);
        // The row as the search hands it over: a view into a buffer, here one that ends with it,
        // so that reading the byte after the row is a heap-buffer-overflow.
        const std::unique_ptr<char[]> exact(new char[row.size()]);
        if (!row.empty()) std::memcpy(exact.get(), row.data(), row.size());
        const bool got = matcher.Matches(std::string_view(exact.get(), row.size()));
        if (got != expected) std::fprintf(stderr, "detail: row %zu: the matcher says %d, the literal rules %d\n", r, got, expected);
        Check(got == expected, "the matcher and the literal rules differ");
    }
    return 0;
}
