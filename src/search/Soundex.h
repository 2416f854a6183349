#pragma once
// The program's Soundex: the first character of the trimmed, upper-cased text as it is (a digit
// or a punctuation mark too; the first byte only of a letter outside ASCII), then a digit for
// each further letter, padded with "0" to `codeLength` and cut there. The empty or blank text
// gives "?". It differs from the textbook code: the first letter is not compared with the
// second ('Lloyd' -> L43000000), neighbouring characters are compared, not their digits
// ('Ack' -> A22000000), and a character that repeats the one before adds nothing only once, so
// in a run of three the first and third count ('Abbb' -> A11000000).
//
//   SoundexCode("Robert", 9)   // "R16300000"
//   SoundexCode("Ashcraft", 4) // "A226"
//   SoundexCode("  ", 9)       // "?"
//
// Codes are cut at `codeLength` (0 or less: empty, except "?"). Padding stops at
// kSoundexPaddingLimit characters so that an absurd length cannot exhaust memory; matching
// compares codes without building their padding (SoundexKey), so it is exact for any length.
#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel {

inline constexpr int kSoundexPaddingLimit = 4096;

std::string SoundexCode(std::string_view text, int codeLength);

// A Soundex code without its padding, for comparing codes of any length cheaply.
struct SoundexKey {
    bool blank = false;    // the code is "?"
    std::string significant;  // non-blank: the code before its "0" padding, cut at the length
};

SoundexKey MakeSoundexKey(std::string_view text, int codeLength);

// Whether the code of `text` contains the code of `value` (`value`'s key from MakeSoundexKey
// with the same `codeLength`), as the matcher tests it. False when the value's code is empty.
bool SoundexCodeContains(std::string_view text, const SoundexKey& value, int codeLength);

}  // namespace vantrel
