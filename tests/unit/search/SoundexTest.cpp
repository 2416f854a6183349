#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "search/Soundex.h"

using namespace vantrel;

namespace {

struct Case {
    const char* text;
    int length;
    const char* code;
};

TEST(SoundexCode, GivesTheProgramsOwnCodes) {
    const Case cases[] = {
        // Blank texts.
        {"", 9, "?"},
        {" \t \r\n", 9, "?"},
        {"", 0, "?"},
        {"", 1, "?"},
        // Ordinary names; trimmed and upper-cased first.
        {"Robert", 9, "R16300000"},
        {"Rupert", 9, "R16300000"},
        {" robert ", 9, "R16300000"},
        {"a", 9, "A00000000"},
        {"Lee", 9, "L00000000"},
        {"Pfister", 9, "P12360000"},
        {"Tymczak", 9, "T52220000"},
        {"Ashcraft", 9, "A22613000"},
        // The first character stays whatever it is.
        {"1st", 9, "123000000"},
        {"?x", 9, "?20000000"},
        // The first letter is not compared with the second.
        {"Lloyd", 9, "L43000000"},
        {"LLOYD", 9, "L43000000"},
        // Characters are compared, not digits.
        {"ACK", 9, "A22000000"},
        // A repeat adds nothing once, then frees the next one.
        {"BBB", 9, "B10000000"},
        {"BBBB", 9, "B11000000"},
        {"ABB", 9, "A10000000"},
        {"ABBB", 9, "A11000000"},
        // Anything between two equal letters lets both count, H and W too.
        {"ABHB", 9, "A11000000"},
        {"A B", 9, "A10000000"},
        // Other lengths.
        {"Ashcraft", 4, "A226"},
        {"a", 4, "A000"},
        {"Ashcraft", 1, "A"},
        {"Ashcraft", 0, ""},
        {"Robert", -7, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoundexCode(c.text, c.length), c.code) << "'" << c.text << "' length " << c.length;
}

TEST(SoundexCode, UpperCasesUtf8ByCodePoint) {
    // The long s upper-cases to S, so it codes like one; a letter outside ASCII that begins the
    // text gives only its first byte (É is C3 89).
    EXPECT_EQ(SoundexCode("\xC5\xBFmith", 9), "S53000000");
    EXPECT_EQ(SoundexCode("smi\xC5\xBF", 9), "S52000000");
    EXPECT_EQ(SoundexCode("\xC3\xA9lan", 9), "\xC3" "45000000");
    // A byte that is not UTF-8 stays as it is and adds no digit.
    EXPECT_EQ(SoundexCode("\xFF" "b", 4), "\xFF" "100");
}

TEST(SoundexCode, HugeLengthsStayBounded) {
    const std::string code = SoundexCode("Robert", INT_MAX);
    ASSERT_EQ(code.size(), static_cast<std::size_t>(kSoundexPaddingLimit));
    EXPECT_EQ(code.substr(0, 6), "R16300");
    EXPECT_EQ(SoundexCode("", INT_MAX), "?");
}

// The matcher compares keys; the answers must be those of comparing the full codes.
TEST(SoundexCodeContains, AgreesWithContainmentOfFullCodes) {
    const char* texts[] = {"", " ", "Robert", "Rupert", "robert ", "R", "?", "?r", "? x",
                           "Lloyd", "Lee", "L", "1st", "\xC3\xA9lan", "smith", "smyth", "S",
                           "\xC5\xBFmith"};  // a long s: upper-cased before the walk, to "SMITH"
    for (int length : {-1, 0, 1, 2, 4, 9, 30}) {
        for (const char* field : texts) {
            for (const char* value : texts) {
                const std::string fieldCode = SoundexCode(field, length);
                const std::string valueCode = SoundexCode(value, length);
                const bool expected =
                    !valueCode.empty() && fieldCode.find(valueCode) != std::string::npos;
                EXPECT_EQ(SoundexCodeContains(field, MakeSoundexKey(value, length), length),
                          expected)
                    << "'" << field << "' '" << value << "' length " << length;
            }
        }
    }
}

TEST(SoundexCodeContains, HugeLengthComparesWithoutPadding) {
    const SoundexKey key = MakeSoundexKey("smyth", 2000000000);
    EXPECT_TRUE(SoundexCodeContains("Smith", key, 2000000000));
    EXPECT_FALSE(SoundexCodeContains("Smithers", key, 2000000000));
}

}  // namespace
