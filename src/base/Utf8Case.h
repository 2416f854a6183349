#pragma once
// Case mapping of UTF-8 text one code point at a time (GLib's simple mappings, so lengths may
// change: "İ" lowers to "i"). Bytes that are not part of valid UTF-8 pass through unchanged;
// ASCII goes through a table, the mapping tables only for bytes of 128 and above.
//
//   std::string low;  AppendLowerUtf8("Größe", low);   // "größe"
#include <string>
#include <string_view>

namespace vantrel {

void AppendLowerUtf8(std::string_view text, std::string& out);
void AppendUpperUtf8(std::string_view text, std::string& out);
// The same, as a new string.
std::string LowerUtf8(std::string_view text);
std::string UpperUtf8(std::string_view text);

// Valid UTF-8 as RFC 3629 (and PCRE2) define it: no overlong forms, no surrogates, nothing above
// U+10FFFF, no truncated sequence. Zero bytes are valid.
bool IsValidUtf8(std::string_view text);

// Decodes the sequence at the start of `text`: its code point and length, or length 0 when the
// first byte does not begin a valid sequence.
struct Utf8Char {
    unsigned codePoint = 0;
    unsigned length = 0;
};
Utf8Char DecodeUtf8(std::string_view text);

}  // namespace vantrel
