// The fast matcher against a slow one written straight from the rules: whole strings built for
// every test, codes padded, patterns compiled for every use. Both must agree on every generated
// row, for every lookup type and both match types; and whole searches of generated folders,
// whose lines the search passes over in bulk where it can, must find what the slow matcher finds
// line by line.
#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/Trim.h"
#include "csv/DetectSeparator.h"
#include "csv/SplitCsv.h"
#include "search/CriteriaText.h"
#include "search/ResultLine.h"
#include "search/RowMatcher.h"
#include "search/SearchDriver.h"

#include "../../common/ReferenceMatcher.h"
#include "RecordingSearchHost.h"

using namespace vantrel;

namespace {

namespace reference = vantrel::testing::reference;
using namespace vantrel::testing::reference;

// The lines of a file as the search reads them: without a byte order mark; at line feeds (a
// carriage return before one dropped), or at carriage returns when the first 64 KiB hold some
// but no line feed (a line feed right after one then belongs to that line end).
std::vector<std::string> FileLines(std::string text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    const std::string head = text.substr(0, 1 << 16);
    const bool crEnds = head.find('\n') == std::string::npos && head.find('\r') != std::string::npos;
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t stop = text.find(crEnds ? '\r' : '\n', at);
        if (stop == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        std::string line = text.substr(at, stop - at);
        if (!crEnds && !line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = stop + 1;
        if (crEnds && at < text.size() && text[at] == '\n') ++at;
    }
    return lines;
}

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
                                 "^$", "\\|", "(?i)^\\s*smith\\s*$", "^\"", "a|b", "[[:upper:]]{2}",
                                 "ee.s", "(?:Sm|Jo)[a-z]+", "[^a-z]{3}", "(?i)t\\b", "h\\s*+\\z"};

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
        if (lookup == reference::kRegex) return Pick(kPatterns);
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
    for (int lookup = reference::kContains; lookup <= reference::kRegex; ++lookup) {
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
                    criteria.push_back(lookup == reference::kRegex ? c : reference::Lower(c));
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
namespace {

// A folder that gives the block search trouble: line ends of every kind, a byte order mark,
// lines longer than a block, quoted separators, and the two characters outside ASCII that
// lower-case into ASCII ("İ" to 'i', the Kelvin sign to 'k') in otherwise plain files.
std::map<std::string, std::string> MessyFolder(Generator& gen) {
    std::map<std::string, std::string> files;
    // `valid`: only lines of valid UTF-8, so that whole blocks are (a pattern searches those).
    auto body = [&](int separator, int lines, const char* end, bool valid = false) {
        std::string text = gen.TitleLine(separator) + end;
        for (int i = 0; i < lines; ++i) {
            std::string line = gen.Line(separator, 1 + gen.Chance(5));
            while (valid && !g_utf8_validate(line.data(), static_cast<gssize>(line.size()), nullptr))
                line = gen.Line(separator, 1 + gen.Chance(5));
            if (gen.Chance(15) == 0) line += std::string(1, static_cast<char>(separator)) + "\"a" +
                                             static_cast<char>(separator) + "Smith\"";
            if (gen.Chance(40) == 0) line += "\xE2\x84\xAA" "NIGHT";
            if (gen.Chance(40) == 0) line += "SM\xC4\xB0" "TH";
            if (gen.Chance(50) == 0) line.insert(gen.Chance(static_cast<int>(line.size()) + 1), "smi\0th", 6);
            if (gen.Chance(60) == 0) line.clear();
            text += line + end;
        }
        return text;
    };
    files["a/plain.csv"] = body(',', 1500, "\n");
    files["a/crlf.csv"] = body(';', 700, "\r\n");
    files["a/valid.csv"] = body(',', 1200, "\n", true);
    files["a/validcrlf.csv"] = body(',', 500, "\r\n", true);
    files["b/cr.csv"] = body(',', 400, "\r");
    files["b/bom.csv"] = "\xEF\xBB\xBF" + body('\t', 300, "\n");
    std::string longLine = body(',', 200, "\n");
    std::string huge;
    while (huge.size() < 300000) huge += "Smith Leeds,";
    longLine += huge + "\nJones,Smith\n" + huge + "KNIGHT";  // the last line has no line feed
    files["c/long.csv"] = longLine;
    files["c/empty.csv"] = "";
    files["c/titles.csv"] = "Name,City\n";
    return files;
}

// What a search over `files` must find, line by line with the literal rules: the criteria in
// force at each line are those set before it (`changes`: from the line after this many lines
// were searched, this text), and a cancel after `cancelAfter` lines ends the search there.
struct Expected {
    std::vector<std::string> grid;
    std::int64_t records = 0;
    std::int64_t results = 0;
    std::vector<std::int64_t> events;  // the lines searched before each processing of events
};

Expected ExpectedSearch(const std::vector<std::string>& paths, const std::map<std::string, std::string>& content,
                        int lookup, int match, const std::vector<std::pair<std::int64_t, std::string>>& changes,
                        std::int64_t cancelAfter, int maxresults) {
    Expected e;
    std::string line;
    for (const std::string& path : paths) {
        e.events.push_back(e.records);
        const std::vector<std::string> lines = FileLines(content.at(path));
        const std::string title = lines.empty() ? "" : lines[0];
        const int separator = ChooseSeparator(CountSeparators(title, 0), 0);
        std::vector<std::string> fill{BuildHeaderLine(SplitCsv(title, separator))};
        // A file without kept hits adds nothing to the grid, not even its header line.
        struct Fill {
            std::vector<std::string>& fill;
            std::vector<std::string>& grid;
            ~Fill() {
                if (fill.size() > 1) grid.insert(grid.end(), fill.begin(), fill.end());
            }
        } flush{fill, e.grid};
        for (std::size_t k = 1; k < lines.size(); ++k) {
            if ((e.records + 1) % 1000 == 0) e.events.push_back(e.records);
            std::string text;
            for (const auto& [after, t] : changes)
                if (after <= e.records) text = t;
            ++e.records;
            std::vector<std::string> criteria = BuildCriteriaList(TrimView(text), lookup);
            const bool star = TrimView(text) == "*";
            const reference::Settings s{lookup, match, separator, 9, 0};
            const bool hit = star ? !IsBlank(lines[k])
                                  : reference::Matches(s, criteria, title, lines[k]);
            if (hit && e.results++ < maxresults) {
                BuildResultLine(line, path, static_cast<std::int64_t>(k), SplitCsv(lines[k], separator));
                fill.push_back(line);
            }
            if (e.records == cancelAfter) return e;
        }
    }
    return e;
}

}  // namespace

TEST(RowMatcherReference, WholeSearchesOfMessyFoldersFindWhatTheLiteralRulesFind) {
    Generator gen;
    vantrel::testing::TempFolder dir;
    std::map<std::string, std::string> content;
    for (const auto& [name, text] : MessyFolder(gen)) content[dir.Write(name, text)] = text;

    int searches = 0;
    for (int lookup = Lookup::kContains; lookup <= Lookup::kRegex; ++lookup) {
        for (int match = 0; match <= 1; ++match) {
            for (int variant = 0; variant < 6; ++variant)
            for (int workers : {1, 3}) {
                std::string first, second;
                for (int k = 0; k < 1 + gen.Chance(3); ++k) first += (k ? " // " : "") + gen.Criterion(lookup);
                for (int k = 0; k < 1 + gen.Chance(2); ++k) second += (k ? "//" : "") + gen.Criterion(lookup);
                if (variant == 5) second = "*";
                if (lookup != Lookup::kRegex && variant == 0) first = "smith";  // a plain whole-row value
                if (lookup != Lookup::kRegex && variant == 1) first = "leeds // knight";
                // A value outside ASCII leaves no text to look for: every line is tested, and
                // the column's value may be cut by a zero byte.
                if (lookup != Lookup::kRegex && variant == 2) first = "c==smith // zo\xC3\xAB";
                // Anchored patterns, which search whole blocks in multi-line mode, and one that
                // looks behind, and so must be tried line by line.
                if (lookup == Lookup::kRegex && variant == 0) first = "h$";
                if (lookup == Lookup::kRegex && variant == 1) first = "(?i)^smi // (?<=n)ight";
                if (lookup == Lookup::kRegex && variant == 2) first = "(?i)sm.th // x\\|b";
                if (IsBlank(first)) first = "x";
                vantrel::testing::RecordingSearchHost host;
                host.folder = dir.path();
                host.lookup = lookup;
                host.match = match;
                host.criteria = first;
                host.reminders = false;
                host.settings.maxresults = variant == 3 ? 40 : 320000;
                SearchDriver search(host);
                // Several workers, and pieces small enough that the larger files are cut.
                search.SetWorkers(workers, 4096 + static_cast<std::uint64_t>(gen.Chance(20000)));
                // Changes at a file's start and at a 1000th line; a cancel in variant 4.
                std::vector<std::pair<std::int64_t, std::string>> changes{{0, first}};
                std::int64_t cancelAfter = -1;
                std::vector<std::int64_t> events;
                host.onEvents = [&](int n) {
                    events.push_back(search.recordssearched());
                    if (n == 3 + variant % 2 || n == 6) {
                        host.criteria = n == 6 ? first : second;
                        changes.emplace_back(search.recordssearched(), host.criteria);
                    }
                    if (variant == 4 && n == 5) {
                        search.CancelSearch();
                        cancelAfter = search.recordssearched() + 1;
                    }
                };
                search.Run();
                const Expected e = ExpectedSearch(search.csvfiles(), content, lookup, match, changes,
                                                  cancelAfter, host.settings.maxresults);
                const std::vector<std::string> grid = host.GridLines();
                SCOPED_TRACE("lookup " + std::to_string(lookup) + " match " + std::to_string(match) +
                             " variant " + std::to_string(variant) + " workers " + std::to_string(workers) +
                             " criteria [" + first + "] then [" +
                             second + "]");
                EXPECT_EQ(search.recordssearched(), e.records);
                EXPECT_EQ(search.resultcount(), e.results);
                EXPECT_EQ(events, e.events);
                ASSERT_EQ(grid.size(), e.grid.size());
                for (std::size_t k = 0; k < grid.size(); ++k) ASSERT_EQ(grid[k], e.grid[k]) << "grid line " << k;
                ++searches;
            }
        }
    }
    EXPECT_EQ(searches, 144);
}

namespace {

// Lines that anchored patterns find or nearly find, with the bytes that set a block apart from a
// line alone: carriage returns, zero bytes, invalid UTF-8, braces that are no repeat count.
const char* const kAnchorLines[] = {
    "Smith,Leeds", "smith,Leeds", "  Smith ", "Smith\r", "\rSmith", "Smi\rth", "Sm\x01ith,Leeds", "Jones",
    "b}", "a{|b}", "x,Jones", "Smith,bad\xFF", "\xFFSmith", "Smith,\xC3", "\xC3", "12,Smith", "123,Smyth,Leeds",
    "\"Smith\"", "$h", "^Sm", "Smith Leeds,", "Leeds,Smith", "", "12,Smith,Leeds", "Sm\xC3\xB6th",
    "x,urgent", "refund", "\xC3\x96sterby,Leeds", "\xC5\xBF", "12,\xE3\x80\x80",
};

// A block of whole lines as the search reads it: the lines (generated and from the list above),
// each ended by a line feed or a carriage return and line feed, maybe a long one, the last maybe
// without a line end. `lines` gets them as they are tested alone: split at line feeds, one
// carriage return before a line feed dropped.
std::string AnchorBlock(Generator& gen, std::vector<std::string>& lines) {
    std::string block;
    const int count = 1 + gen.Chance(60);
    for (int k = 0; k < count; ++k) {
        std::string line = gen.Chance(2) ? gen.Line(',', 1 + gen.Chance(4)) : gen.Pick(kAnchorLines);
        std::replace(line.begin(), line.end(), '\x01', '\0');
        if (gen.Chance(40) == 0) line = std::string(70000 + gen.Chance(10), 'x') + line;
        static const char* const kEnds[] = {"\n", "\r\n", "\r\r\n", ""};
        block += line + kEnds[gen.Chance(k + 1 == count ? 4 : 3)];  // only the last may have none
    }
    lines.clear();
    for (std::size_t at = 0; at < block.size();) {
        const std::size_t lf = block.find('\n', at);
        std::string line = block.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
        if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = lf == std::string::npos ? block.size() : lf + 1;
    }
    return block;
}

}  // namespace

// A pattern with '^' or '$' searches a whole block in multi-line mode and hands on only the lines
// where it found something; it must hand on every line that it finds when tested alone. Patterns
// that could see past a line end otherwise are tested line by line.
TEST(RowMatcherReference, AnchoredPatternsOverBlocksPassOverNoLineTheyFindAlone) {
    struct Case {
        const char* pattern;
        bool blocks;           // searched over whole blocks
        std::vector<std::string> required;  // texts every line it matches holds (RequiredTexts)
    };
    const Case cases[] = {
        {"^Sm", true, {}}, {"h$", true, {}}, {"^Smith,Leeds$", true, {"Smith,Leeds"}},
        {"(?i)^\\s*smith\\s*$", true, {}}, {"^[0-9]+,Sm[iy]th", true, {",Sm"}}, {"(^|,)Jo", true, {}},
        {"x$|^b", true, {}}, {"^\"", true, {}}, {"a{|^b}", true, {}}, {"^.*\\|", true, {}}, {"e.$", true, {}},
        {"(Jones)?$", true, {}}, {"$", true, {}}, {"^", true, {}}, {"[$^]h", true, {}}, {"\\$h", true, {}},
        {"\\^Sm", true, {"^Sm"}}, {"(?i:^sm)", true, {}}, {"^Sm(ith)?\\r", true, {}}, {"^\\x{53}m", true, {}},
        // The longest run of plain bytes outside groups that no quantifier makes optional, or the
        // choices of a group of plain bytes that every match holds.
        {"^[0-9]+,Smyth,", true, {",Smyth,"}}, {"^12?3,Smy?th", true, {"3,Sm"}}, {"^Smit+h,Le{1}eds", true, {"Smit"}},
        {"^1*2,S\\.?mith,Leeds$", true, {"mith,Leeds"}}, {"^Leeds,Smith$", true, {"Leeds,Smith"}},
        {"^\\x{53}mith", true, {"mith"}}, {"^\\x53mith,", true, {"mith,"}}, {"^\\pLmith", true, {"mith"}},
        {"^\\p{Lu}mith", true, {"mith"}}, {"^.*\\|smith", true, {"|smith"}}, {"Smith(,Leeds)$", true, {",Leeds"}},
        {"^(?i)Smith,", true, {}}, {"^Smi(?i:th),", true, {}}, {"^Smith|Jones$", true, {}},
        {"^(Smith|Jones),", true, {"Smith", "Jones"}}, {"^Sm\xC3\xB6th", true, {}}, {"^Sm(ith)", true, {"ith"}},
        {"(urgent|refund)$", true, {"urgent", "refund"}}, {"^.*(urgent|refund)$", true, {"urgent", "refund"}}, {"^(?:Smith|Jo)", true, {}}, {"^(Smith|Jones)?,Leeds", true, {",Leeds"}},
        // \S, \D and \W over characters outside ASCII, which PCRE2's JIT misses in a block that
        // may hold invalid UTF-8 unless they stand in a class.
        {"^\\S+,Leeds$", true, {",Leeds"}}, {"\\D$", true, {}}, {"^\\W", true, {}}, {"^[0-9]+,\\S", true, {}},
        {"(?i)t\\b$", false, {}}, {"h\\s*+\\z", false, {}}, {"(?<=n)ight$", false, {}}, {"(?m)^Sm", false, {}},
        {"\\A Sm", false, {}}, {"^(?=S)", false, {}}, {"(*CR)^Sm", false, {}}, {"\\QSm\\E$", false, {}},
    };
    Generator gen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        RowMatcher m;
        m.SetCriteria(reference::kRegex, {c.pattern}, 9, 0);
        m.SetMatchType(0);
        m.SetFile("Name,City", ',');
        const RowCandidates& candidates = m.Candidates();
        EXPECT_EQ(candidates.known && candidates.searches.size() + candidates.exact.size() >= 1, c.blocks);
        EXPECT_EQ(RequiredTexts(c.pattern), c.required);
        if (!c.blocks) {
            EXPECT_FALSE(m.Candidates().known);
            continue;
        }
        CandidateFinder finder;
        finder.Set(m.Candidates());
        std::vector<std::string> lines;
        int found = 0;
        int passedOver = 0;
        for (int round = 0; round < 150; ++round) {
            const std::string block = AnchorBlock(gen, lines);
            // The lines the search hands on, by their start, as the search walks the block.
            std::vector<std::size_t> handed;
            finder.NewBlock();
            const char* const end = block.data() + block.size();
            for (const char* p = block.data(); p < end;) {
                const char* q = finder.Find(p, end);
                if (q == end) break;
                ASSERT_LT(q, end);
                p = LineStart(p, q);
                handed.push_back(static_cast<std::size_t>(p - block.data()));
                const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
                p = lf ? lf + 1 : end;
            }
            std::size_t start = 0;
            for (const std::string& line : lines) {
                const bool handedOn = std::find(handed.begin(), handed.end(), start) != handed.end();
                if (reference::RegexFinds(c.pattern, line)) {
                    ++found;
                    ASSERT_TRUE(handedOn) << "line '" << line << "' in block '" << block << "'";
                } else if (!handedOn) {
                    ++passedOver;
                }
                const std::size_t lf = block.find('\n', start);
                start = lf == std::string::npos ? block.size() : lf + 1;
            }
        }
        EXPECT_GT(found, 0);
        // Where only some lines hold a match, the others are passed over unseen.
        if (std::string_view(c.pattern) != "$" && std::string_view(c.pattern) != "^" &&
            std::string_view(c.pattern) != "(Jones)?$") {
            EXPECT_GT(passedOver, 0);
        }
    }
}

// Whole searches with anchored patterns, on one thread and with workers, over files of several
// blocks: every line end, zero bytes, invalid UTF-8, lines longer than a block, a last line
// without a line feed that holds a hit.
TEST(RowMatcherReference, AnchoredPatternsFindInWholeSearchesWhatTheLinesFindAlone) {
    Generator gen;
    vantrel::testing::TempFolder dir;
    std::map<std::string, std::string> content;
    std::vector<std::string> lines;
    for (const char* end : {"\n", "\r\n"}) {
        std::string text = std::string("Id,Name,City") + end;
        while (text.size() < 300000) {
            AnchorBlock(gen, lines);
            for (const std::string& line : lines) text += line + end;
        }
        content[dir.Write(std::string("f") + (end[1] ? "crlf" : "lf") + ".csv", text + "12,Smyth,Leeds")] =
            text + "12,Smyth,Leeds";
    }
    int searches = 0;
    for (const char* pattern : {"^Sm", "h$", "^[0-9]+,Sm[iy]th,.*s$", "(Jones)?$", "(Leeds|Jones)$",
                                "(?i)^\\s*smith\\s*$ // ^b}"}) {
        for (int workers : {1, 3}) {
            SCOPED_TRACE(std::string(pattern) + " workers " + std::to_string(workers));
            vantrel::testing::RecordingSearchHost host;
            host.folder = dir.path();
            host.lookup = Lookup::kRegex;
            host.criteria = pattern;
            host.reminders = false;
            SearchDriver search(host);
            search.SetWorkers(workers, 4096 + static_cast<std::uint64_t>(gen.Chance(100000)));
            search.Run();
            const Expected e = ExpectedSearch(search.csvfiles(), content, Lookup::kRegex, 0, {{0, pattern}}, -1,
                                              host.settings.maxresults);
            EXPECT_EQ(search.recordssearched(), e.records);
            EXPECT_EQ(search.resultcount(), e.results);
            EXPECT_GT(e.results, 0);
            EXPECT_EQ(host.GridLines(), e.grid);
            ++searches;
        }
    }
    EXPECT_EQ(searches, 12);
}
