#include "search/Metaphone.h"

#include <algorithm>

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

}  // namespace

void MetaphoneCodeInto(std::string_view text, int codeLength, std::string& work,
                       std::string& out) {
    out.clear();
    const std::string_view trimmed = TrimView(text);
    if (trimmed.empty()) return;
    if (trimmed.size() == 1) {
        // A single byte codes to itself, blanks around it included, whatever the length.
        phonetic::UpperCased(text, out);
        return;
    }
    if (codeLength <= 0) return;

    std::string_view w = phonetic::UpperCased(text, work);
    // The start of the word: silent first letters, WH and X. Upper-casing can shorten the text
    // (the long s, two bytes, becomes 'S'), so the word may hold a single letter.
    {
        const char a = w[0];
        const char b = w.size() >= 2 ? w[1] : '\0';
        if (((a == 'K' || a == 'G' || a == 'P') && b == 'N') || (a == 'A' && b == 'E') ||
            (a == 'W' && b == 'R')) {
            w.remove_prefix(1);
        } else if (a == 'W' && b == 'H') {
            work[1] = 'W';
            w.remove_prefix(1);
        } else if (a == 'X') {
            work[0] = 'S';
        }
    }

    const Word word{w};
    // Each letter adds two characters at most, so the code fits in this room; writing through a
    // pointer keeps the letter loop free of capacity checks.
    const std::size_t limit =
        std::min(static_cast<std::size_t>(codeLength), 2 * w.size());
    out.resize(limit + 2);
    char* const code = out.data();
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
    }
    out.resize(used);
}

std::string MetaphoneCode(std::string_view text, int codeLength) {
    std::string work;
    std::string out;
    MetaphoneCodeInto(text, codeLength, work, out);
    return out;
}

}  // namespace vantrel
