/*
 * Decides whether one CSV row matches a list of criteria under the settings, the slow way. Matches
 * lowercases the row and its title line and splits both into fields. Each criterion is either bare
 * and tested against the whole row or each field, or "refs==value" and tested only in the fields
 * that the refs name. FieldTest applies one lookup kind to one field. The small helpers before it
 * do the trimming, lowering and splitting.
 */
#pragma once
// The matching rules of RowMatcher written straight out, as slowly as they read: whole strings
// built for every test, codes padded, patterns compiled for every use. The unit tests and the
// fuzz target compare the real matcher with it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <glib.h>
#include <pcre2.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "csv/SanitizeTitle.h"
#include "csv/SplitCsv.h"
#include "search/ColumnLetters.h"
#include "search/Metaphone.h"
#include "search/Soundex.h"

namespace vantrel::testing::reference {

enum Lookup { kContains, kStartsWith, kExact, kSoundex, kMetaphone, kRegex };

// Bytes below 0x80, and bytes that do not start a valid, complete UTF-8 sequence, are copied one
// at a time with only A-Z lowered. Valid multibyte characters are lowered by GLib and re-encoded.
inline std::string Lower(const std::string& s) {
    std::string out;
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        const gunichar u = g_utf8_get_char_validated(p, end - p);
        if (static_cast<unsigned char>(*p) < 0x80 || u == static_cast<gunichar>(-1) ||
            u == static_cast<gunichar>(-2)) {
            char c = *p++;
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            out.push_back(c);
            continue;
        }
        // A UTF-8 encoding from g_unichar_to_utf8 takes at most 6 bytes.
        char buf[8];
        out.append(buf, static_cast<std::size_t>(g_unichar_to_utf8(g_unichar_tolower(u), buf)));
        p = g_utf8_next_char(p);
    }
    return out;
}

// An empty or all-blank string gives "". For example, "  ab \n" gives "ab".
inline std::string Trim(const std::string& s) {
    const char* blanks = " \t\n\v\f\r";
    const std::size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// Empty pieces are dropped, so "a====b" split at "==" gives {"a","b"}, and "==x" gives only {"x"}.
inline std::vector<std::string> SplitDropEmpty(const std::string& s, const std::string& at) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t i = s.find(at, from);
        const std::string part = s.substr(from, i == std::string::npos ? std::string::npos : i - from);
        if (!part.empty()) parts.push_back(part);
        if (i == std::string::npos) return parts;
        from = i + at.size();
    }
}

// Only ASCII letters are folded. Other bytes must match exactly.
inline bool SameIgnoringCase(std::string a, std::string b) {
    for (char& c : a) c = static_cast<char>(g_ascii_tolower(c));
    for (char& c : b) c = static_cast<char>(g_ascii_tolower(c));
    return a == b;
}

inline bool Has(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

// The pattern is compiled anew on each call. A pattern that does not compile counts as no match,
// and any negative pcre2_match result counts as no match.
inline bool RegexFinds(const std::string& pattern, const std::string& subject) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     PCRE2_UTF, &error, &offset, nullptr);
    if (!code) return false;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                               0, 0, data, nullptr);
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    return rc >= 0;
}

// lookup holds a Lookup value. match is 0 when any criterion is enough and 1 when all must hold;
// any other value makes Matches return false.
struct Settings {
    int lookup;
    int match;
    int separator;
    int codelength;
    int spacereplace;
};

// One test: field f (or, for whole-row tests of the field-wise matchers, each field) against v.
inline bool FieldTest(const Settings& s, const std::string& f, const std::string& v) {
    // The "|" prefixes make kStartsWith need v at the start of the trimmed field, and kExact needs
    // it at both ends. For example, f=" abc " and v="ab" pass kStartsWith but fail kExact.
    switch (s.lookup) {
    case kContains:
        return Has(f, v);
    case kStartsWith:
        return Has("|" + Trim(f), "|" + v);
    case kExact:
        return Has("|" + Trim(f) + "|", "|" + v + "|");
    case kSoundex: {
        const std::string code = SoundexCode(v, s.codelength);
        // A value with an empty phonetic code never matches.
        return !code.empty() && Has(SoundexCode(f, s.codelength), code);
    }
    case kMetaphone: {
        const std::string code = MetaphoneCode(v, s.codelength);
        return !code.empty() && Has(MetaphoneCode(f, s.codelength), code);
    }
    default:
        // kRegex uses v as the pattern and the field as the subject.
        return RegexFinds(v, f);
    }
}

inline bool Matches(const Settings& s, std::vector<std::string> criteria, const std::string& titleLine,
             const std::string& row) {
    if (Trim(row).empty()) return false;
    if (s.match != 0 && s.match != 1) return false;
    const std::vector<std::string> letters = BuildColumnLetters();
    std::vector<std::string> titles = SplitCsv(Lower(titleLine), s.separator);
    for (std::string& t : titles) t.erase(std::remove(t.begin(), t.end(), '"'), t.end());
    const std::string lowered = Lower(row);
    // Regex lookups see the row's original case; every other lookup sees it lowered.
    const std::vector<std::string> fields = SplitCsv(s.lookup == kRegex ? row : lowered, s.separator);

    if (s.lookup == kMetaphone)
        for (std::string& c : criteria) c = Trim(c);
    std::vector<std::string> kept;
    for (const std::string& c : criteria)
        if (!Trim(c).empty()) kept.push_back(c);
    // If no criterion is left after blanks are dropped, the row does not match, even under match
    // 1.
    if (kept.empty()) return false;

    for (const std::string& item : kept) {
        bool ok = false;
        const std::vector<std::string> parts = SplitDropEmpty(item, "==");
        // Anything that is not exactly two non-empty pieces is a bare criterion. kContains
        // searches the whole lowered row, so a hit may span separators.
        if (parts.size() != 2) {
            const std::string c = Trim(item);
            if (s.lookup == kContains) ok = Has(lowered, c);
            else if (s.lookup == kRegex) ok = RegexFinds(c, row);
            else
                for (const std::string& g : fields) ok = ok || FieldTest(s, g, c);
        } else {
            const std::vector<std::string> refs = SplitDropEmpty(Lower(Trim(parts[0])), ",");
            std::string v = Trim(parts[1]);
            if (s.lookup != kRegex) v = Lower(v);
            for (const std::string& r : refs) {
                std::vector<std::size_t> selected;
                // References of up to two characters are column letters. Entry m names field m-2,
                // so the first two entries name no field, and letters beyond the row's fields are
                // skipped.
                if (r.size() <= 2) {
                    for (std::size_t m = 0; m < letters.size(); ++m) {
                        // Only kContains with match 0 compares the sanitized forms of the letters.
                        const bool same = s.lookup == kContains && s.match == 0
                            ? SameIgnoringCase(SanitizeTitle(Trim(r), s.spacereplace),
                                               SanitizeTitle(Trim(letters[m]), s.spacereplace))
                            : SameIgnoringCase(Trim(r), Trim(letters[m]));
                        if (same && m >= 2 && m - 2 < fields.size()) selected.push_back(m - 2);
                    }
                } else {
                    // A longer reference selects every column whose sanitized title equals it.
                    const std::string name = SanitizeTitle(Trim(r), s.spacereplace);
                    for (std::size_t k = 0; k < titles.size(); ++k)
                        if (SanitizeTitle(Trim(titles[k]), s.spacereplace) == name && k < fields.size())
                            selected.push_back(k);
                }
                for (std::size_t k : selected) {
                    // Under match 1, an empty kStartsWith value is skipped, so that pair cannot
                    // hold through these fields.
                    if (s.lookup == kStartsWith && s.match == 1 && v.empty()) continue;
                    ok = ok || FieldTest(s, fields[k], v);
                }
            }
        }
        // Match 0 returns at the first criterion that holds; match 1 returns at the first that
        // fails.
        if (s.match == 0 && ok) return true;
        if (s.match == 1 && !ok) return false;
    }
    // Reaching here means no criterion held under match 0, or every criterion held under match 1.
    return s.match == 1;
}


}  // namespace vantrel::testing::reference
