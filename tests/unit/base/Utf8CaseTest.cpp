#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/Utf8Case.h"

using namespace vantrel;

namespace {

// The mappings through both entries: appended to what a string holds, and as a new string.
std::string Lower(std::string_view s) {
    std::string out = "keep:";
    AppendLowerUtf8(s, out);
    EXPECT_EQ(out.substr(5), LowerUtf8(s));
    return out.substr(5);
}
std::string Upper(std::string_view s) {
    std::string out = "keep:";
    AppendUpperUtf8(s, out);
    EXPECT_EQ(out.substr(5), UpperUtf8(s));
    return out.substr(5);
}

TEST(Utf8Case, MapsEveryCapitalOneCodePointAtATime) {
    const std::pair<const char*, const char*> lower[] = {
        {"Smith, LEEDS 42", "smith, leeds 42"},
        {"Gr\xC3\x96\xC3\x9F" "E", "gr\xC3\xB6\xC3\x9F" "e"},   // GRÖßE -> größe, ß kept
        {"\xC4\xB0x", "ix"},                                     // İ -> i: shorter
        {"\xE2\x84\xAA", "k"},                                   // Kelvin sign -> k
        {"\xCE\xA3\xCE\x9F", "\xCF\x83\xCE\xBF"},                // ΣΟ -> σο
        {"A\xFF" "B\xC3", "a\xFF" "b\xC3"},                     // invalid bytes kept
        {"\xC1\x81" "B", "\xC1\x81" "b"},                         // overlong "A" kept as bytes
        {"\xED\x9F\xBF\xED\xA0\x80" "C", "\xED\x9F\xBF\xED\xA0\x80" "c"},  // U+D7FF, then a surrogate kept
        {"\xF4\x90\x80\x80" "D", "\xF4\x90\x80\x80" "d"},       // above U+10FFFF kept
        {"\xC3\x89\xC3", "\xC3\xA9\xC3"},                        // É, then a sequence cut short
        {"A\0B", "a\0b"},
    };
    for (const auto& [in, out] : lower) EXPECT_EQ(Lower(in), out) << in;
    EXPECT_EQ(Lower(std::string_view("A\0B", 3)), std::string("a\0b", 3));
    EXPECT_EQ(Upper("gr\xC3\xB6\xC3\x9F" "e"), "GR\xC3\x96\xC3\x9F" "E");
    EXPECT_EQ(Upper("\xC5\xBF"), "S");          // long s
    EXPECT_EQ(Upper("\xC4\xB1"), "I");          // dotless i
    // Upper-casing can lengthen a text: U+0250 (2 bytes) becomes U+2C6F (3 bytes).
    EXPECT_EQ(Upper("\xC9\x90\xC9\x90x"), "\xE2\xB1\xAF\xE2\xB1\xAFX");
    std::string appended = "keep:";
    AppendLowerUtf8("AB", appended);
    EXPECT_EQ(appended, "keep:ab");
}

TEST(Utf8Case, MapsEveryAsciiByteWhereverItStands) {
    // Every ASCII byte at every offset of a long text, with a letter outside ASCII now and then,
    // so both the word-at-a-time and the byte-at-a-time paths see each of them.
    for (std::size_t shift = 0; shift < 9; ++shift) {
        std::string text(shift, 'Q');
        std::string lower(shift, 'q');
        std::string upper(shift, 'Q');
        for (int c = 0; c < 128; ++c) {
            text.push_back(static_cast<char>(c));
            lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
            upper.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c));
            if (c % 37 == 0) {
                text += "\xC3\x89";
                lower += "\xC3\xA9";
                upper += "\xC3\x89";
            }
        }
        EXPECT_EQ(Lower(text), lower) << shift;
        EXPECT_EQ(Upper(text), upper) << shift;
    }
}

TEST(Utf8Case, ValidatesLikePcre2) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain ascii text, longer than eight bytes", true},
        {std::string("a\0b", 3), true},
        {"\xC3\xA9", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC3", false},                 // cut short
        {"\xC0\xAF", false},             // overlong
        {"\xE0\x80\xAF", false},         // overlong
        {"\xED\xA0\x80", false},         // surrogate
        {"\xF4\x90\x80\x80", false},     // above U+10FFFF
        {"\x80", false},                 // lone continuation
        {"abcdefgh\xFF", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidUtf8(text), valid) << text;
}

}  // namespace

// The answer comes from the text's own bytes alone, and none past them is read: each text is
// checked once with a byte of 0x80 or above right after it (in the buffer, outside the text) and
// once as a heap copy of exactly its size, where the sanitizer sees a read past its end. The
// lengths end the 32- and 8-byte steps on the last byte, just before it or just after it.
TEST(Utf8Case, ValidationReadsOnlyTheTextItIsGiven) {
    const std::string e = "\xC3\xA9";
    const std::pair<std::string, bool> cases[] = {
        {std::string(32, 'a'), true},
        {std::string(64, 'a'), true},
        {std::string(96, 'a'), true},
        {std::string(31, 'a'), true},
        {std::string(33, 'a'), true},
        {std::string(40, 'a'), true},
        {std::string(8, 'a'), true},
        {std::string(7, 'a'), true},
        {e + std::string(32, 'a'), true},
        {e + std::string(64, 'a'), true},
        {std::string(31, 'a') + e, true},
        {std::string(32, 'a') + e, true},
        {std::string(32, 'a') + "\xC3", false},
        {std::string(31, 'a') + "\xFF", false},
        {std::string(64, 'a') + "\xE2\x82", false},
        {"", true},
    };
    for (const char after : {'\x80', '\xC3', '\xFF'}) {
        for (const auto& [text, valid] : cases) {
            const std::string buffer = text + after + "\xA9";
            EXPECT_EQ(IsValidUtf8(std::string_view(buffer.data(), text.size())), valid)
                << text.size() << " bytes, then " << static_cast<int>(static_cast<unsigned char>(after));
        }
    }
    for (const auto& [text, valid] : cases) {
        const std::unique_ptr<char[]> copy(new char[text.size()]);
        std::memcpy(copy.get(), text.data(), text.size());
        EXPECT_EQ(IsValidUtf8(std::string_view(copy.get(), text.size())), valid) << text.size() << " bytes alone";
    }
}
