#pragma once
// The SELECT statements of an index search for "Contains", "Starts With" and "Exact Match": one
// statement per indexed file, over its data table, from the criteria list.
//
//   BuildContainsQuery(criterialist, columnletters, matchtype, "table1", "|frow|vtl_Name|vtl_City|")
//     criteria {"c==smith"}  ->  SELECT * FROM table1 WHERE (vtl_name LIKE '%smith%' ESCAPE '\' )
//
// Each criterion becomes one parenthesised group of LIKE tests joined by OR; the groups are
// joined by OR ("Match ANY") or AND ("Match ALL"). A criterion whose references name no column
// of the file leaves its group empty ("()"); the index search decides what that means.
//
// A value stands for itself: "%", "_" and the escape character are escaped, so "50%" finds what
// the line-by-line search finds. Blank criteria are left out, as the line-by-line search drops
// them, instead of matching every row.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// The character that escapes LIKE wildcards in the built statements.
inline constexpr char kLikeEscape = '\\';

enum class LikeForm { Contains, StartsWith, Exact };

// `titles` is the file's `ftitles`; `matchtype` 0 "Match ANY", 1 "Match ALL" (any other value
// gives no groups). An empty table name gives the empty text.
std::string BuildIndexQuery(LikeForm form, const std::vector<std::string>& criterialist,
                            const std::vector<std::string>& columnletters, int matchtype, std::string_view table,
                            std::string_view titles);

// The length in bytes of what BuildIndexQuery would return, found without making it: a long
// criterion over a wide file multiplies into a statement of gigabytes.
std::size_t IndexQuerySize(LikeForm form, const std::vector<std::string>& criterialist,
                           const std::vector<std::string>& columnletters, int matchtype, std::string_view table,
                           std::string_view titles);

// The longest statement an index search runs. SQLite takes about four times a statement's length
// while it compiles it (the text, its parse tree, the program), and the compiling cannot be
// interrupted: 32 MiB keeps that near 150 MB and a fraction of a second, so the window stays
// small and answers CANCEL. It still takes a criterion of 16 KB tested in all 1997 columns a
// table can have, or one of 256 KB in a hundred.
inline constexpr std::size_t kMaxIndexStatement = std::size_t{32} << 20;

std::string BuildContainsQuery(const std::vector<std::string>& criterialist,
                               const std::vector<std::string>& columnletters, int matchtype, std::string_view table,
                               std::string_view titles);
std::string BuildStartsWithQuery(const std::vector<std::string>& criterialist,
                                 const std::vector<std::string>& columnletters, int matchtype,
                                 std::string_view table, std::string_view titles);
std::string BuildExactQuery(const std::vector<std::string>& criterialist,
                            const std::vector<std::string>& columnletters, int matchtype, std::string_view table,
                            std::string_view titles);

// "SELECT * FROM " + the table: the statement of the criteria "*", and the start of every built
// statement.
std::string SelectAllFrom(std::string_view table);

}  // namespace vantrel
