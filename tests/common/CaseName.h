#pragma once
// Names for the cases of a parameterised table, so the test list and a failure name the case
// instead of printing its bytes. A test name takes letters, digits and '_' only; the value the
// test list prints beside it (a PrintTo of the case) keeps to the same, so no byte of the data
// reaches the list.
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel::testing {

// `text` with every run of other bytes made one '_', cut at `limit` bytes; "empty" for none.
inline std::string CaseIdentifier(std::string_view text, std::size_t limit = 40) {
    std::string out;
    for (char ch : text) {
        if (out.size() >= limit) break;
        if (std::isalnum(static_cast<unsigned char>(ch)))
            out += ch;
        else if (out.empty() || out.back() != '_')
            out += '_';
    }
    return out.empty() ? "empty" : out;
}

// For cases that have no name of their own: the text and a number of the case, "a_b_sep44".
inline std::string CaseLabel(std::string_view text, std::string_view label, int number) {
    return CaseIdentifier(text) + "_" + std::string(label) +
           (number < 0 ? "Minus" + std::to_string(-static_cast<long long>(number)) : std::to_string(number));
}

// The same led by the case's place in its table, which keeps apart cases whose texts differ
// only in bytes the label leaves out.
inline std::string CaseName(std::size_t index, std::string_view text, std::string_view label, int number) {
    return std::to_string(index) + "_" + CaseLabel(text, label, number);
}

}  // namespace vantrel::testing
