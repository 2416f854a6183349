// The fast matcher against a slow one written straight from the rules: whole strings built for
// every test, codes padded, patterns compiled for every use. Both must agree on every generated
// row, for every lookup type and both match types.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "search/RowMatcher.h"

#include "../../common/ReferenceMatcher.h"

using namespace vantrel;

namespace {

namespace reference = vantrel::testing::reference;
using namespace vantrel::testing::reference;

// Generated material: words that share sounds and prefixes, in varied case, with the bytes that
// give the rules trouble (quotes, bars, blanks, letters outside ASCII, invalid UTF-8).
const char* const kWords[] = {
    "Smith", "smyth", "SMITHERS", "Jones", "jonas", "Leeds", "leeds west", "Lee", "Knight",
    "night", "Thompson", "Schmidt", "Church", "Ashcraft", "Robert", "Rupert", "a|smith", "x|b|",
    "", " ", "  Smith ", "?abc", "\xC3\x96sterby", "Gr\xC3\x96\xC3\x9F" "e", "\xC4\xB0zmir",
    "\xE2\x84\xAA" "ay", "bad\xFF" "byte", "\xC3", "42", "Ax", "Phone", "Dodge", "Wax", "Zucchini",
    "Sm\x01ith", "Le\"\"eds",  // \x01 stands for a zero byte
};
const char* const kCommonWords[] = {"Smith", "Leeds", "Jones", "Knight", "Lee", "Thompson", "x|b|", " "};
const char* const kTitles[] = {"Name", "Last Name", "City", "\"Last, Name\"", "Age", "name",
                               "Street 2", "E-mail", "", "Ort"};
const char* const kLetterRefs[] = {"c", "d", "e", "f", "g", "a", "b", "zz", " d", "c.", "D ",
                                   "gr", "\xC3\xA9"};
const char* const kTitleRefs[] = {"name", "last name", "lastname", "last_name", "city", "nope",
                                  "e-mail", "street 2", "ort", " age"};
const char* const kPatterns[] = {"^Sm", "(?i)leeds", "th$", "[a-c]+", "(", "S.*h", "\xC3\x96",
                                 "^$", "\\|", "(?i)^\\s*smith\\s*$", "^\"", "a|b", "[[:upper:]]{2}"};

struct Generator {
    std::mt19937 random{12345};
    template <class T, std::size_t N>
    const char* Pick(T (&items)[N]) { return items[random() % N]; }
    int Chance(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    std::string Field() {
        std::string w = Chance(10) < 6 ? Pick(kCommonWords) : Pick(kWords);
        if (Chance(4) == 0) w = w.substr(0, w.size() / 2 + 1);
        if (Chance(6) == 0) w = "\"" + w + "\"";
        if (Chance(8) == 0) w += " " + std::string(Pick(kWords));
        std::replace(w.begin(), w.end(), '\x01', '\0');
        return w;
    }
    std::string Line(int separator, int count) {
        std::string line;
        for (int k = 0; k < count; ++k) {
            if (k) line.push_back(static_cast<char>(separator));
            line += Field();
        }
        if (Chance(10) == 0) line += ",tail";
        return line;
    }
    std::string TitleLine(int separator) {
        std::string line;
        const int n = 1 + Chance(5);
        for (int k = 0; k < n; ++k) {
            if (k) line.push_back(static_cast<char>(separator));
            line += Pick(kTitles);
        }
        return line;
    }
    std::string Value(int lookup) {
        if (lookup == kRegex) return Pick(kPatterns);
        std::string w = Chance(10) < 6 ? Pick(kCommonWords) : Pick(kWords);
        if (Chance(3) == 0) w = w.substr(0, 1 + w.size() / 3);
        if (Chance(5) == 0) w = " " + w;
        return w;
    }
    std::string Criterion(int lookup) {
        switch (Chance(8)) {
        case 0: return "  ";
        case 1: return Value(lookup) + "==";
        case 2: return "==" + Value(lookup);
        case 3: case 4: return Value(lookup);
        default: break;
        }
        std::string refs;
        const int n = 1 + Chance(3);
        for (int k = 0; k < n; ++k) {
            if (k) refs += Chance(2) ? "," : " , ";
            refs += Chance(2) ? Pick(kLetterRefs) : Pick(kTitleRefs);
        }
        return refs + "==" + (Chance(12) == 0 ? std::string(" ") : Value(lookup));
    }
};

TEST(RowMatcherReference, AgreesWithTheLiteralRulesOnGeneratedRows) {
    Generator gen;
    const int separators[] = {',', ';', '\t'};
    const int lengths[] = {9, 9, 9, 4, 1, 0, -1};
    for (int lookup = kContains; lookup <= kRegex; ++lookup) {
        for (int match = 0; match <= 1; ++match) {
            int compared = 0;
            int matched = 0;
            for (int round = 0; round < 300; ++round) {
                reference::Settings s{lookup, match, separators[gen.Chance(3)],
                                      lengths[gen.Chance(7)], gen.Chance(3) == 0 ? '_' : 0};
                std::vector<std::string> criteria;
                const int n = 1 + gen.Chance(match == 1 ? 2 : 3);
                for (int k = 0; k < n; ++k) {
                    std::string c = gen.Criterion(lookup);
                    criteria.push_back(lookup == kRegex ? c : reference::Lower(c));
                }
                const std::string titles = gen.TitleLine(s.separator);
                RowMatcher m;
                m.SetCriteria(lookup, criteria, s.codelength, s.spacereplace);
                m.SetMatchType(match);
                m.SetFile(titles, s.separator);
                for (int r = 0; r < 30; ++r) {
                    const std::string row = gen.Line(s.separator, 1 + gen.Chance(5));
                    const bool expected = reference::Matches(s, criteria, titles, row);
                    matched += expected;
                    ++compared;
                    std::string shown;
                    for (const std::string& c : criteria) shown += "[" + c + "]";
                    ASSERT_EQ(m.Matches(row), expected)
                        << "lookup " << lookup << " match " << match << " separator " << s.separator
                        << " codelength " << s.codelength << " spacereplace " << s.spacereplace
                        << "\ncriteria " << shown << "\ntitles '" << titles << "'\nrow '" << row << "'";
                }
            }
            // Both answers must come often enough for the comparison to mean something.
            EXPECT_GT(matched, compared / 50) << "lookup " << lookup << " match " << match;
            EXPECT_LT(matched, compared * 9 / 10) << "lookup " << lookup << " match " << match;
        }
    }
}

}  // namespace
