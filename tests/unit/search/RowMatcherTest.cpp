#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "search/CriteriaText.h"
#include "search/RowMatcher.h"
#include "search/SearchKinds.h"

using namespace vantrel;

namespace {

// The positions of the match-type list: "Match ANY", "Match ALL".
enum Match { kAny, kAll };

struct Search {
    int lookup = kContains;
    int match = kAny;
    std::string titles = "Name,City";
    int separator = ',';
    int codelength = 9;
    int spacereplace = 0;
};

bool Matches(const Search& s, const std::string& criteria, const std::string& row) {
    RowMatcher m;
    m.SetCriteria(s.lookup, BuildCriteriaList(criteria, s.lookup), s.codelength, s.spacereplace);
    m.SetMatchType(s.match);
    m.SetFile(s.titles, s.separator);
    return m.Matches(row);
}

struct Case {
    const char* criteria;
    const char* row;
    bool matches;
};

void ExpectCases(const Search& s, std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(Matches(s, c.criteria, c.row), c.matches)
            << "lookup " << s.lookup << " match " << s.match << " titles '" << s.titles
            << "' criteria '" << c.criteria << "' row '" << c.row << "'";
}

TEST(RowMatcherReferences, LettersAndTitlesSelectFields) {
    ExpectCases({}, {
        {"c==smith", "Smith,Leeds", true},
        {"name==smith", "Smith,Leeds", true},
        {"NAME==SMITH", "Smith,Leeds", true},
        {"d==smith", "Smith,Leeds", false},
        {"d==leeds", "Smith,Leeds", true},
        // A and B are the grid's source and row columns; E is past this two-field row.
        {"a==smith", "Smith,Leeds", false},
        {"b==smith", "Smith,Leeds", false},
        {"e==smith", "Smith,Leeds", false},
        // 'zz' is not one of the 200 letters; the second criterion matches the whole row.
        {"zz==x // smith", "Smith,Leeds", true},
        {"zz==x", "zz,x", false},
        // A reference that selects nothing is not tried on the whole row instead.
        {"town==leeds", "Smith,Leeds", false},
        {"//", "Smith,Leeds", false},
    });
}

TEST(RowMatcherReferences, SpacesAroundReferencesAreTrimmed) {
    for (int match : {kAny, kAll}) {
        Search s;
        s.match = match;
        s.titles = "a,b,c";
        ExpectCases(s, {
            {"c , d==x", "q,x,q", true},
            {"c,d==x", "q,x,q", true},
            {"c , d==x", "q,q,x", false},
            {" c ==x", "x,q,q", true},
        });
    }
}

TEST(RowMatcherReferences, TitlesCompareSanitised) {
    Search plain;
    plain.titles = "Id,Last Name";
    ExpectCases(plain, {
        {"last name==smith", "1,Smith", true},
        {"LastName==smith", "1,Smith", true},
        {"last-name==smith", "1,Smith", true},
        {"last_name==smith", "1,Smith", false},
    });
    Search underscore = plain;
    underscore.spacereplace = '_';
    ExpectCases(underscore, {
        {"last name==smith", "1,Smith", true},
        {"last_name==smith", "1,Smith", true},
        {"last-name==smith", "1,Smith", false},
    });
}

TEST(RowMatcherReferences, TitleOutsideTheRowSelectsNothing) {
    Search s;
    s.titles = "one,two,three,four,five";
    ExpectCases(s, {
        {"five==x", "x,y,z", false},
        {"five==x", "p,q,r,s,x", true},
        {"three==z", "x,y,z", true},
    });
}

TEST(RowMatcherReferences, RepeatedTitleSelectsEveryColumn) {
    Search s;
    s.titles = "Name,Age,Name";
    for (int match : {kAny, kAll}) {
        s.match = match;
        ExpectCases(s, {{"name==x", "a,1,x", true}, {"name==x", "x,1,a", true}, {"name==x", "a,x,a", false}});
    }
}

TEST(RowMatcherReferences, QuotedTitleHoldingTheSeparatorStaysOneTitle) {
    Search s;
    s.titles = "\"Last, Name\",Age";
    ExpectCases(s, {
        {"age==42", "\"Smith, J\",42", true},
        {"age==42", "x,y,42", false},
        {"lastname==smith", "\"Smith, J\",42", true},
    });
}

TEST(RowMatcherReferences, TitlesInTheFilesOwnSeparator) {
    Search s;
    s.titles = "Name;City";
    s.separator = ';';
    ExpectCases(s, {{"city==leeds", "Smith;Leeds", true}, {"d==leeds", "Smith;Leeds", true}, {"d==leeds", "Smith,Leeds", false}});
}

TEST(RowMatcherReferences, ContainsUnderAnyIgnoresPunctuationInLetters) {
    Search any;
    Search all;
    all.match = kAll;
    ExpectCases(any, {{"c.==smith", "Smith,Leeds", true}, {"'d==leeds", "Smith,Leeds", true}});
    ExpectCases(all, {{"c.==smith", "Smith,Leeds", false}, {"c==smith", "Smith,Leeds", true}});
}

TEST(RowMatcherMatchAll, EveryCriterionNeedsASuccessfulTest) {
    Search s;
    s.match = kAll;
    ExpectCases(s, {
        {"c==smith // d==leeds", "Smith,Leeds", true},
        {"c==smith // d==leeds", "Smith,York", false},
        // Two hits from one criterion do not make up for a criterion that found nothing.
        {"c,d==s // e==zz", "Sam,Sue,York", false},
        {"c,d==s // e==zz", "Sam,Sue,zz", true},
        {"c,d==x // e==y", "x,q,z", false},
        {"c,d==x // e==y", "x,x,z", false},
        {"c,d==x // e==y", "q,x,y", true},
        // A criterion whose references select nothing can never be satisfied.
        {"zz==x // smith", "smith", false},
        {"smith // jones", "Jones,Smith", true},
    });
    s.titles = "Name,Age,Name";
    ExpectCases(s, {{"name==x // age==1", "x,2,x", false}, {"name==x // age==1", "a,1,x", true}});
}

TEST(RowMatcherMatchAll, NoMatcherAcceptsAMissingCriterion) {
    for (int lookup : {kContains, kStartsWith, kExactMatch, kSoundex, kMetaphone, kRegex}) {
        Search s;
        s.lookup = lookup;
        s.match = kAll;
        EXPECT_FALSE(Matches(s, "zz==x // smith", "smith")) << lookup;
        s.match = kAny;
        EXPECT_TRUE(Matches(s, "zz==x // smith", "smith")) << lookup;
    }
}

TEST(RowMatcherBlanks, BlankCriteriaAreDropped) {
    for (int match : {kAny, kAll}) {
        Search s;
        s.match = match;
        ExpectCases(s, {
            {"zz //   ", "Smith,Leeds", false},
            {" \t ", "Smith,Leeds", false},
            {"smith //  // leeds", "Smith,Leeds", true},
        });
    }
}

TEST(RowMatcherBlanks, EmptyAndBlankRowsNeverMatch) {
    Search s;
    ExpectCases(s, {{"c== ", "", false}, {"c== ", "   ", false}, {"c== ", "x", true}});
}

TEST(RowMatcherBlanks, UnknownMatchTypeMatchesNothing) {
    Search s;
    s.match = 2;
    EXPECT_FALSE(Matches(s, "smith", "Smith,Leeds"));
    s.match = -1;
    EXPECT_FALSE(Matches(s, "smith", "Smith,Leeds"));
}

// The block search takes a line holding one of the texts as a hit without asking the matcher
// only where holding it is a match.
TEST(RowMatcherCandidates, AFoundTextProvesAMatchOnlyForWholeRowContains) {
    struct ProofCase {
        int lookup;
        int match;
        const char* criteria;
        bool proves;
    };
    const ProofCase cases[] = {
        {kContains, kAny, "smith", true},          {kContains, kAny, "smith // leeds", true},
        {kContains, kAll, "smith", true},          {kContains, kAll, "smith // leeds", false},
        {kContains, kAny, "c==smith", false},      {kContains, kAny, "smith // c==leeds", false},
        {kStartsWith, kAny, "smith", false},       {kExactMatch, kAny, "smith", false},
    };
    for (const ProofCase& c : cases) {
        RowMatcher m;
        m.SetCriteria(c.lookup, BuildCriteriaList(c.criteria, c.lookup), 9, 0);
        m.SetMatchType(c.match);
        m.SetFile("Name,City", ',');
        EXPECT_TRUE(m.Candidates().known) << c.criteria;
        EXPECT_EQ(m.Candidates().foldedProves, c.proves)
            << "lookup " << c.lookup << " match " << c.match << " criteria '" << c.criteria << "'";
    }
}

// A Metaphone code holding "0" comes from a field holding "th" (or a T and an H that a dropped
// zero byte brings together); a code of one character may also be a field of one byte's own.
TEST(RowMatcherCandidates, MetaphoneCodesNeedTheirLetters) {
    struct CandidateCase {
        int match;
        const char* criteria;
        bool known;
    };
    const CandidateCase cases[] = {
        {kAny, "smith", true},   {kAny, "c==thompson", true}, {kAll, "smith // jones", true},
        {kAny, "smith // jones", false}, {kAny, "jones", false}, {kAny, "th", false}, {kAny, "c==0", false},
    };
    for (const CandidateCase& c : cases) {
        RowMatcher m;
        m.SetCriteria(kMetaphone, BuildCriteriaList(c.criteria, kMetaphone), 9, 0);
        m.SetMatchType(c.match);
        m.SetFile("Name,City", ',');
        const RowCandidates& found = m.Candidates();
        EXPECT_EQ(found.known, c.known) << c.criteria;
        if (!c.known) continue;
        EXPECT_EQ(found.folded, std::vector<std::string>{"th"}) << c.criteria;
        EXPECT_EQ(found.exact, std::vector<std::string>(1, std::string(1, '\0'))) << c.criteria;
        EXPECT_FALSE(found.foldedProves) << c.criteria;
    }
    // "th" codes to "0", which a field of the single byte 0 holds too. Rows without a letter the
    // code needs are turned down unsplit; the dotless i and U+0130 give an I all the same.
    Search s;
    s.lookup = kMetaphone;
    ExpectCases(s, {{"th", "x,0", true}, {"c==th", "x,0", false}, {"d==th", "x, 0 ", true}, {"c==wood", "WOOD,x", true},
                    {"c==wood", "ood,wx", false}, {"c==is", "\xC4\xB1s,x", true}, {"c==is", "\xC4\xB0s,x", true},
                    {"c==is", "s,i", false}});
}

TEST(RowMatcherContains, WholeRowSpansSeparators) {
    Search s;
    ExpectCases(s, {
        {"h,l", "Smith,Leeds", true},
        {"SMITH", "smith,leeds", true},
        {"c==th ", "Smith,Leeds", true},
        // An empty value succeeds on every selected field, under both match types.
        {"c== // zz", "Smith,Leeds", true},
        {"\xC3\x96ster", "\xC3\xB6sterby,x", true},
    });
    s.match = kAll;
    ExpectCases(s, {{"c== ", "Smith,Leeds", true}, {"e== ", "Smith,Leeds", false}});
}

TEST(RowMatcherStartsWith, FieldsStartWithTheValue) {
    Search s;
    s.lookup = kStartsWith;
    ExpectCases(s, {
        {"c==smi", " Smith,x", true},
        {"c==mit", " Smith,x", false},
        // After a bar inside the field's own text, too.
        {"c==mit", "a|mith,x", true},
        {"smi", "Jones, Smith", true},
        {"mith", "Jones, Smith", false},
        {"smith // jones", "Jones,Smith", true},
        // An empty value: every selected field under "Match ANY".
        {"c== // zz", "Smith,Leeds", true},
    });
    Search semicolon = s;
    semicolon.titles = "Name;City";
    semicolon.separator = ';';
    ExpectCases(semicolon, {{"smi", "Jones;Smith", true}, {"smi", "Smith;Jones", true}, {"jon", "a,b;Smith", false}});
    Search tab = s;
    tab.titles = "Name\tCity";
    tab.separator = '\t';
    ExpectCases(tab, {{"smi", "Jones\t Smith", true}});
    // A comma inside a quoted field is text, not a field boundary.
    ExpectCases(s, {{"smi", "\"Jones,Smith\",x", false}, {"jon", "\"Jones,Smith\",x", true}});
    s.match = kAll;
    ExpectCases(s, {{"smith // jones", "Jones,Smith", true}, {"c== // zz", "Smith,zz", false}, {"c== ", "Smith,zz", false}});
}

TEST(RowMatcherExact, FieldsEqualTheValue) {
    Search s;
    s.lookup = kExactMatch;
    ExpectCases(s, {
        {"c==smith", " Smith ,x", true},
        {"c==smith", "Smith Jr,x", false},
        {"c==smith", "a|smith|b,x", true},
        {"leeds", "Smith,Leeds", true},
        {"leeds", "Leeds,Smith", true},
        // Each field is trimmed, so spaces before a separator no longer hide the value.
        {"smith", "Smith ,Leeds", true},
        {"leeds", "\"Leeds, West\",Smith", false},
        {"leeds, west", "\"Leeds, West\",Smith", true},
        // An empty value finds the fields that are empty after trimming.
        {"c== // zz", ",Leeds", true},
        {"c== // zz", "  ,Leeds", true},
        {"c== // zz", "x,Leeds", false},
    });
    Search tab = s;
    tab.titles = "Name\tCity";
    tab.separator = '\t';
    ExpectCases(tab, {{"leeds", "Smith\tLeeds", true}, {"smith", "Smith Jr\tLeeds", false}});
}

TEST(RowMatcherSoundex, CodesOfFieldsEqualTheValuesCode) {
    Search s;
    s.lookup = kSoundex;
    ExpectCases(s, {
        {"c==smyth", "Smith,x", true},
        {"c==smyth", "Smithers,x", false},
        {"smith // jones", "Brown,Jones", true},
        // A blank value finds blank fields and fields beginning with "?".
        {"c== // zz", " ,x", true},
        {"c== // zz", "?abc,x", true},
        {"c== // zz", "abc,x", false},
    });
    s.match = kAll;
    s.titles = "a,b,c";
    ExpectCases(s, {
        {"c,d==smith // e==jones", "Smith,Brown,Green", false},
        {"c,d==smith // e==jones", "Brown,Smith,Jones", true},
        {"smith // jones", "Smith,Brown", false},
        {"smith // jones", "Smith,Jones", true},
    });
}

TEST(RowMatcherSoundex, AnyCodeLengthIsSafe) {
    Search s;
    s.lookup = kSoundex;
    for (int length : {2000000000, 1000}) {
        s.codelength = length;
        ExpectCases(s, {{"c==smyth", "Smith,x", true}, {"c==smyth", "Smithers,x", false}});
    }
    for (int length : {0, -5}) {
        // Non-blank texts code to nothing: no test. A blank value still finds blank fields.
        s.codelength = length;
        ExpectCases(s, {{"c==smyth", "Smith,x", false}, {"smith", "Smith,x", false}, {"c== // zz", " ,x", true}});
    }
    s.codelength = 1;
    ExpectCases(s, {{"c==sam", "Smith,x", true}, {"c==sam", "Tom,x", false}});
}

TEST(RowMatcherMetaphone, CodeOfTheValueInsideTheFieldsCode) {
    Search s;
    s.lookup = kMetaphone;
    ExpectCases(s, {
        {"c==smi", "Smith,x", true},
        {"c==smyth", "Smith,x", true},
        {"c==jones", "Smith,x", false},
        {"knight", "a, Night", true},
        // A blank value has no code and makes no test.
        {"c== // zz", " ,x", false},
        // Items are trimmed before they are read, so 'c== ' becomes the whole-row 'c==' (K).
        {"c== ", "x,Kay", true},
    });
    s.match = kAll;
    ExpectCases(s, {{"smith // jones", "Smith,Brown", false}, {"smith // jones", "Smith,Jones", true}});
    for (int length : {0, -1}) {
        s.codelength = length;
        ExpectCases(s, {{"c==smith", "Smith,x", false}});
    }
    s.codelength = 2000000000;
    ExpectCases(s, {{"c==smith", "Smith,x", true}});
}

TEST(RowMatcherRegex, PatternsKeepTheirCase) {
    Search s;
    s.lookup = kRegex;
    ExpectCases(s, {
        {"c==^Sm", "Smith,x", true},
        {"c==^Sm", "smith,x", false},
        {"c==(?i)^sm", "smith,x", true},
        {"c==(?i)^sm", "Smith,x", true},
        {"NAME==^Sm", "Smith,x", true},
        {"^\"", "\"Smith\",x", true},
        {"^\"", "Smith,x", false},
        {"h,L", "Smith,Leeds", true},
        {"d==\\d{2}$", "a,x42", true},
        {"\xC3\xB6", "\xC3\xB6sterby,x", true},
        // Bytes that are not UTF-8 match nothing, in the row and in that field alike.
        {"c==b", "ab\xFF,x", false},
        {"d==x", "ab\xFF,x", true},
        {"x", "ab\xFF,x", false},
    });
}

TEST(RowMatcherRegex, BadPatternIsReportedAndMatchesNothing) {
    RowMatcher m;
    m.SetCriteria(kRegex, {"(", "c==[z", "smith"}, 9, 0);
    ASSERT_EQ(m.PatternErrors().size(), 2u);
    EXPECT_EQ(m.PatternErrors()[0].pattern, "(");
    EXPECT_NE(m.PatternErrors()[0].message.find("missing closing parenthesis"), std::string::npos)
        << m.PatternErrors()[0].message;
    EXPECT_EQ(m.PatternErrors()[1].pattern, "[z");
    m.SetMatchType(kAny);
    m.SetFile("a,b", ',');
    EXPECT_TRUE(m.Matches("smith,x"));
    EXPECT_FALSE(m.Matches("(,[z"));
    m.SetCriteria(kRegex, {"\xFF"}, 9, 0);
    EXPECT_EQ(m.PatternErrors().size(), 1u);
    m.SetCriteria(kContains, {"("}, 9, 0);
    EXPECT_TRUE(m.PatternErrors().empty());
}

TEST(RowMatcherRegex, CatastrophicPatternGivesUp) {
    Search s;
    s.lookup = kRegex;
    const std::string row = std::string(40, 'a') + "!";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Matches(s, "(a+)+$", row));
    EXPECT_FALSE(Matches(s, "c==(a|aa)+$", row + ",x"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(Matches(s, "(a+)+!", row));
    // A long subject that needs more stack than the JIT has is still decided, by the interpreter.
    const std::string longField = std::string(200000, 'a') + "c";
    EXPECT_TRUE(Matches(s, "(a|b)*c", longField));
    EXPECT_TRUE(Matches(s, "c==^(a|b)*c$", longField + ",x"));
    EXPECT_FALSE(Matches(s, "c==^(a|b)*d$", longField + ",x"));
}

TEST(RowMatcher, MatchTypeAndFileCanChangeBetweenRows) {
    RowMatcher m;
    m.SetCriteria(kContains, {"city==leeds", "name==smith"}, 9, 0);
    m.SetFile("Name,City", ',');
    m.SetMatchType(kAny);
    EXPECT_TRUE(m.Matches("Jones,Leeds"));
    m.SetMatchType(kAll);
    EXPECT_FALSE(m.Matches("Jones,Leeds"));
    EXPECT_TRUE(m.Matches("Smith,Leeds"));
    m.SetFile("City;Name", ';');
    EXPECT_TRUE(m.Matches("Leeds;Smith"));
    EXPECT_FALSE(m.Matches("Smith;Leeds"));
    EXPECT_EQ(m.CriteriaCount(), 2u);
}

TEST(RowMatcher, MatchesNothingBeforeCriteria) {
    RowMatcher m;
    EXPECT_FALSE(m.Matches("anything"));
}

}  // namespace
