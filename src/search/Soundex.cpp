#include "search/Soundex.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/Trim.h"
#include "search/PhoneticText.h"

namespace vantrel {

namespace {

constexpr std::array<char, 256> MakeDigits() {
    std::array<char, 256> d{};
    for (unsigned char c : std::string_view("BFPV")) d[c] = '1';
    for (unsigned char c : std::string_view("CGJKQSXZ")) d[c] = '2';
    for (unsigned char c : std::string_view("DT")) d[c] = '3';
    d['L'] = '4';
    for (unsigned char c : std::string_view("MN")) d[c] = '5';
    d['R'] = '6';
    return d;
}
constexpr std::array<char, 256> kDigit = MakeDigits();

// Feeds the code's characters, first character then digits, to `emit` until it returns false.
// `text` is the trimmed text, not empty; `upper` upper-cases one of its bytes (plain ASCII is
// upper-cased on the way, other text beforehand).
template <class Upper, class Emit>
void SoundexCharacters(std::string_view text, Upper&& upper, Emit&& emit) {
    if (!emit(upper(text[0]))) return;
    int previous = -1;  // none
    for (std::size_t i = 1; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(upper(text[i]));
        if (static_cast<int>(c) == previous) {
            // A character equal to the one before adds nothing, and frees the next one.
            previous = -1;
            continue;
        }
        previous = c;
        if (kDigit[c] != 0 && !emit(kDigit[c])) return;
    }
}

constexpr auto kAsIs = [](char c) { return c; };
constexpr auto kUpperAscii = [](char c) { return phonetic::UpperAscii(c); };

}  // namespace

SoundexKey MakeSoundexKey(std::string_view text, int codeLength) {
    SoundexKey key;
    const std::string_view trimmed = TrimView(text);
    if (trimmed.empty()) {
        key.blank = true;
        return key;
    }
    if (codeLength <= 0) return key;
    std::string scratch;
    const std::string_view upper = phonetic::UpperCased(trimmed, scratch);
    const std::size_t limit = static_cast<std::size_t>(codeLength);
    SoundexCharacters(upper, kAsIs, [&](char c) {
        key.significant.push_back(c);
        return key.significant.size() < limit;
    });
    return key;
}

std::string SoundexCode(std::string_view text, int codeLength) {
    const SoundexKey key = MakeSoundexKey(text, codeLength);
    if (key.blank) return "?";
    std::string code = key.significant;
    const std::size_t padded =
        static_cast<std::size_t>(std::clamp(codeLength, 0, kSoundexPaddingLimit));
    if (code.size() < padded) code.append(padded - code.size(), '0');
    return code;
}

bool SoundexCodeContains(std::string_view text, const SoundexKey& value, int codeLength) {
    const std::string_view trimmed = TrimView(text);
    if (codeLength <= 0) {
        // Non-blank texts have the empty code: only "?" can be found, and only in "?".
        return value.blank && trimmed.empty();
    }
    if (value.blank) {
        if (trimmed.empty()) return true;
        // The padding is "0" and the digits 1 to 6: only a first character "?" holds a "?".
        return trimmed[0] == '?';
    }
    if (trimmed.empty()) return codeLength == 1 && value.significant == "?";

    // Two codes of non-blank texts are both codeLength long, so containment is equality; the
    // digits are never "0", so equal codes have equal significant parts.
    const std::string& want = value.significant;
    const std::size_t limit = static_cast<std::size_t>(codeLength);
    std::size_t produced = 0;
    bool same = true;
    auto emit = [&](char c) {
        if (produced >= limit) return false;
        if (produced >= want.size() || want[produced] != c) {
            same = false;
            return false;
        }
        ++produced;
        return true;
    };
    if (phonetic::IsAscii(trimmed)) {
        SoundexCharacters(trimmed, kUpperAscii, emit);
    } else {
        thread_local std::string scratch;
        SoundexCharacters(phonetic::UpperCased(trimmed, scratch), kAsIs, emit);
    }
    return same && produced == want.size();
}

}  // namespace vantrel
