// The CSV splitters (SplitCsv, SplitCsvInto, CountCsvFields, RowFields) against the byte-by-byte
// rule, and quoting (AppendQuotedField) against splitting. Separator detection and title
// sanitising run on the same bytes.
//
// Input: one byte choosing the separator, then the line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/ReferenceSplit.h"
#include "csv/DetectSeparator.h"
#include "csv/QuotedField.h"
#include "csv/SanitizeTitle.h"
#include "csv/SplitCsv.h"
#include "search/RowFields.h"
#include "FuzzCheck.h"

using namespace vantrel;
using vantrel::fuzzing::Check;
using vantrel::testing::ReferenceSplit;

namespace {

// The usual separators, the troublesome ones (quote, line feed, zero, a letter) and codes that
// match no byte.
constexpr int kSeparators[] = {',', ';', '\t', '|', 0, '"', '\n', 'a', -1, 200, -1000, ' '};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int sep = kSeparators[data[0] % (sizeof kSeparators / sizeof kSeparators[0])];
    const std::string_view line(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<std::string> expected = ReferenceSplit(line, sep >= 0 && sep < 128 ? sep : 1000);

    Check(SplitCsv(line, sep) == expected, "SplitCsv differs from the byte-by-byte rule");
    Check(CountCsvFields(line, sep) == expected.size(), "CountCsvFields differs");

    // Strings left over from an earlier, different line must not leak into this one.
    static std::vector<std::string> reused;
    SplitCsvInto(line, sep, reused);
    Check(reused == expected, "SplitCsvInto differs");

    // Asked for one field after another, then for the rest, as the matcher asks.
    static RowFields fields;
    fields.Reset(line, sep);
    const std::size_t ask = data[0] % 5;
    Check(fields.Has(ask) == (ask < expected.size()), "RowFields::Has differs");
    Check(fields.SplitAll() == expected.size(), "RowFields::SplitAll differs");
    for (std::size_t k = 0; k < expected.size(); ++k)
        Check(fields[k] == expected[k], "a field of RowFields differs");

    // Quoting every field and splitting again gives the fields back (zero bytes were dropped
    // by the first split already).
    if (sep > 0 && sep < 128 && sep != '"') {
        std::string joined;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            if (k) joined.push_back(static_cast<char>(sep));
            AppendQuotedField(joined, expected[k]);
        }
        Check(SplitCsv(joined, sep) == expected, "quoted fields do not split back");
    }

    const SeparatorCounts counts = CountSeparators(line, sep);
    Check(ChooseSeparator(counts, sep) == DetectSeparator(line, sep), "separator choice differs");
    const std::string title = SanitizeTitle(line, sep);
    Check(title.size() <= line.size(), "a sanitised title grew");
    return 0;
}
