#pragma once
#include <string>
#include <string_view>

namespace vantrel {

// UTF-8 bytes to UTF-16 units. Characters above U+FFFF become surrogate pairs. A byte that
// does not belong to valid UTF-8 (always 0x80 or above) becomes the lone low surrogate 0xDC00
// plus the byte: valid UTF-8 never yields a lone surrogate, so every text comes back unchanged,
// private-use characters included.
std::u16string Utf8ToUtf16(std::string_view bytes);

// The reverse: surrogate pairs join, a lone unit 0xDC80..0xDCFF gives back the single byte it
// stands for, and any other lone surrogate is written as its three-byte form rather than dropped.
std::string Utf16ToUtf8(std::u16string_view units);

}  // namespace vantrel
