/*
 * Tests how typed search criteria become one SQLite statement per indexed file, and how table
 * commands are recognised and run. On the text side, SqliteWords splits the criteria,
 * SqliteStatementPrefix supplies the leading SELECT, RewriteSqliteWords renames column titles, and
 * FinishSqliteStatement joins the pieces. MatchTableCommand reads split, compare or plain table
 * forms from the rewritten text. The fixture builds a real index from three CSV files, opens a
 * separate lookup session on the database file, and calls BuildSqliteStep through that session.
 * The last tests check which SQLite errors stop a search and that the session cannot change the
 * index.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../index/IndexTestSupport.h"
#include "base/QtfEscape.h"
#include "search/SqliteLookup.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

// Titles as stored in filelist.ftitles are bar-separated and start with frow. The rest are the
// vtl_-prefixed column names; vtl_INDEXED checks that INDEX inside a longer name is not taken as
// the INDEX word.
constexpr const char* kTitles = "|frow|vtl_Name|vtl_City|vtl_Note|vtl_INDEXED|";

// The statement for a file, as built when no table command is involved; "<command>" otherwise.
std::string Statement(const std::string& crit, const std::string& ftitles = kTitles) {
    const std::vector<std::string> words = SqliteWords(crit);
    // table4 is the name the file's table takes in every expected statement below.
    const std::string prefix = SqliteStatementPrefix(words, "table4");
    // Rewriting uses the titles to add vtl_ to words naming a column. Words not among the titles,
    // such as SORT_INDEX or select_index, stay bare.
    const std::string rewritten = RewriteSqliteWords(words, ftitles);
    // A typed SELECT leaves the prefix empty. If it also lacks the INDEX word, it names no file's
    // own table, so it goes to the table commands, shown here as "<command>" rather than a
    // statement.
    if (prefix.empty() && !UsesIndexWord(rewritten)) return "<command>";
    return FinishSqliteStatement(prefix, rewritten, "table4");
}

struct StatementCase {
    const char* name;
    const char* crit;
    const char* statement;
};
// Gives gtest the case name to print, so a failing parameter shows its name instead of the
// struct's bytes.
void PrintTo(const StatementCase& c, std::ostream* os) { *os << c.name; }

class SqliteStatementTest : public ::testing::TestWithParam<StatementCase> {};

TEST_P(SqliteStatementTest, BuildsTheStatementOfTheFile) {
    EXPECT_EQ(Statement(GetParam().crit), GetParam().statement) << GetParam().crit;
}

// Worked case: "name like 'A%' and city = 'Oslo'" gets the WHERE prefix, and "and" becomes AND.
// Name and city gain vtl_ in their typed case, while "like" stays lower case. The final lambda
// names each generated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteStatementTest,
    ::testing::Values(
        // A condition only: the prefix, columns named by their titles, "like" not among the keywords.
        StatementCase{"Condition", "name like 'A%' and city = 'Oslo'",
                      "SELECT * FROM table4 WHERE vtl_name like 'A%' AND vtl_city = 'Oslo';"},
        StatementCase{"WholeSelectOverIndex", "select * from index where name = 'Bob'",
                      "SELECT * FROM table4 WHERE vtl_name = 'Bob';"},
        StatementCase{"SelectWhereShorthand", "SELECT WHERE name = 'Bob'", "SELECT * FROM table4 WHERE vtl_name = 'Bob';"},
        StatementCase{"SelectAllWhereShorthand", "select all where name = 'Bob'",
                      "SELECT * FROM table4 WHERE vtl_name = 'Bob';"},
        StatementCase{"SelectFromShorthand", "select from index", "SELECT * FROM table4;"},
        StatementCase{"CountOfIndex", "select count( * ) from index", "SELECT COUNT( * ) FROM table4;"},
        StatementCase{"OneColumn", "select vtl_name from index", "SELECT vtl_name FROM table4;"},
        StatementCase{"ColumnsKeepTheCaseTyped", "NAME = 'x' or City glob 'O*'",
                      "SELECT * FROM table4 WHERE vtl_NAME = 'x' OR vtl_City GLOB 'O*';"},
        StatementCase{"BlanksBetweenWordsCollapse", "  name   =   'Bob'   ", "SELECT * FROM table4 WHERE vtl_name = 'Bob';"},
        StatementCase{"DoubledSemicolon", "name like 'x%';", "SELECT * FROM table4 WHERE vtl_name like 'x%';"},
        StatementCase{"KeywordsInCapitals", "note between 1 and 5 order by name limit 3",
                      "SELECT * FROM table4 WHERE vtl_note BETWEEN 1 AND 5 ORDER BY vtl_name LIMIT 3;"},
        // Literals stay exactly as typed: no keyword, column or INDEX replaced, no blank removed.
        StatementCase{"LiteralKeepsItsKeywords", "city = 'salt and pepper'",
                      "SELECT * FROM table4 WHERE vtl_city = 'salt and pepper';"},
        StatementCase{"LiteralNamingAColumn", "name = 'name'", "SELECT * FROM table4 WHERE vtl_name = 'name';"},
        StatementCase{"LiteralKeepsItsBlanks", "note = 'two  blanks  here '",
                      "SELECT * FROM table4 WHERE vtl_note = 'two  blanks  here ';"},
        StatementCase{"LiteralWithDoubledQuote", "note = 'it''s in the index  now'",
                      "SELECT * FROM table4 WHERE vtl_note = 'it''s in the index  now';"},
        StatementCase{"LiteralWithDoubledSemicolon", "note = 'a;;b';",
                      "SELECT * FROM table4 WHERE vtl_note = 'a;;b';"},
        StatementCase{"LiteralHoldingIndex", "select * from index where note = 'INDEX'",
                      "SELECT * FROM table4 WHERE vtl_note = 'INDEX';"},
        StatementCase{"IndexInsideALongerName", "INDEXED = 1 and select_index = 2",
                      "SELECT * FROM table4 WHERE vtl_INDEXED = 1 AND select_index = 2;"},
        StatementCase{"IndexAtTheEndOfALongerName", "SORT_INDEX = 1", "SELECT * FROM table4 WHERE SORT_INDEX = 1;"},
        StatementCase{"IndexBetweenParentheses", "select * from (INDEX) where name = 'x'",
                      "SELECT * FROM (table4) WHERE vtl_name = 'x';"},
        StatementCase{"QuotedIdentifierIsNotRenamed", "\"name\" = 'x'", "SELECT * FROM table4 WHERE \"name\" = 'x';"},
        StatementCase{"UnclosedLiteral", "name = 'a  b", "SELECT * FROM table4 WHERE vtl_name = 'a  b;"},
        // Comments are left as typed, and an apostrophe in one opens no literal.
        StatementCase{"ApostropheInABlockComment", "/* it's */ name = 'Ann'",
                      "SELECT * FROM table4 WHERE /* it's */ vtl_name = 'Ann';"},
        StatementCase{"LineCommentAtTheEnd", "name = 'Ann' -- it's and index",
                      "SELECT * FROM table4 WHERE vtl_name = 'Ann' -- it's and index;"},
        StatementCase{"CommentBetweenWords", "select * from index /* where */ where name = 'x'",
                      "SELECT * FROM table4 /* where */ WHERE vtl_name = 'x';"},
        StatementCase{"MinusAndDivision", "note - 1 > city / 2", "SELECT * FROM table4 WHERE vtl_note - 1 > vtl_city / 2;"},
        // A SELECT without INDEX is left to the table commands.
        StatementCase{"SelectOne", "SELECT 1", "<command>"},
        StatementCase{"SelectOverATable", "select * from table3", "<command>"}),
    [](const ::testing::TestParamInfo<StatementCase>& p) { return std::string(p.param.name); });

// A title with capitals outside ASCII is emitted in lower case, so Ärger becomes vtl_ärger, the
// name the data table actually has.
TEST(SqliteStatement, TitlesWithCapitalsOutsideAsciiAreNamedInLowerCase) {
    // The data table's column is vtl_ärger; SQLite would not find vtl_Ärger.
    EXPECT_EQ(Statement("Ärger = 'x'", "|frow|vtl_Ärger|"), "SELECT * FROM table4 WHERE vtl_ärger = 'x';");
}

// A file with a column titled like a keyword: the SELECT that begins a statement is the keyword,
// not the column; every other word naming a column is the column, as for any title.
TEST(SqliteStatement, TheSelectThatBeginsAStatementIsNoColumn) {
    const std::string titles = "|frow|vtl_Select|vtl_Name|";
    // A select after WHERE names the column. It comes out as vtl_SELECT because the word is
    // upper-cased as a keyword before the rename, unlike NAME or City, which keep their typed
    // case.
    EXPECT_EQ(Statement("select * from index where select = 1", titles), "SELECT * FROM table4 WHERE vtl_SELECT = 1;");
    EXPECT_EQ(Statement("SELECT name from index", titles), "SELECT vtl_name FROM table4;");
    EXPECT_EQ(Statement("name = 'x' or select = 1", titles), "SELECT * FROM table4 WHERE vtl_name = 'x' OR vtl_SELECT = 1;");
}

// With no words the prefix is still produced while the rewrite is empty, so the caller must check
// the words before running anything.
TEST(SqliteStatement, NoWordsGiveNothingToRun) {
    EXPECT_TRUE(SqliteWords("   ").empty());
    EXPECT_EQ(SqliteStatementPrefix({}, "table4"), "SELECT * FROM table4 WHERE ");
    EXPECT_EQ(RewriteSqliteWords({}, kTitles), "");
}

struct CommandCase {
    const char* name;
    const char* rewritten;
    TableCommand::Kind kind;
    const char* table;
    // `other` is the second table of a compare, and `parts` is the count given to split; both are
    // empty or 0 for other kinds.
    const char* other;
    int parts;
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class TableCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(TableCommandTest, RecognisesTheCommand) {
    const CommandCase& c = GetParam();
    // MatchTableCommand reads rewritten text, with keywords already in capitals and a trailing
    // blank, as the cases feed it.
    const TableCommand command = MatchTableCommand(c.rewritten);
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.table, c.table);
    EXPECT_EQ(command.other, c.other);
    EXPECT_EQ(command.parts, c.parts);
}

using K = TableCommand::Kind;
// Table names come back in lower case (TABLE4 gives table4), and split needs no blanks around it.
// Where several tables are named, the last one outside literals and comments wins; table5 beats
// table3, while table9 in a literal and table7 in a comment are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableCommandTest,
    ::testing::Values(CommandCase{"Split", "SELECT table4 split 3 ", K::Split, "table4", "", 3},
                      CommandCase{"SplitInCapitals", "SELECT TABLE4 SPLIT 12 ", K::Split, "table4", "", 12},
                      CommandCase{"SplitWithoutBlanks", "SELECT table4split3 ", K::Split, "table4", "", 3},
                      CommandCase{"Compare", "SELECT table2 compare table5 ", K::Compare, "table2", "table5", 0},
                      CommandCase{"Table", "SELECT * FROM table3 ", K::Table, "table3", "", 0},
                      CommandCase{"LastTableNamed", "SELECT * FROM table3 WHERE a IN (SELECT a FROM table5) ",
                                  K::Table, "table5", "", 0},
                      CommandCase{"NoTable", "SELECT 1 ", K::None, "", "", 0},
                      CommandCase{"TableInALiteral", "SELECT * FROM table3 WHERE vtl_a = 'table9' ", K::Table,
                                  "table3", "", 0},
                      CommandCase{"TableInAComment", "SELECT * FROM table3 -- not table7 ", K::Table, "table3", "",
                                  0},
                      CommandCase{"SplitInABlockComment", "SELECT * FROM table3 /* table3 split 2 */ ", K::Table,
                                  "table3", "", 0},
                      CommandCase{"SplitInALiteral", "SELECT * FROM table3 WHERE vtl_a = 'table3 split 2' ",
                                  K::Table, "table3", "", 0}),
    [](const ::testing::TestParamInfo<CommandCase>& p) { return std::string(p.param.name); });

TEST(SqliteTableText, HeaderAndCompareStatement) {
    // TitleColumns drops the leading frow.
    EXPECT_EQ(TitleColumns("|frow|vtl_Name|vtl_City|"), (std::vector<std::string>{"vtl_Name", "vtl_City"}));
    // The header puts Source and Row first, then each title without its vtl_ prefix, each in
    // double quotes.
    EXPECT_EQ(TableHeaderLine("|frow|vtl_Name|vtl_City|"), "\"Source\",\"Row\",\"Name\",\"City\"");
    // Compare builds one NOT IN test per column, with names lower-cased and the tests joined by
    // OR. A row of the first table is kept when any of its values is missing from the second.
    EXPECT_EQ(CompareText("table2", "table5", "|frow|vtl_Name|vtl_City|"),
              "SELECT DISTINCT * FROM table2 WHERE  ( vtl_name NOT IN ( SELECT DISTINCT vtl_name FROM table5 ))"
              " OR ( vtl_city NOT IN (SELECT DISTINCT vtl_city FROM table5 )) ;");
    // The compare text already ends in ";" and holds no INDEX word, so finishing it with an empty
    // prefix neither adds a terminator nor brings in table1.
    EXPECT_EQ(FinishSqliteStatement("", CompareText("table2", "table5", "|frow|vtl_A|"), "table1"),
              "SELECT DISTINCT * FROM table2 WHERE  ( vtl_a NOT IN ( SELECT DISTINCT vtl_a FROM table5 )) ;");
}

// Over a real index built from CSV files.
class SqliteLookupIndexTest : public IndexBuildTest {
protected:
    void SetUp() override {
        IndexBuildTest::SetUp();
        // Three files in separate folders; shop.csv has different columns, which the
        // compare-mismatch check relies on.
        people = Write("a/people.csv", "Name,City\nAnn,Oslo\nBob,Rome\nAbe,Oslo\n");
        others = Write("b/others.csv", "Name,City\nAnn,Oslo\nCid,Oslo\n");
        shop = Write("c/shop.csv", "Item,Price\npen,2\n");
        // The index must be built before the lookup session opens on host.dbfile.
        ASSERT_EQ(Build(), IndexBuildOutcome::Built);
        host.db.Close();
        // Home is where a split writes its output, under VTL-SPLIT.
        home = (root / "home").string();
        fs::create_directories(home);
        ASSERT_TRUE(OpenSqliteLookupSession(lookup, host.dbfile));
    }
    void TearDown() override {
        lookup.Close();
        IndexBuildTest::TearDown();
    }
    SqliteFileStep Step(const std::string& crit, const std::string& path) {
        SqliteLookupContext context{lookup, host, home};
        // The table and titles are found by the file's path, as the index search would find them
        // for the file being searched.
        return BuildSqliteStep(context, crit, TableOf(path), TitlesOf(path));
    }
    std::string TitlesOf(const std::string& path) {
        // The path is passed through Escape before going into the quoted literal. A path with no
        // row, or more than one, yields empty titles.
        Rows r = Query(host.dbfile, "SELECT ftitles FROM filelist WHERE fpath = '" + Escape(path) + "'");
        return r.size() == 1 ? r[0][0] : "";
    }
    // Runs the statement as the index search does; the error rule decides about its error.
    Rows Run(const std::string& statement, bool* stops = nullptr) {
        Rows rows;
        // Clearing first keeps an error from an earlier run from being judged again for this
        // statement.
        lookup.ClearError();
        SqliteStatement st = lookup.Prepare(statement);
        while (st.Valid() && st.Next()) {
            std::vector<std::string> row;
            for (int i = 0; i < st.ColumnCount(); ++i) row.push_back(st.Text(i));
            rows.push_back(row);
        }
        // The search stops only if the session failed and the error rule says so. That rule also
        // records what it reports in host.messages.infos, as the error tests show.
        const bool stop = lookup.Failed() && SqliteErrorStopsSearch(lookup.LastError(), host.messages);
        if (stops) *stops = stop;
        return rows;
    }
    std::vector<std::string> Infos() { return host.messages.infos; }

    std::string people, others, shop, home;
    SqliteSession lookup;
};

TEST_F(SqliteLookupIndexTest, AConditionRunsOnEveryFilesOwnTable) {
    // A plain condition over the searched file. Name is column 3 and City is column 4 of each
    // file's table.
    const SqliteFileStep step = Step("name like 'A%' and city = 'Oslo'", people);
    ASSERT_EQ(step.kind, SqliteFileStep::Kind::Run);
    // Not runOnce, so the same condition is rebuilt for each file. The empty rowPath means rows
    // belong to whichever file is being searched.
    EXPECT_FALSE(step.runOnce);
    EXPECT_EQ(step.rowPath, "");
    EXPECT_EQ(step.statement,
              "SELECT * FROM " + TableOf(people) + " WHERE vtl_name like 'A%' AND vtl_city = 'Oslo';");
    EXPECT_EQ(Column(Run(step.statement), 3), (std::vector<std::string>{"Ann", "Abe"}));
    EXPECT_EQ(Column(Run(Step("select * from index where name = 'Ann'", others).statement), 4),
              std::vector<std::string>{"Oslo"});
    EXPECT_TRUE(Infos().empty());
}

TEST_F(SqliteLookupIndexTest, SplitCommandSplitsTheTablesFileIntoTheHomeFolder) {
    std::string big = "Name,City\n";
    // One hundred rows of about fifty bytes each make a file big enough to split, unlike
    // people.csv.
    for (int i = 0; i < 100; ++i) big += "person" + std::to_string(i) + ",town" + std::string(40, 'x') + "\n";
    const std::string bigfile = Write("d/big.csv", big);
    ASSERT_EQ(Build(), IndexBuildOutcome::Built);
    host.db.Close();
    ASSERT_TRUE(OpenSqliteLookupSession(lookup, host.dbfile));

    // The search is on people.csv, but the split acts on the table it names. Stop means the
    // command did its work itself and nothing is left to run.
    const SqliteFileStep step = Step("select " + TableOf(bigfile) + " split 3", people);
    EXPECT_EQ(step.kind, SqliteFileStep::Kind::Stop);
    const std::string folder = home + "/VTL-SPLIT/big_split";
    // Split in three: big_1 to big_3 are written, and no fourth part exists.
    EXPECT_TRUE(fs::exists(folder + "/big_3.csv"));
    EXPECT_FALSE(fs::exists(folder + "/big_4.csv"));
    EXPECT_EQ(Infos(), std::vector<std::string>{"[* All Done! ] & Files were save in:- &" + QtfEscape(folder + "/")});

    // Refused by the split tool: its own message, and no success after it.
    host.messages.infos.clear();
    // people.csv is too small, so only the split tool's own message appears.
    EXPECT_EQ(Step("select " + TableOf(people) + " split 3", people).kind, SqliteFileStep::Kind::Stop);
    EXPECT_EQ(Infos(), std::vector<std::string>{"File to small to need splitting"});

    // The table's file is gone since the index was built: said, and no success either.
    host.messages.infos.clear();
    fs::remove(bigfile);
    // With the file removed after indexing, the step gives a warning naming the path and no info
    // message.
    EXPECT_EQ(Step("select " + TableOf(bigfile) + " split 3", people).kind, SqliteFileStep::Kind::Stop);
    EXPECT_TRUE(Infos().empty());
    EXPECT_EQ(host.messages.warnings, std::vector<std::string>{"Unable to open [* " + QtfEscape(bigfile)});

    host.messages.infos.clear();
    // An unknown table stops with its own message before any file is touched.
    EXPECT_EQ(Step("select table99 split 3", people).kind, SqliteFileStep::Kind::Stop);
    EXPECT_EQ(Infos(), std::vector<std::string>{
                           "[* [@3 table99 ] No such table! ] & Check the table info (Tools menu)."});
}

TEST_F(SqliteLookupIndexTest, CompareListsRowsMissingFromTheOtherTable) {
    const SqliteFileStep step = Step("select " + TableOf(people) + " compare " + TableOf(others), shop);
    ASSERT_EQ(step.kind, SqliteFileStep::Kind::Run);
    // A compare runs once, and its rows replace the result lines, under a header from the first
    // table's titles.
    EXPECT_TRUE(step.runOnce);
    EXPECT_TRUE(step.replaceResultLines);
    EXPECT_EQ(step.headerLine, "\"Source\",\"Row\",\"Name\",\"City\"");
    // The rows come from people.csv, whatever file the search was on.
    EXPECT_EQ(step.rowPath, people);
    const Rows rows = Run(step.statement);
    // Ann/Oslo appears in others.csv and is dropped. Bob (neither Bob nor Rome is in others) and
    // Abe (the name is missing) remain.
    EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"Bob", "Abe"}));
    EXPECT_TRUE(Infos().empty());

    // people has Name and City, while shop has Item and Price, so the columns do not match and the
    // step stops.
    EXPECT_EQ(Step("select " + TableOf(people) + " compare " + TableOf(shop), people).kind, SqliteFileStep::Kind::Stop);
    EXPECT_EQ(Infos(), std::vector<std::string>{"[* [@3 " + TableOf(people) + " columns do not match " +
                                                TableOf(shop) + " columns ]] & Check the table info (Tools menu)."});
}

TEST_F(SqliteLookupIndexTest, ATableStatementRunsOnceOverThatTable) {
    const SqliteFileStep step = Step("select * from " + TableOf(shop) + " where item = 'pen'", people);
    ASSERT_EQ(step.kind, SqliteFileStep::Kind::Run);
    EXPECT_TRUE(step.runOnce);
    EXPECT_EQ(step.headerLine, "\"Source\",\"Row\",\"Item\",\"Price\"");
    EXPECT_EQ(step.rowPath, shop);
    // "item" is no column of people.csv, the file being searched: it stays bare, and SQLite
    // answers "no such column", which is passed over.
    EXPECT_EQ(step.statement, "SELECT * FROM " + TableOf(shop) + " WHERE item = 'pen';");
    bool stops = true;
    EXPECT_TRUE(Run(step.statement, &stops).empty());
    // No-such-column is one of the errors that does not stop the search.
    EXPECT_FALSE(stops);
    EXPECT_EQ(Column(Run("SELECT * FROM " + TableOf(shop) + " WHERE vtl_item = 'pen';"), 4),
              std::vector<std::string>{"2"});
    // A column of the current file typed without its prefix gets it.
    EXPECT_EQ(Step("select * from " + TableOf(others) + " where name = 'Cid'", people).statement,
              "SELECT * FROM " + TableOf(others) + " WHERE vtl_name = 'Cid';");

    // An unknown table in a table statement stops with a message that names it.
    EXPECT_EQ(Step("select * from table77", people).kind, SqliteFileStep::Kind::Stop);
    EXPECT_EQ(Infos(), std::vector<std::string>{"[* [@3 table77 does not exist ]] & Check the table info (Tools menu)."});
}

TEST_F(SqliteLookupIndexTest, ErrorsAreShownExceptForMissingNames) {
    // SELECT 1 names neither INDEX nor a table, so it ends as a general SQL error.
    EXPECT_EQ(Step("SELECT 1", people).kind, SqliteFileStep::Kind::Stop);
    EXPECT_EQ(Infos(), std::vector<std::string>{"[* [@3 SQL Error ]] "});
    host.messages.infos.clear();

    bool stops = true;
    // A misspelt column is a missing name: no stop and no message.
    EXPECT_TRUE(Run(Step("vtl_nmae = 'Bob'", people).statement, &stops).empty());
    EXPECT_FALSE(stops);
    EXPECT_TRUE(Infos().empty());

    // A syntax error stops the search, and SQLite's text is shown QTF-escaped.
    EXPECT_TRUE(Run(Step("name = = 'Bob'", people).statement, &stops).empty());
    EXPECT_TRUE(stops);
    EXPECT_EQ(Infos(), std::vector<std::string>{QtfEscape("near \"=\": syntax error")});
}

// Nothing typed as criteria can change the index or reach another file.
TEST_F(SqliteLookupIndexTest, TheUsersStatementCanOnlyRead) {
    const std::string table = TableOf(people);
    bool stops = false;
    // Only the first statement is compiled: the DELETE after it never runs.
    Run(Step("1; DELETE FROM " + table, people).statement, &stops);
    // The criteria become "... WHERE 1; DELETE FROM ...;", and since only the first statement
    // runs, all three rows remain.
    EXPECT_EQ(Query(host.dbfile, "SELECT count(*) FROM " + table)[0][0], "3");

    const std::string attached = (root / "other.db").string();
    // Each statement tries to write, create, attach, copy the database out, or lift the query_only
    // flag. Every one must fail and stop the search.
    for (const std::string& sql : std::vector<std::string>{"DELETE FROM " + table, "DROP TABLE filelist", "CREATE TEMP TABLE t (a)", "ATTACH '" + attached + "' AS x",
          "ATTACH '" + host.dbfile + "' AS existing", "VACUUM INTO '" + attached + "'",
          "PRAGMA query_only = 0"}) {
        SCOPED_TRACE(sql);
        host.messages.infos.clear();
        Run(sql, &stops);
        // rfind from position 0 is a starts-with test.
        const bool pragma = sql.rfind("PRAGMA", 0) == 0;
        if (pragma) {
            // The pragma is refused; and were the flag off again, the connection itself is
            // read-only.
            ASSERT_EQ(Infos().size(), 1u);
            EXPECT_EQ(Infos()[0], "not authorized");
            Run("DELETE FROM " + table, &stops);
        }
        EXPECT_TRUE(stops);
        EXPECT_EQ(Infos().size(), pragma ? 2u : 1u);
    }
    EXPECT_EQ(Query(host.dbfile, "SELECT count(*) FROM " + table)[0][0], "3");
    // filelist still holds the three indexed files, and no attached or vacuumed file was created.
    EXPECT_EQ(Query(host.dbfile, "SELECT count(*) FROM filelist")[0][0], "3");
    EXPECT_FALSE(fs::exists(attached));
}

}  // namespace
