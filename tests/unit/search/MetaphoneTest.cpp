#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "search/Metaphone.h"

using namespace vantrel;

namespace {

struct Case {
    const char* text;
    int length;
    const char* code;
};

TEST(MetaphoneCode, GivesTheProgramsOwnCodes) {
    const Case cases[] = {
        // Blank texts.
        {"", 9, ""},
        {" \t ", 9, ""},
        // Start of the word.
        {"Knight", 9, "NT"},
        {"Gnome", 9, "NM"},
        {"Knuth", 9, "N0"},
        {"Aeon", 9, "EN"},
        {"Wright", 9, "RT"},
        {"White", 9, "WT"},
        {"Xavier", 9, "SFR"},
        {"Ax", 9, "AKS"},
        {"Pneumonia", 9, "NMN"},
        // One byte after trimming: the whole text, upper-cased, whatever the length.
        {" x ", 9, " X "},
        {" x ", 0, " X "},
        {" x ", 1, " X "},
        {"q", -3, "Q"},
        // A letter outside ASCII has two bytes and codes to nothing.
        {"\xC3\xA9", 9, ""},
        // Two bytes that upper-case to one letter (long s, dotless i) leave a one-letter word.
        {"\xC5\xBF", 9, "S"},
        {"\xC4\xB1", 9, "I"},
        {"\xC5\xBFh", 9, "X"},
        // Silent letters.
        {"Thumb", 9, "0M"},
        {"Hugh", 9, "H"},
        {"Night", 9, "NT"},
        {"Sign", 9, "SN"},
        {"Back", 9, "BK"},
        {"Science", 9, "SNS"},
        // C and the other rules.
        {"School", 9, "SKL"},
        {"Schmidt", 9, "SKMTT"},
        {"Church", 9, "XRX"},
        {"Accept", 9, "AKSPT"},
        {"Access", 9, "AKSS"},
        {"Zucchini", 9, "SKXN"},
        {"Dodge", 9, "TJ"},
        {"Edge", 9, "EJ"},
        {"Judge", 9, "JJ"},
        {"Phone", 9, "FN"},
        {"Nation", 9, "NXN"},
        {"Apple", 9, "APL"},
        {"Smith", 9, "SM0"},
        {"Thompson", 9, "0MPSN"},
        {"Facial", 9, "FXL"},
        {"Signed", 9, "SNT"},
        {"Ghost", 9, "KST"},
        {"Yellow", 9, "YL"},
        {"Vex", 9, "FKS"},
        {"Quiz", 9, "KS"},
        // The doubled S is skipped before SIO is looked for.
        {"Mission", 9, "MSN"},
        {"Vision", 9, "FXN"},
        {"Watch", 9, "WX"},
        // Cut at the length, X's second character too.
        {"Thompson", 3, "0MP"},
        {"Accept", 3, "AKS"},
        {"Wax", 2, "WK"},
        {"Thompson", 0, ""},
        {"Thompson", -1, ""},
        // A leading blank keeps the start rules and the first-vowel rule from applying.
        {" knight", 9, "KNT"},
        {" apple", 9, "PL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MetaphoneCode(c.text, c.length), c.code) << "'" << c.text << "' length " << c.length;
}

TEST(MetaphoneCode, HugeLengthIsNotPadded) {
    EXPECT_EQ(MetaphoneCode("Thompson", INT_MAX), "0MPSN");
}

TEST(MetaphoneCodeInto, ReusesItsBuffersAcrossTexts) {
    std::string work;
    std::string out;
    MetaphoneCodeInto("Thompson", 9, work, out);
    EXPECT_EQ(out, "0MPSN");
    MetaphoneCodeInto("Ax", 9, work, out);
    EXPECT_EQ(out, "AKS");
    MetaphoneCodeInto("  ", 9, work, out);
    EXPECT_EQ(out, "");
}

// Containment stops coding where the key is found and turns down, from the letters alone, texts
// whose code cannot hold it; its answer must be the full code's, for every key that is part of
// some code and for keys that are part of none, at every length, for texts that take the stack
// buffers and for texts too long for them.
TEST(MetaphoneCodeContains, AgreesWithASearchOfTheWholeCode) {
    const char* const pieces[] = {"th", "TH", "sch", "ck", "x", "wh", "kn", "gh", "dge", "ph", "cia", "tio", "a",
                                  "e", "y", "w", "h", "smi", "jones", " ", "  ", ".", "@", "\xC5\xBF", "\xC4\xB1",
                                  "\xC3\xA9", "\xFF", "q", "v", "z", "m", "b", "1", "-"};
    std::mt19937 random(7);
    std::vector<std::string> texts = {"", " ", "x", " x ", "Smith", "Thompson", "Knight", "Ax", "Wax", "anne.smith@example.org"};
    for (int n = 0; n < 3000; ++n) {
        std::string t;
        const int count = n % 50 == 0 ? 80 : 1 + static_cast<int>(random() % 8);  // some beyond 128 bytes
        for (int k = 0; k < count; ++k) t += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        texts.push_back(t);
    }
    std::string longCode;  // a code of 300 characters, longer than the stack room
    for (int k = 0; k < 150; ++k) longCode += "bd";
    texts.push_back(longCode);
    const int lengths[] = {9, 4, 3, 2, 1, 0, -1, 30, 400};
    std::string work, scratch;
    int held = 0;
    int compared = 0;
    for (std::size_t n = 0; n < texts.size(); ++n) {
        const std::string& text = texts[n];
        for (int length : lengths) {
            const std::string code = MetaphoneCode(text, length);
            // Every part of the code, codes of other texts, single characters, and a few keys
            // that no code of two bytes or more holds.
            std::vector<std::string> keys = {"?", " X", "0", "SM0", "KSK", "XX", "AKS"};
            for (std::size_t a = 0; a < code.size(); ++a)
                for (std::size_t b = a + 1; b <= code.size(); ++b) keys.push_back(code.substr(a, b - a));
            keys.push_back(MetaphoneCode(texts[(n * 7 + 3) % texts.size()], 9));
            for (const char* c = "ABEFHIJKLMNOPRSTUWXY0"; *c; ++c) keys.emplace_back(1, *c);
            for (const std::string& key : keys) {
                const bool expected = code.find(key) != std::string::npos;
                held += expected;
                ++compared;
                ASSERT_EQ(MetaphoneCodeContains(text, length, key, work, scratch), expected)
                    << "'" << text << "' length " << length << " key '" << key << "' code '" << code << "'";
            }
        }
    }
    EXPECT_GT(held, compared / 10);
    EXPECT_LT(held, compared * 9 / 10);
}

}  // namespace
