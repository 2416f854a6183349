#include "search/RowMatcher.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstring>

#include "base/Trim.h"
#include "base/Utf8Case.h"
#include "csv/SanitizeTitle.h"
#include "search/ColumnLetters.h"
#include "search/Criteria.h"
#include "search/Metaphone.h"
#include "search/RowFields.h"
#include "search/Soundex.h"

namespace vantrel {

namespace {

// A pattern that backtracks without end ('(a+)+$' on a long run of a's) must give up: after this
// many steps, or this deep, the test fails and the search goes on with the next row. The steps
// cost a few milliseconds; the depth still lets '(a|b)*c' through a field of 300000 characters.
constexpr uint32_t kMatchLimit = 1000000;
constexpr uint32_t kDepthLimit = 10000000;

enum class Kind { Contains, StartsWith, Exact, Soundex, Metaphone, Regex };

Kind KindOf(int lookuptype) {
    switch (lookuptype) {
    case 1: return Kind::StartsWith;
    case 2: return Kind::Exact;
    case 3: return Kind::Soundex;
    case 4: return Kind::Metaphone;
    case 5: return Kind::Regex;
    default: return Kind::Contains;
    }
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

}  // namespace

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
        std::unique_ptr<pcre2_code, CodeDeleter> pattern;
        bool jit = false;
        // The value holds neither a quote nor a zero byte, so a field can only hold it when the
        // lower-cased row does: splitting removes nothing else from between a field's bytes.
        bool rowMustHoldValue = false;
    };

    Kind kind = Kind::Contains;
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

    // Per row.
    std::string_view row;
    std::string lowered;
    bool loweredReady = false;
    RowFields fields;
    bool fieldsReady = false;
    RowFields wholeRowFields;
    int rowValidUtf8 = -1;  // unknown
    int rowHasZero = -1;    // unknown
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
            fields.Reset(kind == Kind::Regex ? row : Lowered(), separator);
            fieldsReady = true;
        }
        return fields;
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
        case Kind::Contains:
            return Contains(field, t.value);
        case Kind::StartsWith:
            return StartsAtBar(TrimView(field), t.value);
        case Kind::Exact:
            return FillsBetweenBars(TrimView(field), t.value);
        case Kind::Soundex:
            return SoundexCodeContains(field, t.soundex, codeLength);
        case Kind::Metaphone:
            // Codes are a few characters long: a plain search beats memmem's set-up.
            MetaphoneCodeInto(field, codeLength, work, code);
            return std::string_view(code).find(t.metaphone) != std::string_view::npos;
        case Kind::Regex:
            // Fields of valid UTF-8 split at an ASCII separator are valid UTF-8 themselves.
            return Search(t, field, separator >= 0 && separator < 128 && RowIsValidUtf8());
        }
        return false;
    }

    // Whether the test can run at all; a test that cannot neither succeeds nor fails a row
    // differently from one that finds nothing.
    bool Runs(const Test& t, bool any) const {
        switch (kind) {
        case Kind::StartsWith:
            return any || !t.value.empty();
        case Kind::Soundex:
            return t.soundex.blank || codeLength > 0;
        case Kind::Metaphone:
            return !t.metaphone.empty();
        case Kind::Regex:
            return t.pattern != nullptr;
        default:
            return true;
        }
    }

    bool Evaluate(const Test& t, bool any) {
        if (!Runs(t, any)) return false;
        if (!FieldsMayHold(t)) return false;
        if (t.wholeRow) {
            if (kind == Kind::Contains) return Contains(Lowered(), t.value);
            if (kind == Kind::Regex) return Search(t, row, RowIsValidUtf8());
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

    static const std::vector<std::string> letters = BuildColumnLetters();
    ParseOptions options;
    options.keepValueCase = m.kind == Kind::Regex;
    options.trimItemsFirst = m.kind == Kind::Metaphone;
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
                if (m.kind == Kind::Contains ? sanitised : plain) t.letterFields[0].push_back(field);
                if (plain) t.letterFields[1].push_back(field);
            }
        }
        // (Whole-row "Contains" is that very search already.)
        t.rowMustHoldValue =
            ((m.kind == Kind::Contains && !t.wholeRow) || m.kind == Kind::StartsWith ||
             m.kind == Kind::Exact) &&
            !t.value.empty() && t.value.find('"') == std::string::npos &&
            t.value.find('\0') == std::string::npos;
        switch (m.kind) {
        case Kind::Soundex:
            t.soundex = MakeSoundexKey(t.value, codelength);
            break;
        case Kind::Metaphone:
            t.metaphone = MetaphoneCode(t.value, codelength);
            break;
        case Kind::Regex:
            m.Compile(t);
            break;
        default:
            break;
        }
        m.tests.push_back(std::move(t));
    }
    m.ResolveFile();
}

const std::vector<PatternError>& RowMatcher::PatternErrors() const { return impl_->errors; }

void RowMatcher::SetMatchType(int matchtype) { impl_->matchType = matchtype; }

void RowMatcher::SetFile(std::string_view titleLine, int separator) {
    Impl& m = *impl_;
    m.separator = separator;
    m.titleLine.assign(titleLine);
    m.ResolveFile();
}

bool RowMatcher::Matches(std::string_view row) {
    Impl& m = *impl_;
    if (m.tests.empty() || (m.matchType != 0 && m.matchType != 1)) return false;
    if (TrimView(row).empty()) return false;
    m.row = row;
    m.loweredReady = false;
    m.fieldsReady = false;
    m.rowValidUtf8 = -1;
    m.rowHasZero = -1;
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
