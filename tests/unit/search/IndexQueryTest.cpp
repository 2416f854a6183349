/*
 * Checks the SQL text the index query builders make from the criteria, the column letters, a match
 * type, a table name and a "|"-delimited title list. Each case compares BuildIndexQuery with an
 * expected statement, and IndexQuerySize with that statement's length, under one match type or
 * both. The cases cover letter and title references, whole-row tests, blank and malformed
 * criteria, LIKE escaping, lower-casing and column-name quoting. Further tests check an empty
 * table name, a match type out of range, the pattern each builder uses, and that a whole-row test
 * over a 2000-column table still prepares in SQLite.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "search/ColumnLetters.h"
#include "search/IndexQuery.h"

using namespace vantrel;

namespace {

// A title list as the builders take it, with "|" before and after each name. In the expected
// statements frow is never tested, letter c names vtl_Name and d names vtl_City, so e is already
// past the last column.
constexpr const char* kTitles = "|frow|vtl_Name|vtl_City|";

struct QueryCase {
    const char* name;
    LikeForm form;
    std::vector<std::string> criteria;
    // When a case fixes one match type, only that type is checked; -1 runs both.
    int match;  // -1: the same statement under both match types
    // Title list handed to the builder; most cases use kTitles.
    const char* titles;
    // The whole statement expected, including the space before each closing parenthesis of a
    // group.
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const QueryCase& c) { return out << c.name; }

class QueryTable : public ::testing::TestWithParam<QueryCase> {};

// For each match type the case allows, checks both the text and IndexQuerySize. The size must
// equal the expected text's length, though it is worked out without making the statement.
TEST_P(QueryTable, BuildsTheStatement) {
    const QueryCase& c = GetParam();
    const std::vector<std::string> letters = BuildColumnLetters();
    for (int match : {0, 1}) {
        if (c.match >= 0 && match != c.match) continue;
        EXPECT_EQ(BuildIndexQuery(c.form, c.criteria, letters, match, "table1", c.titles), c.expected)
            << "match type " << match;
        // The length is known without the statement.
        EXPECT_EQ(IndexQuerySize(c.form, c.criteria, letters, match, "table1", c.titles),
                  std::string_view(c.expected).size())
            << "match type " << match;
    }
}

// Short names that keep the case table narrow.
const LikeForm C = LikeForm::Contains;
const LikeForm S = LikeForm::StartsWith;
const LikeForm E = LikeForm::Exact;

INSTANTIATE_TEST_SUITE_P(
    IndexQuery, QueryTable,
    ::testing::Values(
        QueryCase{"LetterReference", C, {"c==smith"}, -1, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE '%smith%' ESCAPE '\' ))"},
        QueryCase{"TitleReference", C, {"city==york"}, -1, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_city LIKE '%york%' ESCAPE '\' ))"},
        QueryCase{"LetterAndTitle", C, {"c, city==york"}, -1, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE '%york%' ESCAPE '\' OR vtl_city LIKE '%york%' ESCAPE '\' ))"},
        QueryCase{"WholeRow", C, {"york"}, -1, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE '%york%' ESCAPE '\' OR vtl_city LIKE '%york%' ESCAPE '\' ))"},
        QueryCase{"TwoCriteriaAny", C, {"c==smith ", " d==york"}, 0, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE '%smith%' ESCAPE '\' ) OR (vtl_city LIKE '%york%' ESCAPE '\' ))"},
        QueryCase{"TwoCriteriaAll", C, {"c==smith ", " d==york"}, 1, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE '%smith%' ESCAPE '\' ) AND (vtl_city LIKE '%york%' ESCAPE '\' ))"},
        QueryCase{"LetterPastLastColumn", C, {"e==x"}, -1, kTitles, "SELECT * FROM table1 WHERE ()"},
        QueryCase{"StartsWith", S, {"c==smi"}, -1, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE 'smi%' ESCAPE '\' ))"},
        QueryCase{"Exact", E, {"c==smith"}, -1, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE 'smith' ESCAPE '\' ))"},
        // Blank criteria are dropped: "smith//" and "smith// " test smith alone.
        QueryCase{"BlankCriterionDropped", C, {"c==smith", "  "}, -1, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE '%smith%' ESCAPE '\' ))"},
        QueryCase{"OnlyBlankCriteria", C, {" ", ""}, -1, kTitles, "SELECT * FROM table1 WHERE ()"},
        QueryCase{"NoCriteria", C, {}, -1, kTitles, "SELECT * FROM table1 WHERE ()"},
        QueryCase{"EmptyValueAfterEquals", C, {"c== "}, -1, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE '%%' ESCAPE '\' ))"},
        QueryCase{"NoValueIsWholeRow", E, {"c=="}, -1, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE 'c==' ESCAPE '\' OR vtl_city LIKE 'c==' ESCAPE '\' ))"},
        QueryCase{"NoReferenceIsWholeRow", E, {"==x"}, -1, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE '==x' ESCAPE '\' OR vtl_city LIKE '==x' ESCAPE '\' ))"},
        QueryCase{"ThreePiecesIsWholeRow", E, {"a==b==c"}, -1, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE 'a==b==c' ESCAPE '\' OR vtl_city LIKE 'a==b==c' ESCAPE '\' ))"},
        QueryCase{"ReferencesTrimmed", E, {"c , d==x"}, -1, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE 'x' ESCAPE '\' OR vtl_city LIKE 'x' ESCAPE '\' ))"},
        QueryCase{"SourceAndRowLettersAddNothing", E, {"a==x"}, -1, kTitles, "SELECT * FROM table1 WHERE ()"},
        QueryCase{"RowLetterAddsNothing", E, {"b==x"}, -1, kTitles, "SELECT * FROM table1 WHERE ()"},
        QueryCase{"TitleWithSpacesAddsNothing", E, {"last name==x"}, -1, "|frow|vtl_LastName|",
                  "SELECT * FROM table1 WHERE ()"},
        QueryCase{"TitleInAnyCase", E, {"LastName==x"}, -1, "|frow|vtl_LastName|",
                  R"(SELECT * FROM table1 WHERE (vtl_lastname LIKE 'x' ESCAPE '\' ))"},
        // A reference holding "|" must equal one whole title, not span two.
        QueryCase{"TitleSpanningBarAddsNothing", E, {"name|vtl_city==x"}, -1, kTitles,
                  "SELECT * FROM table1 WHERE ()"},
        QueryCase{"TwoLetterReference", E, {"c, ab==x"}, -1, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE 'x' ESCAPE '\' ))"},
        QueryCase{"ColumnNamedTwiceTestedTwice", E, {"c,name==x"}, -1, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE 'x' ESCAPE '\' OR vtl_name LIKE 'x' ESCAPE '\' ))"},
        QueryCase{"Apostrophe", E, {"c==o'brien"}, -1, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE 'o''brien' ESCAPE '\' ))"},
        QueryCase{"WildcardsEscaped", C, {"c==50%_a\\b"}, -1, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE '%50\%\_a\\b%' ESCAPE '\' ))"},
        QueryCase{"ValueLowerCased", E, {"c==ÉCOLE"}, -1, kTitles,
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE 'école' ESCAPE '\' ))"},
        QueryCase{"OneColumnFile", E, {"x"}, -1, "|frow|vtl_Name|",
                  R"(SELECT * FROM table1 WHERE (vtl_name LIKE 'x' ESCAPE '\' ))"},
        QueryCase{"ColumnNameQuoted", E, {"c==x"}, -1, "|frow|vtl_Nr#|",
                  R"(SELECT * FROM table1 WHERE ("vtl_nr#" LIKE 'x' ESCAPE '\' ))"}),
    [](const ::testing::TestParamInfo<QueryCase>& p) { return std::string(p.param.name); });

// With no table name there is no statement at all, not even the empty "WHERE ()" form.
TEST(IndexQuery, EmptyTableNameGivesNothing) {
    EXPECT_EQ(BuildContainsQuery({"x"}, BuildColumnLetters(), 0, "", kTitles), "");
}

// Match type 2 is neither 0 nor 1, so no criterion is joined in and the groups come out empty.
TEST(IndexQuery, MatchTypeOutsideTheListGivesNoGroups) {
    EXPECT_EQ(BuildContainsQuery({"x"}, BuildColumnLetters(), 2, "table1", kTitles), "SELECT * FROM table1 WHERE ()");
}

// The same criterion through each of the three builders; the surrounding quotes in each search
// keep one pattern from being found inside another.
TEST(IndexQuery, TheThreeBuildersDifferInTheirPattern) {
    const auto letters = BuildColumnLetters();
    EXPECT_NE(BuildContainsQuery({"c==x"}, letters, 0, "t", kTitles).find("'%x%'"), std::string::npos);
    EXPECT_NE(BuildStartsWithQuery({"c==x"}, letters, 0, "t", kTitles).find("'x%'"), std::string::npos);
    EXPECT_NE(BuildExactQuery({"c==x"}, letters, 0, "t", kTitles).find("'x'"), std::string::npos);
}

// A whole-row test over the widest table a build makes must still compile: a flat chain of
// ORs passes SQLite's limit of 1000 levels.
TEST(IndexQuery, WholeRowTestOverAWideTableCompiles) {
    // 3 fixed columns plus 1997 titled ones make 2000 columns, SQLite's default column limit. The
    // titles keep the T capital while the columns use t; the builder lower-cases names, so they
    // line up.
    std::string titles = "|frow|";
    std::string create = "CREATE TABLE table1 (id INTEGER, fid INTEGER, frow TEXT";
    for (int i = 0; i < 1997; ++i) {
        titles += "vtl_T" + std::to_string(i) + "|";
        create += ", vtl_t" + std::to_string(i) + " TEXT";
    }
    create += ")";
    sqlite3* db = nullptr;
    // An in-memory database: the statement only has to compile against the table, with no file
    // involved.
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    for (int match : {0, 1}) {
        // "x" and "z" are whole-row texts, each testing all 1997 columns, and "t55==y" tests one.
        // Under match type 1 the three groups are joined by AND instead of OR.
        const std::string sql =
            BuildContainsQuery({"x", "t55==y", "z"}, BuildColumnLetters(), match, "table1", titles);
        EXPECT_EQ(IndexQuerySize(LikeForm::Contains, {"x", "t55==y", "z"}, BuildColumnLetters(), match, "table1",
                                 titles),
                  sql.size());
        sqlite3_stmt* st = nullptr;
        // Only prepared, never stepped. The error message shows which SQLite limit a failing
        // statement broke; finalizing a null statement is harmless.
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

}  // namespace
