/*
 * Builds spreadsheet-style column names and keeps one shared table of the first kColumnLetterCount
 * of them, which TitleLetter reads past the two leading grid columns.
 */
#include "search/ColumnLetters.h"

namespace vantrel {

std::string GridColumnName(std::size_t index) {
    // Bijective base 26: A..Z, AA..ZZ, AAA.. — the names spreadsheets use.
    std::string name;
    // Stepping n down before each digit makes the base bijective: index 26 gives n 27, then 26 ->
    // 'A', n 1, then 0 -> 'A', so "AA".
    std::size_t n = index + 1;
    while (n > 0) {
        --n;
        name.insert(name.begin(), static_cast<char>('A' + n % 26));
        n /= 26;
    }
    return name;
}

std::vector<std::string> BuildColumnLetters() {
    std::vector<std::string> letters;
    letters.reserve(kColumnLetterCount);
    for (std::size_t i = 0; i < kColumnLetterCount; ++i) letters.push_back(GridColumnName(i));
    return letters;
}

const std::vector<std::string>& ColumnLetters() {
    static const std::vector<std::string> letters = BuildColumnLetters();
    return letters;
}

std::string TitleLetter(const std::vector<std::string>& letters, std::size_t position) {
    const std::size_t m = position + 2;
    return m < letters.size() ? letters[m] : std::string("?");
}

}  // namespace vantrel
