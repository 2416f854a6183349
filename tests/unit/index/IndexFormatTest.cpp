/*
 * Checks the pure helpers of the index format against outside references. File content digests are
 * compared with the sha1sum tool's output, and PathDigest is compared with "s" followed by the
 * sha1sum of a file that holds the path bytes. Titles are turned into display names and column
 * names under both space settings, and blank or unusable titles receive numbered fallbacks. The
 * file also pins down TitlesText, TableName and the quoting of identifiers and string literals.
 */
#include <gtest/gtest.h>
#include <glib.h>

#include <filesystem>
#include <fstream>

#include "index/IndexFormat.h"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

// The first word that sha1sum prints for the given file.
std::string Sha1sumOf(const std::string& path) {
    // The argument vector must end in nullptr for g_spawn_sync, and G_SPAWN_SEARCH_PATH lets a
    // bare "sha1sum" be found on PATH.
    const char* argv[] = {"sha1sum", path.c_str(), nullptr};
    gchar* out = nullptr;
    gint status = 0;
    GError* err = nullptr;
    bool ok = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                           &out, nullptr, &status, &err);
    std::string word;
    // sha1sum prints 40 hex characters and then the file name; if the spawn fails, word stays
    // empty and the comparison fails rather than crashing.
    if (ok && out) word = std::string(out).substr(0, 40);
    g_free(out);
    if (err) g_error_free(err);
    return word;
}

TEST(IndexDigests, MatchSha1sumForContentAndPathText) {
    // A per-process folder keeps concurrent runs of this test from sharing files.
    fs::path dir = fs::temp_directory_path() / ("vantrel-digest-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The apostrophe puts a quote character into both the content digest's path and the path text.
    std::string file = (dir / "it's.csv").string();
    // CR LF, a zero byte and invalid UTF-8: the digest covers the bytes as stored.
    std::ofstream(file, std::ios::binary) << std::string("a,b\r\n1,\0\xff\n", 11);
    std::string hex, error;
    // On success FileDigest fills hex and returns true; on failure it returns false with a reason
    // in error.
    ASSERT_TRUE(FileDigest(file, hex, error)) << error;
    EXPECT_EQ(hex, Sha1sumOf(file));
    EXPECT_EQ(hex.size(), 40u);

    // fsha digests the path text itself: write it to a file and let sha1sum check.
    std::string pathText = (dir / "p.txt").string();
    // The stream writes no trailing newline, so sha1sum sees exactly the path's bytes.
    std::ofstream(pathText, std::ios::binary) << file;
    std::string fsha = PathDigest(file);
    EXPECT_EQ(fsha, "s" + Sha1sumOf(pathText));
    // 41 characters: the "s" marker followed by the 40 hex digits.
    EXPECT_EQ(fsha.size(), 41u);
    EXPECT_EQ(Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");

    // A missing file yields false together with a non-empty error.
    EXPECT_FALSE(FileDigest((dir / "missing.csv").string(), hex, error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(dir);
}

TEST(IndexNames, TitlesBecomeNamesColumnsAndTitlesText) {
    // j is the zero-based column index; a title that sanitises to nothing falls back to
    // vtl_C(j+1), as in "" at j 3 giving vtl_C4, and sets the temporary flag.
    struct Case {
        const char* title;
        int spaceReplace;
        std::size_t j;
        const char* name;
        const char* column;
        bool temporary;
    };
    const Case cases[] = {
        {"First Name", 0, 1, "FirstName", "vtl_firstname", false},
        {"First Name", '_', 1, "First_Name", "vtl_first_name", false},
        {"  \tCity \r", 0, 0, "City", "vtl_city", false},  // trimmed before sanitising
        {"", 0, 3, "vtl_C4", "vtl_vtl_c4", true},
        {"?!", 0, 0, "vtl_C1", "vtl_vtl_c1", true},
        {"Größe", 0, 0, "Größe", "vtl_größe", false},
        {"ÉTÉ", 0, 0, "ÉTÉ", "vtl_été", false},
        {"No #", 0, 0, "No#", "vtl_no#", false},
        {"\xef\xbb\xbfId", 0, 0, "\xef\xbb\xbfId", "vtl_\xef\xbb\xbfid", false},  // a BOM stays
        {"A\xff", 0, 0, "A\xff", "vtl_a\xff", false},                                // invalid bytes kept
    };
    for (const Case& c : cases) {
        // The flag is seeded with the opposite of the expected value, which proves that TitleName
        // writes it both ways instead of leaving it as it found it.
        bool temporary = !c.temporary;
        std::string name = TitleName(c.title, c.j, c.spaceReplace, &temporary);
        EXPECT_EQ(name, c.name) << c.title;
        // ColumnName adds vtl_ and lowercases non-ASCII capitals too, so ÉTÉ becomes vtl_été.
        EXPECT_EQ(ColumnName(name), c.column) << c.title;
        EXPECT_EQ(temporary, c.temporary) << c.title;
    }
    // Each name is prefixed with vtl_ after a leading frow, with bars around every entry; an empty
    // list gives just "|frow|".
    EXPECT_EQ(TitlesText({"Id", "FirstName", "vtl_C3", "City"}), "|frow|vtl_Id|vtl_FirstName|vtl_vtl_C3|vtl_City|");
    EXPECT_EQ(TitlesText({}), "|frow|");
    EXPECT_EQ(TableName(1), "table1");
    EXPECT_EQ(TableName(20000), "table20000");
}

TEST(IndexNames, QuotingOfIdentifiersAndLiterals) {
    struct Case { const char* in; const char* out; };
    // In these cases only lowercase ASCII letters, digits and underscores, with no leading digit,
    // are left bare; anything else is double-quoted, with inner quotes doubled and the empty name
    // becoming "".
    const Case ids[] = {
        {"vtl_first_name", "vtl_first_name"}, {"table12", "table12"}, {"vtl_no#", "\"vtl_no#\""},
        {"vtl_a@b", "\"vtl_a@b\""},           {"vtl_größe", "\"vtl_größe\""}, {"vtl_x$", "\"vtl_x$\""},
        {"Upper", "\"Upper\""},               {"1abc", "\"1abc\""},           {"a\"b", "\"a\"\"b\""},
        {"", "\"\""},
    };
    for (const Case& c : ids) EXPECT_EQ(QuoteIdentifier(c.in), c.out) << c.in;
    // Each apostrophe is doubled and the whole is wrapped in single quotes, so "''" becomes six
    // quotes.
    EXPECT_EQ(SqlStringLiteral("O'Brien"), "'O''Brien'");
    EXPECT_EQ(SqlStringLiteral("''"), "''''''");
    EXPECT_EQ(SqlStringLiteral(""), "''");
}

}  // namespace
