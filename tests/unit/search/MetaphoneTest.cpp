#include <gtest/gtest.h>

#include <climits>
#include <string>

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

}  // namespace
