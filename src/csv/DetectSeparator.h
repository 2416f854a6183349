#pragma once
// Choosing a file's field separator from its title line.
//
//   int sep = DetectSeparator(titleLine, settings.customseparator);
//   SeparatorCounts counts = CountSeparators(titleLine, custom);  // when the counts are kept
//   int sep = ChooseSeparator(counts, custom);                    // same choice as above
//
// Counts ",", ";", TAB and the custom code (0: the zero byte; codes outside 0..127 match
// nothing) over every byte, quoted or not. ";" wins when it beats all three others, then TAB
// when it beats "," and the custom code, then the custom code when it beats ",", else ",".
#include <array>
#include <string_view>

namespace vantrel {

// The four counts in the order the window keeps them in `separatorcounts`.
struct SeparatorCounts {
    int comma = 0;
    int semicolon = 0;
    int tab = 0;
    int custom = 0;
    std::array<int, 4> AsArray() const { return {comma, semicolon, tab, custom}; }
};

SeparatorCounts CountSeparators(std::string_view titleLine, int customSeparator);
int ChooseSeparator(const SeparatorCounts& counts, int customSeparator);
int DetectSeparator(std::string_view titleLine, int customSeparator);

}  // namespace vantrel
