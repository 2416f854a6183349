#pragma once
// What the two phonetic codes share: the bytes of a text upper-cased
// (UTF-8, one code point at a time, invalid bytes unchanged) without building it when it is
// plain ASCII.
#include <string>
#include <string_view>

#include "base/Utf8Case.h"

namespace vantrel::phonetic {

inline bool IsAscii(std::string_view t) {
    for (char c : t)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// `text` upper-cased into `scratch`, which keeps its capacity from call to call.
inline std::string_view UpperCased(std::string_view text, std::string& scratch) {
    scratch.clear();
    AppendUpperUtf8(text, scratch);
    return scratch;
}

}  // namespace vantrel::phonetic
