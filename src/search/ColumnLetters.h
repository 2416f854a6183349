#pragma once
// Column letters: the names of the result grid's columns, used by criteria to address fields.
//
//   std::vector<std::string> letters = BuildColumnLetters();  // "A".."GR", 200 names
//   letters[0] "A": source path, letters[1] "B": row number, letters[2 + k]: CSV field k.
//   GridColumnName(i)   // header of grid column i: A..Z, AA..ZZ, then AAA.. (any i)
#include <cstddef>
#include <string>
#include <vector>

namespace vantrel {

// How many letters criteria can use; fields from position 198 on have no letter.
inline constexpr std::size_t kColumnLetterCount = 200;

std::vector<std::string> BuildColumnLetters();

// The same 200 letters, built once for the whole program: the engines that resolve letters in
// criteria read them here rather than each keeping a copy.
const std::vector<std::string>& ColumnLetters();

// Spreadsheet name of column `index` (0 -> "A", 25 -> "Z", 26 -> "AA", 701 -> "ZZ",
// 702 -> "AAA"). Defined for every index, so wide grids never run out of names.
std::string GridColumnName(std::size_t index);

// The letter shown for the title at 0-based field position p in the column-title list:
// letters[p + 2], or "?" when p + 2 is past the 200 letters.
std::string TitleLetter(const std::vector<std::string>& letters, std::size_t position);

}  // namespace vantrel
