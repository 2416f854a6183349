#include "search/Metaphone.h"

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
    const std::string_view trimmed = phonetic::TrimBlanks(text);
    if (trimmed.empty()) return;
    if (trimmed.size() == 1) {
        // A single byte codes to itself, blanks around it included, whatever the length.
        phonetic::UpperCased(text, out);
        return;
    }
    if (codeLength <= 0) return;

    std::string_view w = phonetic::UpperCased(text, work);
    // The start of the word: silent first letters, WH and X.
    // Two bytes at least: the trimmed text has more than one.
    {
        const char a = w[0];
        const char b = w[1];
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
    const std::size_t limit = static_cast<std::size_t>(codeLength);
    const int n = word.size();
    int i = 0;
    while (i < n && out.size() < limit) {
        const char c = word.At(i);
        int step = 1;
        if (c != 'C' && word.IsSameAsPrevious(i, c)) {
            ++i;
            continue;
        }
        switch (c) {
        case 'A': case 'E': case 'I': case 'O': case 'U':
            if (i == 0) out.push_back(c);
            break;
        case 'B':
            if (!(word.IsLast(i) && word.IsSameAsPrevious(i, 'M'))) out.push_back('B');
            break;
        case 'C':
            if (word.IsSameAsPrevious(i, 'S') && !word.IsLast(i) && word.NextIsEIY(i)) {
            } else if (word.IsSubstringAt(i, "CIA")) {
                out.push_back('X');
            } else if (!word.IsLast(i) && word.NextIsEIY(i)) {
                out.push_back('S');
            } else if (word.IsSameAsPrevious(i, 'S') && word.IsNextLetter(i, 'H')) {
                out.push_back('K');
            } else if (word.IsNextLetter(i, 'H')) {
                out.push_back('X');
            } else {
                out.push_back('K');
            }
            break;
        case 'D':
            if (!word.IsSecondToLast(i) && word.IsNextLetter(i, 'G') && word.NextIsEIY(i + 1)) {
                out.push_back('J');
                step = 3;  // the G and the vowel after it are part of the J
            } else {
                out.push_back('T');
            }
            break;
        case 'G':
            if (word.IsSecondToLast(i) && word.IsNextLetter(i, 'H')) {
            } else if (!word.IsSecondToLast(i) && word.IsNextLetter(i, 'H') &&
                       !word.IsVowelAt(i + 2)) {
            } else if (i != 0 && word.IsSubstringAt(i, "GN")) {
            } else if (word.IsLast(i)) {
                out.push_back('K');
            } else if (word.NextIsEIY(i)) {
                out.push_back('J');
            } else {
                out.push_back('K');
            }
            break;
        case 'H':
            if (word.IsLast(i)) {
            } else if (word.IsSameAsPrevious(i, 'C') || word.IsSameAsPrevious(i, 'G') ||
                       word.IsSameAsPrevious(i, 'P') || word.IsSameAsPrevious(i, 'S') ||
                       word.IsSameAsPrevious(i, 'T')) {
            } else if (word.IsVowelAt(i + 1)) {
                out.push_back('H');
            }
            break;
        case 'F': case 'J': case 'L': case 'M': case 'N': case 'R':
            out.push_back(c);
            break;
        case 'K':
            if (!word.IsSameAsPrevious(i, 'C')) out.push_back('K');
            break;
        case 'P':
            out.push_back(word.IsNextLetter(i, 'H') ? 'F' : 'P');
            break;
        case 'Q':
            out.push_back('K');
            break;
        case 'S':
            if (word.IsSubstringAt(i, "SH") || word.IsSubstringAt(i, "SIO") ||
                word.IsSubstringAt(i, "SIA")) {
                out.push_back('X');
            } else {
                out.push_back('S');
            }
            break;
        case 'T':
            if (word.IsSubstringAt(i, "TIA") || word.IsSubstringAt(i, "TIO")) {
                out.push_back('X');
            } else if (word.IsSubstringAt(i, "TCH")) {
            } else if (word.IsSubstringAt(i, "TH")) {
                out.push_back('0');
            } else {
                out.push_back('T');
            }
            break;
        case 'V':
            out.push_back('F');
            break;
        case 'W': case 'Y':
            if (!word.IsLast(i) && word.IsVowelAt(i + 1)) out.push_back(c);
            break;
        case 'X':
            out.push_back('K');
            out.push_back('S');
            break;
        case 'Z':
            out.push_back('S');
            break;
        default:
            break;
        }
        if (out.size() > limit) out.resize(limit);
        i += step;
    }
}

std::string MetaphoneCode(std::string_view text, int codeLength) {
    std::string work;
    std::string out;
    MetaphoneCodeInto(text, codeLength, work, out);
    return out;
}

}  // namespace vantrel
