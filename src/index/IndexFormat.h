#pragma once
// Names, digests and SQL texts of the index database "csvindex.db".
//
// The database holds `filelist` (one row per indexed CSV file) and one data table per file,
// "table" + the file's 1-based position in the scan. A data table has the columns id, fid, frow
// and then one "vtl_" + lower-cased name per distinct title name. Readers find a file by `fsha`,
// "s" + SHA-1 of its path text, and map column letters to columns through `ftitles`,
// "|frow|vtl_<Name>|vtl_<Name>|...|" with each name in its own case.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

inline constexpr const char* kIndexFileName = "csvindex.db";
// The statement that makes `filelist`. SQLite keeps its text in the schema as written, where
// other tools show it: the blank before ")" is part of it.
inline constexpr const char* kCreateFileList =
    "CREATE TABLE IF NOT EXISTS filelist (id INTEGER primary key, ftable TEXT, fpath TEXT, fsha TEXT, "
    "frecs TEXT, ftitles TEXT )";

// The longest line the index build stores (a longer one ends the file's rows with a warning).
// CSV data holds nothing near it; the bound keeps what the build and the statements over the
// index may hold in memory for one value far below SQLite's own gigabyte.
inline constexpr std::size_t kMaxIndexedLine = std::size_t{128} << 20;

// The start of what the search and the build say when another program holds "csvindex.db" locked.
inline constexpr const char* kIndexInUse = "[* The index is in use by another program. ] &";

// 40 lower-case hexadecimal digits of the SHA-1 of `bytes`.
std::string Sha1Hex(std::string_view bytes);
// `fsha` of a path: "s" + Sha1Hex(path).
std::string PathDigest(std::string_view path);
// `frecs` of a file: Sha1Hex of every byte of it. False (with `error` set) when it cannot be read
// or is no regular file.
bool FileDigest(const std::string& path, std::string& hex, std::string& error);

// "table" + position, position counted from 1.
std::string TableName(std::size_t position);
// The name of title j (from 0): SanitizeTitle of the trimmed title, or "vtl_C" + (j + 1) when
// that is empty. The second form is what the build calls a temporary title.
std::string TitleName(std::string_view title, std::size_t j, int spaceReplace, bool* temporary = nullptr);
// The column of a title name: "vtl_" + the name in lower case (every code point mapped).
std::string ColumnName(std::string_view name);
// "|frow|" followed by "vtl_" + name + "|" for each name.
std::string TitlesText(const std::vector<std::string>& names);

// An identifier as SQL text: plain words of a-z, 0-9 and "_" (not starting with a digit) stand
// bare, anything else goes between double quotes with inner quotes doubled.
std::string QuoteIdentifier(std::string_view name);
// A value as an SQL string literal: single quotes around it, single quotes inside doubled.
std::string SqlStringLiteral(std::string_view value);

}  // namespace vantrel
