// The settings reader: every integer read the forgiving way (blanks and control codes skipped,
// a sign, digits to the first non-digit, saturating, INT32_MIN without a digit),
// and each setting taken from the last line of its key.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/Trim.h"
#include "shell/Settings.h"
#include "FuzzCheck.h"

using namespace vantrel;
using vantrel::fuzzing::Check;

namespace {

// Reads an integer the literal way, for comparison with ReadIniInt. For example, "  -0007x" gives
// -7, "12345678901" gives INT_MAX and "+" gives kNoNumber.
int LiteralInt(std::string_view v) {
    std::size_t i = 0;
    while (i < v.size() && v[i] >= 1 && v[i] <= ' ') ++i;
    const bool negative = i < v.size() && v[i] == '-';
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) ++i;
    std::string digits;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') digits.push_back(v[i++]);
    if (digits.empty()) return kNoNumber;
    // Leading zeros are dropped so that the length test counts only significant digits. An
    // all-zero run becomes "0".
    const std::size_t nonzero = digits.find_first_not_of('0');
    digits = nonzero == std::string::npos ? "0" : digits.substr(nonzero);
    // More than ten significant digits cannot fit an int. Ten or fewer always fit a long long, so
    // stoll cannot overflow below.
    if (digits.size() > 10) return negative ? INT_MIN : INT_MAX;
    long long n = std::stoll(digits);
    if (negative) n = -n;
    // Ten-digit values such as 3000000000 pass the length test and are clamped here instead.
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

// The value of the last line "KEY=..." (blanks around the key allowed), trimmed; nullopt when
// no line sets the key.
std::optional<std::string> LastValue(std::string_view text, std::string_view key) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::optional<std::string> found;
    for (;;) {
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.remove_prefix(1);
        // A key that is only the start of a longer word, as in "MAXDEPTHX=1", fails the '=' test
        // below and sets nothing.
        if (line.substr(0, key.size()) == key) {
            line.remove_prefix(key.size());
            while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.remove_prefix(1);
            // Each later matching line overwrites found, so the last one wins.
            if (!line.empty() && line[0] == '=') found = Trim(line.substr(1));
        }
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The whole input is also read as a single integer, which exercises ReadIniInt on text of any
    // shape.
    Check(ReadIniInt(text) == LiteralInt(text), "an integer reads differently");

    const Settings defaults;
    const Settings s = SettingsFromIni(text, defaults);
    auto expect = [&](std::string_view key, int def) {
        const std::optional<std::string> v = LastValue(text, key);
        return v ? LiteralInt(*v) : def;
    };
    Check(s.maxdepth == expect("MAXDEPTH", defaults.maxdepth), "MAXDEPTH");
    Check(s.maxfiles == expect("MAXFILES", defaults.maxfiles), "MAXFILES");
    Check(s.maxfolders == expect("MAXFOLDERS", defaults.maxfolders), "MAXFOLDERS");
    Check(s.maxresults == expect("MAXRESULTS", defaults.maxresults), "MAXRESULTS");
    Check(s.codelength == expect("CODELENGTH", defaults.codelength), "CODELENGTH");
    Check(s.customseparator == expect("SEPARATOR", defaults.customseparator), "SEPARATOR");
    Check(s.spacereplace == expect("SPACE_REPLACE", defaults.spacereplace), "SPACE_REPLACE");
    Check(s.filesplitnum == expect("FILE_SPLIT_NUM", defaults.filesplitnum), "FILE_SPLIT_NUM");
    // An absent key expects false, since the default passed is 0.
    Check(s.usesystemcharset == (expect("USESYSTEMCHARSET", 0) != 0), "USESYSTEMCHARSET");

    // Every key ParseIni returns must be non-empty and free of '=', blanks and line feeds,
    // whatever the input holds.
    for (const auto& [key, value] : ParseIni(text)) {
        Check(!key.empty() && key.find_first_of("=\n \t") == std::string::npos, "a key holds a blank or =");
        Check(value.find('\n') == std::string::npos, "a value runs over its line");
    }
    return 0;
}
