#include "search/RowMatcher.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

#include "base/Trim.h"
#include "base/Utf8Case.h"
#include "csv/SanitizeTitle.h"
#include "search/ColumnLetters.h"
#include "search/SearchKinds.h"
#include "search/Criteria.h"
#include "search/Metaphone.h"
#include "search/PhoneticText.h"
#include "search/RowFields.h"
#include "search/Soundex.h"

namespace vantrel {

namespace {

// A pattern that backtracks without end ('(a+)+$' on a long run of a's) must give up: after this
// many steps, or this deep, the test fails and the search goes on with the next row. The steps
// cost a few milliseconds; the depth still lets '(a|b)*c' through a field of 300000 characters.
constexpr uint32_t kMatchLimit = 1000000;
constexpr uint32_t kDepthLimit = 10000000;

// The lookup a row is tested by: "Sqlite" and every key outside the list test like "Contains".
LookupKind KindOf(int lookuptype) {
    return lookuptype >= kStartsWith && lookuptype <= kRegex ? static_cast<LookupKind>(lookuptype) : kContains;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

bool Contains(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return true;
    return memmem(haystack.data(), haystack.size(), needle.data(), needle.size()) != nullptr;
}

// "|" + field contains "|" + value: the value starts the field or follows a bar inside it.
bool StartsAtBar(std::string_view field, std::string_view value) {
    if (field.substr(0, value.size()) == value) return true;
    std::size_t bar = field.find('|');
    while (bar != std::string_view::npos) {
        if (field.substr(bar + 1, value.size()) == value) return true;
        bar = field.find('|', bar + 1);
    }
    return false;
}

// "|" + field + "|" contains "|" + value + "|": the value fills the field, or the space between
// two of its bars (or a bar and an end).
bool FillsBetweenBars(std::string_view field, std::string_view value) {
    auto endsThere = [&](std::size_t at) {
        const std::size_t stop = at + value.size();
        return stop <= field.size() && field.substr(at, value.size()) == value &&
               (stop == field.size() || field[stop] == '|');
    };
    if (endsThere(0)) return true;
    std::size_t bar = field.find('|');
    while (bar != std::string_view::npos) {
        if (endsThere(bar + 1)) return true;
        bar = field.find('|', bar + 1);
    }
    return false;
}

struct CodeDeleter {
    void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};

// Whether PCRE2 was built to end lines at line feeds alone, as the patterns of single lines are
// compiled (without a newline setting of their own): then a dot, a class and an anchor read a
// line the same way inside a block as alone.
bool LinesEndAtLineFeeds() {
    static const bool lf = [] {
        std::uint32_t newline = 0;
        return pcre2_config(PCRE2_CONFIG_NEWLINE, &newline) >= 0 && newline == PCRE2_NEWLINE_LF;
    }();
    return lf;
}

// The pattern that searches a block of whole lines in place of `p`, which is tested against one
// line at a time: it must find a match starting in every line where `p` finds one in the line
// alone (and may find more; those lines are then tested alone). It may not look beyond the bytes
// it matches, except through the anchors: in multi-line mode '^' holds at every line start of
// the block as at the start of a line alone, and '$' becomes '(?=\r?$)', which holds at every
// line end whether a carriage return stands before the line feed (the line alone has none) or
// not. Word boundaries, \A, \z, lookarounds, back references, possessive and atomic groups,
// verbs and option settings other than (?i) can tell a line end from a block's middle; so can a
// pattern PCRE2 reads in another way than this simple reading. Anything unusual is refused:
// false, and the lines are tested one by one. `anchored`: '^' or '$' stands outside a class.
// `required`: texts of which every match holds one, in a pattern without a '|' outside groups
// and without (?i): the longest run of plain bytes outside groups, or the choices of a group of
// plain bytes ('(urgent|refund)') that no quantifier makes optional, whichever has the longer
// shortest text; or nothing. `leading`: every match starts with one of those texts.
bool BlockPattern(std::string_view p, std::string& out, bool& anchored, std::vector<std::string>& required,
                  bool& leading) {
    static constexpr std::string_view kSafeEscapes = "dDwWsShHvVtnrfeaxpP";
    static constexpr std::string_view kSpecial = "\\^$.[]|()?*+{}";
    out.clear();
    anchored = false;
    required.clear();
    std::string longest;  // the longest run
    std::vector<std::string> choices;  // the group whose shortest choice is the longest
    std::size_t choicesShortest = 0;
    // Nothing but '^' read yet; the run read last, the longest run and the choices started there.
    bool first = true;
    bool runLeads = false;
    bool longestLeads = false;
    bool choicesLead = false;
    bool quantified = false;  // the byte before was a quantifier: a '+' after it is possessive
    std::size_t copied = 0;   // p up to here is in out
    // The run of plain bytes read last, and whether its last byte is the byte just read: a
    // quantifier after it makes that byte optional or repeated.
    std::string run;
    bool lastInRun = false;
    int depth = 0;
    bool alternatives = false;
    bool caseless = false;
    const auto endRun = [&] {
        if (run.size() > longest.size()) {
            longest = run;
            longestLeads = runLeads;
        }
        run.clear();
        lastInRun = false;
    };
    const auto plain = [&](char b) {
        if (depth > 0 || static_cast<unsigned char>(b) >= 0x80) return endRun();
        if (run.empty()) runLeads = first;
        run.push_back(b);
        lastInRun = true;
    };
    const auto repeated = [&](bool maybeNone) {
        if (maybeNone && lastInRun) run.pop_back();
        endRun();
    };
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        const bool wasQuantifier = quantified;
        quantified = false;
        switch (c) {
        case '\\': {
            if (i + 1 >= p.size()) return false;
            const char e = p[++i];
            const bool alnum = (e >= '0' && e <= '9') || (e >= 'a' && e <= 'z') || (e >= 'A' && e <= 'Z');
            if (alnum && kSafeEscapes.find(e) == std::string_view::npos) return false;
            if (!alnum) {
                plain(e);
                break;
            }
            endRun();
            // PCRE2's JIT (10.42) passes over every character outside ASCII for \S, \D and \W
            // when invalid UTF-8 may be met, and so misses lines; in a class of their own they
            // mean the same and are found.
            if (e == 'S' || e == 'D' || e == 'W') {
                out.append(p.substr(copied, i - 1 - copied));
                out.append("[\\").push_back(e);
                out.push_back(']');
                copied = i + 1;
            }
            // What the escape reads as its own: \x41, \x{41}, \pL, \p{Lu}.
            if (e == 'x' || e == 'p' || e == 'P') {
                if (i + 1 < p.size() && p[i + 1] == '{') {
                    const std::size_t close = p.find('}', i);
                    if (close == std::string_view::npos) return false;
                    i = close;
                } else if (e != 'x') {
                    ++i;
                } else {
                    for (int k = 0; k < 2 && i + 1 < p.size() && std::isxdigit(static_cast<unsigned char>(p[i + 1])); ++k) ++i;
                }
            }
            break;
        }
        case '^':
            anchored = true;
            endRun();
            break;
        case '$':
            anchored = true;
            endRun();
            out.append(p.substr(copied, i - copied));
            out.append("(?=\r?$)");
            copied = i + 1;
            break;
        case '(':
            if (i + 1 < p.size() && p[i + 1] == '*') return false;
            endRun();
            if (depth == 0) {
                // A group of plain choices, which the pattern cannot do without.
                std::size_t j = i + 1;
                if (p.substr(j, 2) == "?:") j += 2;
                std::vector<std::string> group(1);
                for (; j < p.size() && p[j] != ')'; ++j) {
                    if (p[j] == '|') group.emplace_back();
                    else if (kSpecial.find(p[j]) != std::string_view::npos || static_cast<unsigned char>(p[j]) >= 0x80) break;
                    else group.back().push_back(p[j]);
                }
                const bool closed = j < p.size() && p[j] == ')';
                const bool needed = j + 1 >= p.size() || std::string_view("?*{").find(p[j + 1]) == std::string_view::npos;
                std::size_t shortest = std::string::npos;
                for (const std::string& g : group) shortest = std::min(shortest, g.size());
                if (closed && needed && shortest > choicesShortest) {
                    choices = std::move(group);
                    choicesShortest = shortest;
                    choicesLead = first;
                }
            }
            if (i + 1 < p.size() && p[i + 1] == '?') {
                const std::string_view rest = p.substr(i + 2);
                if (rest.substr(0, 1) == ":") {
                    ++i;
                } else if (rest.substr(0, 2) == "i)" || rest.substr(0, 2) == "i:") {
                    caseless = true;
                    i += 2;
                    if (rest[1] == ')') break;  // a setting, no group
                } else {
                    return false;
                }
            }
            ++depth;
            break;
        case ')':
            endRun();
            --depth;
            break;
        case '|':
            endRun();
            alternatives = alternatives || depth == 0;
            break;
        case '.':
            endRun();
            break;
        case '[': {
            // A class: up to its closing bracket, which may stand first; escapes and [:name:].
            std::size_t j = i + 1;
            if (j < p.size() && p[j] == '^') ++j;
            if (j < p.size() && p[j] == ']') ++j;
            for (;; ++j) {
                if (j >= p.size()) return false;
                if (p[j] == ']') break;
                if (p[j] == '\\') {
                    ++j;
                    if (j >= p.size()) return false;
                    const char e = p[j];
                    const bool alnum = (e >= '0' && e <= '9') || (e >= 'a' && e <= 'z') || (e >= 'A' && e <= 'Z');
                    if (alnum && kSafeEscapes.find(e) == std::string_view::npos) return false;
                } else if (p[j] == '[' && j + 1 < p.size() && p[j + 1] == ':') {
                    const std::size_t close = p.find(":]", j + 2);
                    if (close == std::string_view::npos) return false;
                    j = close + 1;
                }
            }
            i = j;
            endRun();
            break;
        }
        case '*': case '?':
            if (c == '?' && wasQuantifier) break;  // lazy: another match, never none
            repeated(true);
            quantified = true;
            break;
        case '+':
            if (wasQuantifier) return false;  // possessive
            repeated(false);
            quantified = true;
            break;
        case '{': {
            // A repeat count is digits, commas and spaces up to the brace that closes it; any
            // other brace is a literal, and what follows it is read as the pattern it is.
            const std::size_t close = p.find('}', i);
            if (close != std::string_view::npos &&
                p.substr(i + 1, close - i - 1).find_first_not_of("0123456789, ") == std::string_view::npos) {
                i = close;
                repeated(true);
                quantified = true;
            } else {
                endRun();
            }
            break;
        }
        default:
            plain(c);
            break;
        }
        first = first && c == '^';
    }
    endRun();
    leading = false;
    if (!alternatives && !caseless) {
        if (longest.size() >= choicesShortest) {
            required.push_back(longest);
            leading = longestLeads;
        } else {
            required = std::move(choices);
            leading = choicesLead;
        }
    }
    out.append(p.substr(copied));
    return !anchored || LinesEndAtLineFeeds();
}

// A byte or two is found nearly everywhere: the pattern itself is then the better search.
bool WorthSearchingFor(const std::vector<std::string>& texts) {
    if (texts.empty()) return false;
    for (const std::string& t : texts)
        if (t.size() < 3) return false;
    return true;
}

}  // namespace

std::vector<std::string> RequiredTexts(std::string_view pattern) {
    std::string text;
    bool anchored = false;
    std::vector<std::string> required;
    bool leading = false;
    if (!BlockPattern(pattern, text, anchored, required, leading) || !WorthSearchingFor(required)) return {};
    return required;
}

struct RowMatcher::Impl {
    struct Test {
        bool wholeRow = false;
        std::string value;  // c for whole-row criteria, v for column criteria
        // Column criteria: the fields that the references select, for each match type (letter
        // references compare differently in "Contains" under "Match ANY").
        std::vector<int> letterFields[2];
        std::vector<std::string> titleNames;  // sanitised title references
        std::vector<int> fields[2];           // for the current file, ascending, no repeats
        SoundexKey soundex;
        std::string metaphone;
        // The Metaphone code holds "0", which only a T before an H gives, and is no code of a
        // single byte: every field whose code holds it holds "th" in either case.
        bool metaphoneNeedsTh = false;
        // A letter that every field whose Metaphone code holds the value's code holds, in
        // either case (lower-case here; '\0': none).
        char metaphoneLetter = '\0';
        std::unique_ptr<pcre2_code, CodeDeleter> pattern;
        // The same pattern for searching blocks of lines, where line feeds end lines.
        std::shared_ptr<pcre2_code> blockPattern;
        // Texts of which every line the pattern matches holds one: an anchored pattern's
        // blocks are searched for them, and the pattern tried on their lines only.
        std::vector<std::string> requiredTexts;
        bool requiredLead = false;  // every match starts with one of them
        bool jit = false;
        // The value holds neither a quote nor a zero byte, so a field can only hold it when the
        // lower-cased row does: splitting removes nothing else from between a field's bytes.
        bool rowMustHoldValue = false;
    };

    LookupKind kind = kContains;
    int matchType = 0;
    int codeLength = 9;
    int spaceReplace = 0;
    int separator = ',';
    std::vector<Test> tests;
    std::vector<PatternError> errors;
    // The current file's title line. Its titles are looked at only when a criterion names one,
    // and then one at a time: a title line of millions of fields must not cost millions of strings.
    std::string titleLine;
    bool wholeRowNeedsFields = false;
    RowCandidates candidates;

    // Per row.
    std::string_view row;
    std::string lowered;
    bool loweredReady = false;
    RowFields fields;
    bool fieldsReady = false;
    RowFields wholeRowFields;
    int rowValidUtf8 = -1;  // unknown
    int rowHasZero = -1;    // unknown
    // The phonetic codes upper-case what they code, so the row's fields are split as they are
    // and only a tested field outside ASCII is lower-cased first (upper-casing a lower-cased
    // character is not always upper-casing the character).
    bool fieldsFromRow = false;
    std::string folded;
    std::string work;
    std::string code;

    pcre2_match_data* matchData = nullptr;
    pcre2_match_context* matchContext = nullptr;
    pcre2_jit_stack* jitStack = nullptr;

    Impl() {
        matchData = pcre2_match_data_create(1, nullptr);
        matchContext = pcre2_match_context_create(nullptr);
        pcre2_set_match_limit(matchContext, kMatchLimit);
        pcre2_set_depth_limit(matchContext, kDepthLimit);
        jitStack = pcre2_jit_stack_create(32 * 1024, 4 * 1024 * 1024, nullptr);
        if (jitStack) pcre2_jit_stack_assign(matchContext, nullptr, jitStack);
    }
    ~Impl() {
        tests.clear();
        pcre2_match_data_free(matchData);
        pcre2_match_context_free(matchContext);
        if (jitStack) pcre2_jit_stack_free(jitStack);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void Compile(Test& t) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* c = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(t.value.data()), t.value.size(),
                                      PCRE2_UTF, &error, &offset, nullptr);
        if (!c) {
            PCRE2_UCHAR buf[256];
            const int n = pcre2_get_error_message(error, buf, sizeof buf);
            PatternError e;
            e.pattern = t.value;
            e.message = n > 0 ? std::string(reinterpret_cast<const char*>(buf),
                                            static_cast<std::size_t>(n))
                              : "error " + std::to_string(error);
            e.offset = offset;
            errors.push_back(std::move(e));
            return;
        }
        t.pattern.reset(c);
        t.jit = pcre2_jit_compile(c, PCRE2_JIT_COMPLETE) == 0;
        std::string text;
        bool anchored = false;
        std::vector<std::string> required;
        bool leading = false;
        if (!t.wholeRow || !BlockPattern(t.value, text, anchored, required, leading)) return;
        // A pattern that starts at line starts is tried at every line start of a block; a search
        // for the bytes every match holds passes over most lines faster, and the pattern is then
        // tried on their lines only. Other patterns start where PCRE2 finds a byte they could
        // start with, which is faster where lines often hold the texts without matching (a
        // line may well hold "refund" without ending with it).
        if (t.value[0] == '^' && WorthSearchingFor(required)) {
            t.requiredTexts = std::move(required);
            t.requiredLead = leading;
        }
        pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
        pcre2_set_newline(context, PCRE2_NEWLINE_LF);
        // Invalid UTF-8 in a block matches nothing, and the lines around it are still searched;
        // a line holding some never matches and is turned down when tested alone.
        const uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | (anchored ? PCRE2_MULTILINE : 0);
        pcre2_code* b = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), options,
                                      &error, &offset, context);
        pcre2_compile_context_free(context);
        if (!b) return;
        t.blockPattern.reset(b, pcre2_code_free);
        pcre2_jit_compile(b, PCRE2_JIT_COMPLETE);
    }

    // The search of a block for the test's pattern: where the first match starts, the end when
    // there is none, nullptr when the search gave up (the match limit).
    std::function<const char*(const char*, const char*)> BlockSearch(const Test& t) {
        struct State {
            std::shared_ptr<pcre2_code> code;
            pcre2_match_data* data;
            pcre2_match_context* context;
            std::vector<FoldedFinder> required;
            ~State() { pcre2_match_data_free(data); pcre2_match_context_free(context); }
        };
        auto st = std::make_shared<State>();
        st->code = t.blockPattern;
        st->data = pcre2_match_data_create(1, nullptr);
        st->context = pcre2_match_context_copy(matchContext);
        for (const std::string& r : t.requiredTexts) st->required.emplace_back(r, false);
        if (!st->required.empty()) {
            // Each line that holds one of the texts, with its line end, is searched alone (a line
            // the pattern matches holds one of them); from each place found, when every match
            // starts with one of them.
            const bool lead = t.requiredLead;
            return [st, lead](const char* from, const char* end) -> const char* {
                const char* start = from;  // the line searched last: [start, next)
                const char* next = from;
                for (const char* p = from; p < end;) {
                    std::size_t which = 0;
                    const char* q = FoldedFinder::FindFirstOf(st->required, p, end, which);
                    if (q == end) return end;
                    if (q >= next) {
                        start = LineStart(from, q);
                        const void* lf = std::memchr(q, '\n', static_cast<std::size_t>(end - q));
                        next = lf ? static_cast<const char*>(lf) + 1 : end;
                    }
                    const int rc = pcre2_match(st->code.get(), reinterpret_cast<PCRE2_SPTR>(start),
                                               static_cast<PCRE2_SIZE>(next - start),
                                               lead ? static_cast<PCRE2_SIZE>(q - start) : 0,
                                               lead ? PCRE2_ANCHORED : 0, st->data, st->context);
                    if (rc >= 0) return start;
                    if (rc != PCRE2_ERROR_NOMATCH) return nullptr;
                    p = lead ? q + 1 : next;
                }
                return end;
            };
        }
        return [st](const char* from, const char* end) -> const char* {
            const auto* s = reinterpret_cast<PCRE2_SPTR>(from);
            const auto n = static_cast<PCRE2_SIZE>(end - from);
            const int rc = pcre2_match(st->code.get(), s, n, 0, 0, st->data, st->context);
            if (rc == PCRE2_ERROR_NOMATCH) return end;
            if (rc < 0) return nullptr;
            const char* at = from + pcre2_get_ovector_pointer(st->data)[0];
            // An empty match at the very end ('$' after a last line without a line feed) is in
            // the last line, not after it, where the caller would take it for none.
            return at == end && end > from ? end - 1 : at;
        };
    }

    void ResolveFile() {
        bool named = false;
        for (Test& t : tests) {
            for (int m = 0; m < 2; ++m) t.fields[m] = t.letterFields[m];
            named = named || !t.titleNames.empty();
        }
        if (named) {
            // Titles are lower-cased, stripped of double quotes after the split (so a quoted
            // title holding the separator stays one title), trimmed and sanitised.
            std::string lowered;
            AppendLowerUtf8(titleLine, lowered);
            RowFields titles;
            titles.Reset(lowered, separator);
            std::string unquoted;
            int k = 0;
            for (std::string_view title; titles.Next(title); ++k) {
                unquoted.clear();
                for (char c : title)
                    if (c != '"') unquoted.push_back(c);
                const std::string name = SanitizeTitle(TrimView(unquoted), spaceReplace);
                for (Test& t : tests)
                    for (const std::string& wanted : t.titleNames)
                        if (wanted == name) {
                            t.fields[0].push_back(k);
                            t.fields[1].push_back(k);
                        }
            }
        }
        for (Test& t : tests) {
            for (int m = 0; m < 2; ++m) {
                std::vector<int>& f = t.fields[m];
                std::sort(f.begin(), f.end());
                f.erase(std::unique(f.begin(), f.end()), f.end());
            }
        }
    }

    std::string_view Lowered() {
        if (!loweredReady) {
            lowered.clear();
            AppendLowerUtf8(row, lowered);
            loweredReady = true;
        }
        return lowered;
    }

    RowFields& Fields() {
        if (!fieldsReady) {
            fieldsFromRow = kind == kRegex || ((kind == kSoundex || kind == kMetaphone) &&
                                                   CaseKeepsFields());
            fields.Reset(fieldsFromRow ? row : Lowered(), separator);
            fieldsReady = true;
        }
        return fields;
    }

    // Whether splitting the row and then lower-casing a field gives the field of the lower-cased
    // row: lower-casing changes no separator, quote or line feed unless the separator is a
    // letter, and only dropping a zero byte could join two bytes into another character.
    bool CaseKeepsFields() {
        const bool letter = (separator >= 'a' && separator <= 'z') || (separator >= 'A' && separator <= 'Z');
        if (letter) return false;
        if (rowHasZero < 0) rowHasZero = std::memchr(row.data(), 0, row.size()) != nullptr ? 1 : 0;
        return rowHasZero == 0;
    }

    // A field split from the row as it is, as a phonetic code must see it.
    std::string_view PhoneticField(std::string_view field) {
        if (!fieldsFromRow || phonetic::IsAscii(field)) return field;
        folded.clear();
        AppendLowerUtf8(field, folded);
        return folded;
    }

    // Whether some field could hold the test's value; a cheap search of the whole lower-cased
    // row saves splitting it for the many rows that cannot match.
    bool FieldsMayHold(const Test& t) {
        if (!t.rowMustHoldValue) return true;
        if (rowHasZero < 0) rowHasZero = std::memchr(row.data(), 0, row.size()) != nullptr ? 1 : 0;
        return rowHasZero == 1 || Contains(Lowered(), t.value);
    }

    bool RowIsValidUtf8() {
        if (rowValidUtf8 < 0) rowValidUtf8 = IsValidUtf8(row) ? 1 : 0;
        return rowValidUtf8 == 1;
    }

    bool Search(const Test& t, std::string_view subject, bool knownValid) {
        if (!t.pattern) return false;
        if (!knownValid && !IsValidUtf8(subject)) return false;
        const auto* s = reinterpret_cast<PCRE2_SPTR>(subject.data());
        if (t.jit) {
            const int rc = pcre2_jit_match(t.pattern.get(), s, subject.size(), 0, 0, matchData,
                                           matchContext);
            if (rc >= 0) return true;
            // Only a JIT stack too small for a long subject leaves the answer open; the
            // interpreter keeps its frames on the heap and decides. Any other failure, the match
            // limit above all, is no match.
            if (rc != PCRE2_ERROR_JIT_STACKLIMIT) return false;
        }
        return pcre2_match(t.pattern.get(), s, subject.size(), 0,
                           PCRE2_NO_UTF_CHECK | PCRE2_NO_JIT, matchData, matchContext) >= 0;
    }

    // One field test of the lookup type; `field` is split from the lower-cased row (the row
    // itself for "Regex"), `value` the test value or the whole-row text.
    bool FieldTest(const Test& t, std::string_view field) {
        switch (kind) {
        case kContains:
            return Contains(field, t.value);
        case kStartsWith:
            return StartsAtBar(TrimView(field), t.value);
        case kExactMatch:
            return FillsBetweenBars(TrimView(field), t.value);
        case kSoundex:
            return SoundexCodeContains(PhoneticField(field), t.soundex, codeLength);
        case kMetaphone:
            return MetaphoneCodeContains(PhoneticField(field), codeLength, t.metaphone, work, code);
        case kRegex:
            // Fields of valid UTF-8 split at an ASCII separator are valid UTF-8 themselves.
            return Search(t, field, separator >= 0 && separator < 128 && RowIsValidUtf8());
        case kSqlite:  // KindOf gives kContains for it
            break;
        }
        return false;
    }

    // Whether the test can run at all; a test that cannot neither succeeds nor fails a row
    // differently from one that finds nothing.
    bool Runs(const Test& t, bool any) const {
        switch (kind) {
        case kStartsWith:
            return any || !t.value.empty();
        case kSoundex:
            return t.soundex.blank || codeLength > 0;
        case kMetaphone:
            return !t.metaphone.empty();
        case kRegex:
            return t.pattern != nullptr;
        default:
            return true;
        }
    }

    // A row matches only when it holds the value of some test (under "Match ANY"; of one test
    // under "Match ALL") in its lower-cased text; that text holds an ASCII value where the row
    // holds it in either case, or where U+0130 or U+212A lower-case to 'i' or 'k'.
    void FindCandidates() {
        candidates = RowCandidates{};
        candidates.known = true;
        if ((matchType != 0 && matchType != 1) || tests.empty()) return;  // no row matches
        const bool any = matchType == 0;
        bool zeroBytes = false;
        // The value that a row must hold for the test to succeed; empty when there is none.
        auto needle = [&](const Test& t, bool& zero) -> std::string_view {
            std::string_view v;
            if (kind == kRegex) return {};
            if (kind == kContains && t.wholeRow) v = t.value;  // the lower-cased row itself
            else if (t.rowMustHoldValue) v = t.value, zero = true;  // or a row with a zero byte
            // A field's bytes stand next to each other in the row unless a zero byte between
            // them was dropped; no character outside ASCII case-maps to T or H.
            else if (t.metaphoneNeedsTh) v = "th", zero = true;
            for (char c : v)
                if (static_cast<unsigned char>(c) >= 0x80 || c == '\n') return {};
            return v;
        };
        std::vector<std::string> texts;
        std::string_view longest;  // "Match ALL": one test's value suffices; the longest is rarest
        bool longestZero = false;
        for (const Test& t : tests) {
            if (!Runs(t, any)) {
                if (any) continue;  // never succeeds
                return;             // no row matches
            }
            if (kind == kRegex) {
                if (!t.blockPattern) {
                    if (any) {
                        candidates.known = false;
                        return;
                    }
                    continue;
                }
                candidates.searches.push_back(BlockSearch(t));
                if (!any) return;  // one test suffices
                continue;
            }
            bool zero = false;
            const std::string_view v = needle(t, zero);
            if (any) {
                if (v.empty()) {
                    candidates.known = false;
                    return;
                }
                texts.emplace_back(v);
                zeroBytes = zeroBytes || zero;
            } else if (v.size() > longest.size()) {
                longest = v;
                longestZero = zero;
            }
        }
        if (kind == kRegex) {
            // "Match ALL" without a test the blocks can be searched for.
            if (candidates.searches.empty() && !any) candidates.known = false;
            return;
        }
        if (!any) {
            if (longest.empty()) {
                candidates.known = false;
                return;
            }
            texts.emplace_back(longest);
            zeroBytes = longestZero;
        }
        bool i = false;
        bool k = false;
        for (const std::string& v : texts) {
            i = i || v.find('i') != std::string::npos;
            k = k || v.find('k') != std::string::npos;
        }
        // Whole-row "Contains": a line holding a value in either ASCII case holds it in its
        // lower-cased text (ASCII bytes are never part of a longer character), and is no blank
        // line (criteria are trimmed, blank ones dropped, so no value ends at a line end's
        // carriage return either). Under "Match ALL" that is proof only for a single test.
        bool proves = kind == kContains && (any || tests.size() == 1);
        for (const Test& t : tests) proves = proves && t.wholeRow;
        candidates.foldedProves = proves;
        candidates.folded = std::move(texts);
        if (i) candidates.exact.emplace_back("\xC4\xB0");
        if (k) candidates.exact.emplace_back("\xE2\x84\xAA");
        if (zeroBytes) candidates.exact.emplace_back(1, '\0');
    }

    // A field's letters are letters of the row: a row without the letter that the test's
    // Metaphone code needs is turned down before it is split.
    bool RowMayGiveMetaphone(const Test& t) const {
        const char lower = t.metaphoneLetter;
        if (lower == '\0') return true;
        return std::memchr(row.data(), lower, row.size()) != nullptr ||
               std::memchr(row.data(), lower - 32, row.size()) != nullptr;
    }

    bool Evaluate(const Test& t, bool any) {
        if (!Runs(t, any)) return false;
        if (kind == kMetaphone && !RowMayGiveMetaphone(t)) return false;
        if (!FieldsMayHold(t)) return false;
        if (t.wholeRow) {
            if (kind == kContains) return Contains(Lowered(), t.value);
            if (kind == kRegex) return Search(t, row, RowIsValidUtf8());
            // Field by field, keeping none: a row of millions of fields costs one field's memory.
            wholeRowFields.Reset(Lowered(), separator);
            for (std::string_view field; wholeRowFields.Next(field);)
                if (FieldTest(t, field)) return true;
            return false;
        }
        const std::vector<int>& selected = t.fields[any ? 0 : 1];
        if (selected.empty()) return false;
        RowFields& f = Fields();
        for (int k : selected) {
            if (!f.Has(static_cast<std::size_t>(k))) break;  // ascending: the rest are past the end
            if (FieldTest(t, f[static_cast<std::size_t>(k)])) return true;
        }
        return false;
    }
};

RowMatcher::RowMatcher() : impl_(std::make_unique<Impl>()) {}
RowMatcher::~RowMatcher() = default;
RowMatcher::RowMatcher(RowMatcher&&) noexcept = default;
RowMatcher& RowMatcher::operator=(RowMatcher&&) noexcept = default;

void RowMatcher::SetCriteria(int lookuptype, const std::vector<std::string>& criterialist,
                             int codelength, int spacereplace) {
    Impl& m = *impl_;
    m.kind = KindOf(lookuptype);
    m.codeLength = codelength;
    m.spaceReplace = spacereplace;
    m.tests.clear();
    m.errors.clear();

    const std::vector<std::string>& letters = ColumnLetters();
    ParseOptions options;
    options.keepValueCase = m.kind == kRegex;
    options.trimItemsFirst = m.kind == kMetaphone;
    for (Criterion& c : ParseCriteria(criterialist, options)) {
        Impl::Test t;
        t.wholeRow = c.wholeRow;
        t.value = std::move(c.value);
        for (const ColumnReference& r : c.references) {
            const std::string_view ref = TrimView(r.text);
            if (!r.byLetter) {
                t.titleNames.push_back(SanitizeTitle(ref, spacereplace));
                continue;
            }
            // "Contains" under "Match ANY" lets punctuation around a letter pass ('c.' is C).
            const std::string cleaned = SanitizeTitle(ref, spacereplace);
            for (std::size_t i = 2; i < letters.size(); ++i) {
                const std::string_view letter = TrimView(letters[i]);
                const int field = static_cast<int>(i - 2);
                const bool plain = EqualsIgnoringAsciiCase(ref, letter);
                const bool sanitised =
                    EqualsIgnoringAsciiCase(cleaned, SanitizeTitle(letter, spacereplace));
                if (m.kind == kContains ? sanitised : plain) t.letterFields[0].push_back(field);
                if (plain) t.letterFields[1].push_back(field);
            }
        }
        // (Whole-row "Contains" is that very search already.)
        t.rowMustHoldValue =
            ((m.kind == kContains && !t.wholeRow) || m.kind == kStartsWith ||
             m.kind == kExactMatch) &&
            !t.value.empty() && t.value.find('"') == std::string::npos &&
            t.value.find('\0') == std::string::npos;
        switch (m.kind) {
        case kSoundex:
            t.soundex = MakeSoundexKey(t.value, codelength);
            break;
        case kMetaphone:
            t.metaphone = MetaphoneCode(t.value, codelength);
            t.metaphoneNeedsTh = MetaphoneNeedsTh(t.metaphone);
            if (const char letter = MetaphoneNeededLetter(t.metaphone)) t.metaphoneLetter = static_cast<char>(letter + 32);
            break;
        case kRegex:
            m.Compile(t);
            break;
        default:
            break;
        }
        m.tests.push_back(std::move(t));
    }
    m.ResolveFile();
    m.FindCandidates();
}

const std::vector<PatternError>& RowMatcher::PatternErrors() const { return impl_->errors; }

void RowMatcher::SetMatchType(int matchtype) {
    impl_->matchType = matchtype;
    impl_->FindCandidates();
}

const RowCandidates& RowMatcher::Candidates() const { return impl_->candidates; }

void RowMatcher::SetFile(std::string_view titleLine, int separator) {
    Impl& m = *impl_;
    m.separator = separator;
    m.titleLine.assign(titleLine);
    m.ResolveFile();
}

bool RowMatcher::Matches(std::string_view row, bool validUtf8, bool noZeroBytes) {
    Impl& m = *impl_;
    if (m.tests.empty() || (m.matchType != 0 && m.matchType != 1)) return false;
    if (TrimView(row).empty()) return false;
    m.row = row;
    m.loweredReady = false;
    m.fieldsReady = false;
    m.rowValidUtf8 = validUtf8 ? 1 : -1;
    m.rowHasZero = noZeroBytes ? 0 : -1;
    const bool any = m.matchType == 0;
    for (const Impl::Test& t : m.tests) {
        const bool ok = m.Evaluate(t, any);
        if (any && ok) return true;
        if (!any && !ok) return false;
    }
    return !any;
}

std::size_t RowMatcher::CriteriaCount() const { return impl_->tests.size(); }

}  // namespace vantrel
