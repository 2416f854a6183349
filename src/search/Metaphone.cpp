#include "search/Metaphone.h"

#include <algorithm>
#include <cstdint>

#include "base/Trim.h"
#include "search/PhoneticText.h"

namespace vantrel {

namespace {

// The letter tests of the rules. Positions count bytes; a position outside the word never holds.
struct Word {
    std::string_view w;
    int size() const { return static_cast<int>(w.size()); }
    char At(int i) const { return (i >= 0 && i < size()) ? w[static_cast<std::size_t>(i)] : '\0'; }

    static bool Vowel(char c) {
        return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U' || c == 'Y';
    }
    bool IsVowelAt(int i) const { return i >= 0 && i < size() && Vowel(At(i)); }
    bool IsSameAsPrevious(int i, char letter) const {
        return i > 0 && i < size() && At(i - 1) == letter;
    }
    bool IsSubstringAt(int i, std::string_view text) const {
        return i >= 0 && i + static_cast<int>(text.size()) <= size() &&
               w.substr(static_cast<std::size_t>(i), text.size()) == text;
    }
    bool IsNextLetter(int i, char letter) const {
        return i >= 0 && i <= size() - 2 && At(i + 1) == letter;
    }
    // "The next letter is E, I or Y", tested only where that letter exists.
    bool NextIsEIY(int i) const {
        const char c = At(i + 1);
        return i + 1 < size() && (c == 'E' || c == 'I' || c == 'Y');
    }
    bool IsLast(int i) const { return i == size() - 1; }
    bool IsSecondToLast(int i) const { return i == size() - 2; }
};

// Room on the stack for the upper-cased word and the code of a field, which are a few dozen
// bytes in nearly every CSV file; longer texts take the caller's buffers.
constexpr std::size_t kRoom = 128;

// The working word of a text of two bytes or more after trimming: the text upper-cased (into
// `ascii` when it is plain ASCII and fits, else into `work`), its start adjusted. The word
// points into the buffer used.
std::string_view WorkingWord(std::string_view text, char (&ascii)[kRoom], std::string& work) {
    char* w = ascii;
    std::size_t n = text.size();
    bool plain = n <= kRoom;
    for (std::size_t i = 0; plain && i < n; ++i) {
        const char c = text[i];
        plain = static_cast<unsigned char>(c) < 0x80;
        ascii[i] = phonetic::UpperAscii(c);
    }
    if (!plain) {
        phonetic::UpperCased(text, work);
        w = work.data();
        n = work.size();
    }
    // The start of the word: silent first letters, WH and X. Upper-casing can shorten the text
    // (the long s, two bytes, becomes 'S'), so the word may hold a single letter.
    const char a = w[0];
    const char b = n >= 2 ? w[1] : '\0';
    if (((a == 'K' || a == 'G' || a == 'P') && b == 'N') || (a == 'A' && b == 'E') || (a == 'W' && b == 'R'))
        return {w + 1, n - 1};
    if (a == 'W' && b == 'H') {
        w[1] = 'W';
        return {w + 1, n - 1};
    }
    if (a == 'X') w[0] = 'S';
    return {w, n};
}

// Codes the working word into `code`, which has room for `limit` + 2 characters, to at most
// `limit` characters; returns how many. After every letter coded, `enough(used)` may stop it.
template <class Enough>
std::size_t CodeWord(std::string_view w, std::size_t limit, char* const code, Enough enough) {
    const Word word{w};
    std::size_t used = 0;
    const int n = word.size();
    int i = 0;
    while (i < n && used < limit) {
        const char c = word.At(i);
        int step = 1;
        if (c != 'C' && word.IsSameAsPrevious(i, c)) {
            ++i;
            continue;
        }
        switch (c) {
        case 'A': case 'E': case 'I': case 'O': case 'U':
            if (i == 0) code[used++] = c;
            break;
        case 'B':
            if (!(word.IsLast(i) && word.IsSameAsPrevious(i, 'M'))) code[used++] = 'B';
            break;
        case 'C':
            if (word.IsSameAsPrevious(i, 'S') && !word.IsLast(i) && word.NextIsEIY(i)) {
            } else if (word.IsSubstringAt(i, "CIA")) {
                code[used++] = 'X';
            } else if (!word.IsLast(i) && word.NextIsEIY(i)) {
                code[used++] = 'S';
            } else if (word.IsSameAsPrevious(i, 'S') && word.IsNextLetter(i, 'H')) {
                code[used++] = 'K';
            } else if (word.IsNextLetter(i, 'H')) {
                code[used++] = 'X';
            } else {
                code[used++] = 'K';
            }
            break;
        case 'D':
            if (!word.IsSecondToLast(i) && word.IsNextLetter(i, 'G') && word.NextIsEIY(i + 1)) {
                code[used++] = 'J';
                step = 3;  // the G and the vowel after it are part of the J
            } else {
                code[used++] = 'T';
            }
            break;
        case 'G':
            if (word.IsSecondToLast(i) && word.IsNextLetter(i, 'H')) {
            } else if (!word.IsSecondToLast(i) && word.IsNextLetter(i, 'H') &&
                       !word.IsVowelAt(i + 2)) {
            } else if (i != 0 && word.IsSubstringAt(i, "GN")) {
            } else if (word.IsLast(i)) {
                code[used++] = 'K';
            } else if (word.NextIsEIY(i)) {
                code[used++] = 'J';
            } else {
                code[used++] = 'K';
            }
            break;
        case 'H':
            if (word.IsLast(i)) {
            } else if (word.IsSameAsPrevious(i, 'C') || word.IsSameAsPrevious(i, 'G') ||
                       word.IsSameAsPrevious(i, 'P') || word.IsSameAsPrevious(i, 'S') ||
                       word.IsSameAsPrevious(i, 'T')) {
            } else if (word.IsVowelAt(i + 1)) {
                code[used++] = 'H';
            }
            break;
        case 'F': case 'J': case 'L': case 'M': case 'N': case 'R':
            code[used++] = c;
            break;
        case 'K':
            if (!word.IsSameAsPrevious(i, 'C')) code[used++] = 'K';
            break;
        case 'P':
            code[used++] = word.IsNextLetter(i, 'H') ? 'F' : 'P';
            break;
        case 'Q':
            code[used++] = 'K';
            break;
        case 'S':
            if (word.IsSubstringAt(i, "SH") || word.IsSubstringAt(i, "SIO") ||
                word.IsSubstringAt(i, "SIA")) {
                code[used++] = 'X';
            } else {
                code[used++] = 'S';
            }
            break;
        case 'T':
            if (word.IsSubstringAt(i, "TIA") || word.IsSubstringAt(i, "TIO")) {
                code[used++] = 'X';
            } else if (word.IsSubstringAt(i, "TCH")) {
            } else if (word.IsSubstringAt(i, "TH")) {
                code[used++] = '0';
            } else {
                code[used++] = 'T';
            }
            break;
        case 'V':
            code[used++] = 'F';
            break;
        case 'W': case 'Y':
            if (!word.IsLast(i) && word.IsVowelAt(i + 1)) code[used++] = c;
            break;
        case 'X':
            code[used++] = 'K';
            code[used++] = 'S';
            break;
        case 'Z':
            code[used++] = 'S';
            break;
        default:
            break;
        }
        if (used > limit) used = limit;
        i += step;
        if (enough(used)) break;
    }
    return used;
}

// The letters of the working word that can give each character of a code (bit 0 for A): a
// code holds a character only when the word holds one of them, and "0" only where a T stands
// before an H. Characters no letter gives come only from a word of one byte.
std::uint32_t SourcesOf(char c) {
    constexpr auto bit = [](char letter) { return std::uint32_t{1} << (letter - 'A'); };
    switch (c) {
    case 'A': case 'B': case 'E': case 'H': case 'I': case 'L': case 'M': case 'N': case 'O': case 'P':
    case 'R': case 'U': case 'W': case 'Y':
        return bit(c);
    case 'F': return bit('F') | bit('P') | bit('V');
    case 'J': return bit('J') | bit('D') | bit('G');
    case 'K': return bit('C') | bit('G') | bit('K') | bit('Q') | bit('X');
    case 'S': return bit('C') | bit('S') | bit('X') | bit('Z');
    case 'T': return bit('D') | bit('T');
    case 'X': return bit('C') | bit('S') | bit('T');
    case '0': return bit('T');
    default: return 0;
    }
}

// Whether the code of the working word w could hold `key`, from the letters w holds: a cheap
// test that turns down most fields before any letter is coded.
bool MayCode(std::string_view w, std::string_view key) {
    std::uint32_t letters = 0;
    for (const char c : w) {
        const auto k = static_cast<unsigned>(c - 'A');
        letters |= k < 26 ? std::uint32_t{1} << k : 0;
    }
    bool zero = false;
    for (const char c : key) {
        if ((SourcesOf(c) & letters) == 0) return false;
        zero = zero || c == '0';
    }
    return !zero || w.find("TH") != std::string_view::npos;
}

}  // namespace

namespace {

// Only the code of a single byte holds anything but the letters' characters, and only such a
// code holds a key of one character that is not: a key for which neither holds is made by
// letters alone.
bool KeyOfLetters(std::string_view key) {
    return key.size() >= 2 && key.find_first_not_of("ABEFHIJKLMNOPRSTUWXY0") == std::string_view::npos;
}

}  // namespace

bool MetaphoneNeedsTh(std::string_view key) { return KeyOfLetters(key) && key.find('0') != std::string_view::npos; }

char MetaphoneNeededLetter(std::string_view key) {
    if (!KeyOfLetters(key)) return '\0';
    static constexpr std::string_view kCommonFirst = "ETAOINSRHLDCUMFPGWYBVKXJQZ";
    char best = '\0';
    for (const char c : key) {
        const std::uint32_t sources = SourcesOf(c);
        if ((sources & (sources - 1)) != 0) continue;  // more than one letter
        const char letter = static_cast<char>('A' + __builtin_ctz(sources));
        // Upper-casing turns the dotless i into I, lower-casing and then upper-casing U+0130
        // into I (and the long s and the Kelvin sign into S and K, which are never alone).
        if (letter == 'I') continue;
        if (best == '\0' || kCommonFirst.find(letter) > kCommonFirst.find(best)) best = letter;
    }
    return best;
}

void MetaphoneCodeInto(std::string_view text, int codeLength, std::string& work, std::string& out) {
    out.clear();
    const std::string_view trimmed = TrimView(text);
    if (trimmed.empty()) return;
    if (trimmed.size() == 1) {
        // A single byte codes to itself, blanks around it included, whatever the length.
        phonetic::UpperCased(text, out);
        return;
    }
    if (codeLength <= 0) return;
    char ascii[kRoom];
    const std::string_view w = WorkingWord(text, ascii, work);
    // Each letter adds two characters at most, so the code fits in this room; writing through a
    // pointer keeps the letter loop free of capacity checks.
    const std::size_t limit = std::min(static_cast<std::size_t>(codeLength), 2 * w.size());
    out.resize(limit + 2);
    out.resize(CodeWord(w, limit, out.data(), [](std::size_t) { return false; }));
}

bool MetaphoneCodeContains(std::string_view text, int codeLength, std::string_view key, std::string& work,
                           std::string& scratch) {
    if (key.empty()) return true;
    const std::string_view trimmed = TrimView(text);
    if (trimmed.empty()) return false;
    if (trimmed.size() == 1 || codeLength <= 0) {
        MetaphoneCodeInto(text, codeLength, work, scratch);
        return scratch.find(key) != std::string::npos;
    }
    char ascii[kRoom];
    const std::string_view w = WorkingWord(text, ascii, work);
    const std::size_t limit = std::min(static_cast<std::size_t>(codeLength), 2 * w.size());
    if (key.size() > limit || !MayCode(w, key)) return false;
    char room[kRoom + 2];
    char* code = room;
    if (limit + 2 > sizeof room) {
        scratch.resize(limit + 2);
        code = scratch.data();
    }
    // A code only grows, so the key is looked for at each new end as the letters are coded, and
    // the coding stops where it is found.
    const std::size_t k = key.size();
    const char last = key[k - 1];
    std::size_t nextEnd = k;
    bool found = false;
    CodeWord(w, limit, code, [&](std::size_t used) {
        for (; nextEnd <= used; ++nextEnd) {
            const char* at = code + nextEnd - k;
            if (at[k - 1] != last) continue;
            std::size_t j = 0;
            while (j + 1 < k && at[j] == key[j]) ++j;
            if (j + 1 == k) return found = true;
        }
        return false;
    });
    return found;
}

std::string MetaphoneCode(std::string_view text, int codeLength) {
    std::string work;
    std::string out;
    MetaphoneCodeInto(text, codeLength, work, out);
    return out;
}

}  // namespace vantrel
