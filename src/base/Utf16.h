#pragma once
#include <string>
#include <string_view>

namespace vantrel {

// UTF-8 bytes to UTF-16 units. Characters above U+FFFF become surrogate pairs. A byte that
// does not belong to valid UTF-8 becomes the unit 0xEE00 plus the byte, so nothing is lost.
std::u16string Utf8ToUtf16(std::string_view bytes);

// The reverse: units 0xEE80..0xEEFF give back the single byte they stand for, surrogate pairs
// join, and a lone surrogate is written as its three-byte form rather than dropped.
std::string Utf16ToUtf8(std::u16string_view units);

}  // namespace vantrel
