#pragma once
// The settings file "vantrel.ini": KEY=value lines read once at start, never written.
// Keys are names of letters, digits, "_" and "$" not beginning with a digit, compared exactly;
// other lines (comments, blank lines, unknown keys) are ignored. Values are read as integers
// the forgiving way: leading blanks and control codes skipped, an optional sign, the digits up to
// the first non-digit; no digit at all reads as INT32_MIN.
#include <climits>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "base/Settings.h"

namespace vantrel {

inline constexpr int kNoNumber = INT_MIN;

// Key to value (trimmed) for every line of the KEY=value form. When a key appears twice the
// last line counts. A UTF-8 byte-order mark at the start of the text is skipped.
std::map<std::string, std::string> ParseIni(std::string_view text);

// An integer value as described above. Digits beyond the range of a 32-bit integer saturate.
int ReadIniInt(std::string_view value);

// The settings from the text of a settings file; keys it does not set keep `defaults`.
Settings SettingsFromIni(std::string_view text, const Settings& defaults = Settings{});

// A settings file is a few lines; of a larger file only the lines within this many bytes count.
inline constexpr std::size_t kMaxSettingsFile = std::size_t{1} << 20;

// Reads the file at `path`; a missing or unreadable file gives `defaults`.
Settings ReadSettingsFile(const std::string& path, const Settings& defaults = Settings{});

}  // namespace vantrel
