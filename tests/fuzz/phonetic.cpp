// The phonetic codes: Soundex containment as the matcher tests it (without padding) against the
// padded codes compared literally, the two ways of building a Metaphone code, and Metaphone
// containment as the matcher tests it against a search of the whole code.
//
// Input: one byte choosing the code length, then the value, a line feed, and the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Trim.h"
#include "search/Metaphone.h"
#include "search/Soundex.h"
#include "FuzzCheck.h"

using namespace vantrel;
using vantrel::fuzzing::Check;

namespace {

// Up to the padding limit, where the literal comparison of padded codes still holds.
constexpr int kCodeLengths[] = {9, 4, 1, 2, 0, -1, 30, kSoundexPaddingLimit};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int length = kCodeLengths[data[0] % (sizeof kCodeLengths / sizeof kCodeLengths[0])];
    std::string_view value(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string_view text;
    if (const std::size_t lf = value.find('\n'); lf != std::string_view::npos) {
        text = value.substr(lf + 1);
        value = value.substr(0, lf);
    }

    const std::string valueCode = SoundexCode(value, length);
    const std::string textCode = SoundexCode(text, length);
    const bool literal = !valueCode.empty() && textCode.find(valueCode) != std::string::npos;
    Check(SoundexCodeContains(text, MakeSoundexKey(value, length), length) == literal,
          "Soundex containment differs from the padded codes");
    if (TrimView(text).empty())
        Check(textCode == "?", "a blank text has a Soundex code other than ?");
    else
        Check(textCode.size() == static_cast<std::size_t>(length < 0 ? 0 : length),
              "a Soundex code is not as long as asked");

    static std::string work, out, scratch;  // kept from input to input, as the matcher keeps them
    for (std::string_view t : {value, text}) {
        const std::string code = MetaphoneCode(t, length);
        MetaphoneCodeInto(t, length, work, out);
        Check(code == out, "MetaphoneCodeInto differs from MetaphoneCode");
        if (TrimView(t).size() != 1)
            Check(code.size() <= static_cast<std::size_t>(length < 0 ? 0 : length),
                  "a Metaphone code is longer than asked");
    }

    // The matcher's test of a field: the value's code (trimmed first, as the criteria are) in the
    // text's, and the letter a text must hold for its code to hold the value's.
    const std::string key = MetaphoneCode(TrimView(value), length);
    const bool held = MetaphoneCode(text, length).find(key) != std::string::npos;
    Check(MetaphoneCodeContains(text, length, key, work, scratch) == held,
          "MetaphoneCodeContains differs from a search of the whole code");
    if (const char letter = MetaphoneNeededLetter(key); letter != '\0' && held)
        Check(text.find(letter) != std::string_view::npos ||
                  text.find(static_cast<char>(letter + 32)) != std::string_view::npos,
              "a code holds the key of a text without the letter the key needs");
    return 0;
}
