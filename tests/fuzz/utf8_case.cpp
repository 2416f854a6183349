// The UTF-8 check and the case mappings against the well-formed byte sequences of UTF-8 written
// out one by one, on texts that end where the memory ends: each view is handed over as a heap
// copy of exactly its size, so a read of the byte after it is a heap-buffer-overflow. The same
// view with bytes of 0x80 and above after it must give the same answers.
//
// Input: one byte choosing how many bytes to take off the front (0 to 40, so that the 32- and
// 8-byte steps end at every place), then the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/Utf8Case.h"
#include "FuzzCheck.h"

using namespace vantrel;
using vantrel::fuzzing::Check;

namespace {

bool Between(unsigned char c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; }

// The length of the well-formed sequence at the start of `s`, 0 when there is none.
std::size_t WellFormed(std::string_view s) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = at(0);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned lo = 0x80, hi = 0xBF;  // the second byte's range
    if (Between(c, 0xC2, 0xDF)) n = 2;
    else if (c == 0xE0) n = 3, lo = 0xA0;
    else if (Between(c, 0xE1, 0xEC) || Between(c, 0xEE, 0xEF)) n = 3;
    else if (c == 0xED) n = 3, hi = 0x9F;
    else if (c == 0xF0) n = 4, lo = 0x90;
    else if (Between(c, 0xF1, 0xF3)) n = 4;
    else if (c == 0xF4) n = 4, hi = 0x8F;
    else return 0;
    if (s.size() < n || !Between(at(1), lo, hi)) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (!Between(at(i), 0x80, 0xBF)) return 0;
    return n;
}

bool LiteralValid(std::string_view s) {
    while (!s.empty()) {
        const std::size_t n = WellFormed(s);
        if (n == 0) return false;
        s.remove_prefix(n);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string_view text = input.substr(std::min<std::size_t>(data[0] % 41, input.size()));

    // Exactly the view's bytes, nothing readable after them.
    const std::unique_ptr<char[]> exact(new char[text.size()]);
    if (!text.empty()) std::memcpy(exact.get(), text.data(), text.size());
    const std::string_view alone(exact.get(), text.size());
    // The same bytes with what would change an answer right after them.
    std::string padded(text);
    padded.append("\x80\xBF\xC3\xFF", 4);
    const std::string_view followed(padded.data(), text.size());

    const bool valid = LiteralValid(text);
    Check(IsValidUtf8(alone) == valid, "IsValidUtf8 differs from the well-formed sequences");
    Check(IsValidUtf8(followed) == valid, "IsValidUtf8 depends on the bytes after the text");

    const std::string lower = LowerUtf8(alone);
    const std::string upper = UpperUtf8(alone);
    Check(LowerUtf8(followed) == lower && UpperUtf8(followed) == upper, "a case mapping depends on the bytes after the text");
    // A mapping changes letters, never the validity of the text nor its ASCII bytes other than letters.
    Check(IsValidUtf8(lower) == valid && IsValidUtf8(upper) == valid, "a case mapping changed the text's validity");
    bool ascii = true;
    for (const char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        std::string byByte(text), upByByte(text);
        for (char& c : byByte)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        for (char& c : upByByte)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        Check(lower == byByte && upper == upByByte, "an ASCII text was mapped other than byte by byte");
    }

    // Every sequence from every place, each ending where the memory ends.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = alone.substr(i);
        const Utf8Char u = DecodeUtf8(rest);
        Check(u.length == WellFormed(rest), "DecodeUtf8 takes another length than the well-formed sequence");
    }
    return 0;
}
