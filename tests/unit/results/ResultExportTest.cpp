/*
 * Tests the two CSV exports of a ResultGridModel. ExportToFolder writes one result-<name> file per
 * source file into a search_results folder under the chosen folder; ExportToFile writes the whole
 * grid into one file. The folder export splits the grid at rows flagged as titles, cuts each block
 * to its title width and ends lines with CRLF, while the single file starts with a line of column
 * letters, writes every row at the grid's width and ends lines with LF. Both report progress per
 * row and leave an existing target as it was when an open, a write or a charset conversion fails.
 * ReadWithPythonCsv reads the output back through a separate CSV reader to check the quoting.
 */
#include <gtest/gtest.h>
#include <glib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../common/ScopedCharset.h"
#include "../../common/FileContents.h"
#include "../../common/FileSizeLimit.h"
#include "../../common/TempFolder.h"
#include "base/MadeFolder.h"
#include "results/ResultExport.h"
#include "results/ResultGridModel.h"

using namespace vantrel;
using vantrel::testing::ScopedCharset;
using vantrel::testing::Entries;
using vantrel::testing::FileSizeLimit;
using vantrel::testing::Slurp;
using vantrel::testing::TempFolder;

namespace {

using Cells = std::vector<std::string>;
using Rows = std::vector<Cells>;

// A grid as a search leaves it: the rows, then letters on every column.
ResultGridModel Grid(const std::vector<std::pair<RowKind, Cells>>& rows) {
    // FinishSearch is called after the last row, as at the end of a search, before any export sees
    // the grid.
    ResultGridModel m;
    for (const auto& [kind, cells] : rows) m.AddRow(cells, kind);
    m.FinishSearch();
    return m;
}

constexpr RowKind T = RowKind::Title;
constexpr RowKind H = RowKind::Hit;

// A standard CSV reader's view of a file: Python's csv module, each cell as the hex of its bytes.
Rows ReadWithPythonCsv(const std::string& path) {
    // The file is opened as UTF-8 with surrogateescape so bytes that are not UTF-8 survive, strict
    // mode makes malformed quoting raise, and each cell is printed as hex with '-' for an empty
    // cell so blanks and line ends inside cells cannot split the output.
    const char* script =
        "import csv, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8', errors='surrogateescape') as f:\n"
        "    for row in csv.reader(f, strict=True):\n"
        "        print(' '.join(c.encode('utf-8', 'surrogateescape').hex() or '-' for c in row))\n";
    // g_spawn_sync wants a mutable argv ending in nullptr; the casts only drop const, and
    // G_SPAWN_SEARCH_PATH finds python3 on PATH.
    gchar* argv[] = {const_cast<gchar*>("python3"), const_cast<gchar*>("-c"), const_cast<gchar*>(script),
                     const_cast<gchar*>(path.c_str()), nullptr};
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint status = 0;
    GError* error = nullptr;
    const bool ran = g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err, &status,
                                  &error);
    Rows rows;
    // If the interpreter cannot start, the test fails and no rows come back, so the comparison
    // fails as well.
    if (!ran) {
        ADD_FAILURE() << "python3 did not start: " << (error ? error->message : "");
        if (error) g_error_free(error);
        return rows;
    }
    // A nonzero exit, such as strict parsing raising on bad quoting, fails the test and prints the
    // script's stderr.
    EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << err;
    std::istringstream lines(out ? out : "");
    for (std::string line; std::getline(lines, line);) {
        Cells cells;
        std::istringstream fields(line);
        for (std::string hex; fields >> hex;) {
            std::string cell;
            if (hex != "-")
                for (size_t i = 0; i + 1 < hex.size(); i += 2) cell.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
            cells.push_back(cell);
        }
        rows.push_back(cells);
    }
    g_free(out);
    g_free(err);
    return rows;
}

// The cells of `row` as an export writes them: `width` fields.
Cells RowCells(const ResultGridModel& m, size_t row, size_t width) {
    Cells c;
    // GetCellText is read for every column up to width, so the expected rows have the same field
    // count as the lines the export writes.
    for (size_t i = 0; i < width; ++i) c.emplace_back(GetCellText(m, row, i));
    return c;
}

}  // namespace

// ---- One file per source file.

TEST(ExportToFolder, OneFilePerSourceFileCutToItsTitleWidth) {
    TempFolder tmp;
    // Nine grid columns. a.csv has three titles; its second hit row has more fields than that,
    // the first fewer. b.csv's last title is empty, so its width is 4. c.csv has no titles at all.
    const ResultGridModel m = Grid({
        {T, {"Source", "Row", "Name", "Town"}},
        {H, {"/d/a.csv", "1", "Smith"}},
        {H, {"/d/a.csv", "2", "Jo \"JJ\" Jones", "York", "extra", "more"}},
        {T, {"Source", "Row", "Id", "Code", ""}},
        {H, {"/e/b.csv", "5", "42", "x,y", "hidden"}},
        {T, {"Source"}},
        {H, {"/e/c.csv", "1", "z"}},
    });
    std::vector<size_t> seen;
    // Progress comes once per grid row, title rows included, with the grid's row count as the
    // second argument.
    const FolderExport e = ExportToFolder(m, tmp.path() + "/", false, [&](size_t row, size_t rows) {
        EXPECT_EQ(rows, 7u);
        seen.push_back(row);
    });
    // The trailing slash on the chosen folder does not show up as a doubled separator in the
    // export folder's path.
    EXPECT_EQ(e.folder, tmp.path() + "/search_results");
    ASSERT_TRUE(e.AllWritten());
    ASSERT_EQ(e.files.size(), 3u);
    EXPECT_EQ(e.files[0].path, e.folder + "/result-a.csv");
    EXPECT_EQ(e.files[1].path, e.folder + "/result-b.csv");
    EXPECT_EQ(e.files[2].path, e.folder + "/result-c.csv");
    // a.csv's block is four fields wide: its short row is padded with an empty field, and its long
    // row loses "extra" and "more".
    EXPECT_EQ(Slurp(e.files[0].path),
              "\"Source\",\"Row\",\"Name\",\"Town\"\r\n"
              "\"/d/a.csv\",\"1\",\"Smith\",\"\"\r\n"
              "\"/d/a.csv\",\"2\",\"Jo \"\"JJ\"\" Jones\",\"York\"\r\n");
    // The empty last title of b.csv does not count toward the width, so "hidden" is cut off;
    // c.csv's only title is Source, so each of its lines holds one field.
    EXPECT_EQ(Slurp(e.files[1].path), "\"Source\",\"Row\",\"Id\",\"Code\"\r\n\"/e/b.csv\",\"5\",\"42\",\"x,y\"\r\n");
    EXPECT_EQ(Slurp(e.files[2].path), "\"Source\"\r\n\"/e/c.csv\"\r\n");
    EXPECT_EQ(seen, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6}));

    struct stat st {};
    ASSERT_EQ(::stat(e.folder.c_str(), &st), 0);
    // The folder gets 0755 less the process umask, e.g. 0755 under umask 022; the lambda reads the
    // umask by setting it and putting it back.
    EXPECT_EQ(st.st_mode & 0777, 0755u & ~[] { mode_t u = ::umask(0); ::umask(u); return u; }());
    // Entries lists the names in byte order, and the folder holds nothing but the three export
    // files.
    EXPECT_EQ(Entries(e.folder), (std::vector<std::string>{"result-a.csv", "result-b.csv", "result-c.csv"}));
}

// Blocks are split by the Title flag alone: a hit whose path and cell read Source stays in a.csv's
// file.
TEST(ExportToFolder, TitleRowsAreTheFlaggedRowsNotRowsHoldingSource) {
    TempFolder tmp;
    const ResultGridModel m = Grid({
        {T, {"Source", "Row", "Name"}},
        {H, {"/d/a.csv", "1", "x"}},
        {H, {"/Source/a.csv", "2", "Source"}},  // a path and a field holding "Source"
        {H, {"/d/a.csv", "3", "z"}},
    });
    const FolderExport e = ExportToFolder(m, tmp.path(), false);
    ASSERT_EQ(e.files.size(), 1u);
    EXPECT_EQ(Slurp(e.files[0].path),
              "\"Source\",\"Row\",\"Name\"\r\n\"/d/a.csv\",\"1\",\"x\"\r\n\"/Source/a.csv\",\"2\",\"Source\"\r\n"
              "\"/d/a.csv\",\"3\",\"z\"\r\n");
}

// An export name is result- and the source's base name; a name already taken gets -2, -3 and so on
// before the extension. /y/a.csv takes result-a-2.csv, so /z/a-2.csv becomes result-a-2-2.csv, and
// " /w\a.csv ", trimmed and split at the backslash, gets result-a-3.csv.
TEST(ExportToFolder, SourceFilesOfOneNameGetNumberedExportNames) {
    TempFolder tmp;
    const ResultGridModel m = Grid({
        {T, {"Source", "Row", "N"}}, {H, {"/x/a.csv", "1", "first"}},
        {T, {"Source", "Row", "N"}}, {H, {"/y/a.csv", "1", "second"}},
        {T, {"Source", "Row", "N"}}, {H, {"/z/a-2.csv", "1", "third"}},
        {T, {"Source", "Row", "N"}}, {H, {" /w\\a.csv ", "1", "fourth"}},
    });
    for (int run = 0; run < 2; ++run) {  // the second run replaces the files of the first
        const FolderExport e = ExportToFolder(m, tmp.path(), false);
        ASSERT_TRUE(e.AllWritten());
        std::vector<std::string> names;
        for (const auto& f : e.files) names.push_back(f.path.substr(e.folder.size() + 1));
        EXPECT_EQ(names, (std::vector<std::string>{"result-a.csv", "result-a-2.csv", "result-a-2-2.csv", "result-a-3.csv"}));
        EXPECT_EQ(Slurp(e.folder + "/result-a-2.csv"), "\"Source\",\"Row\",\"N\"\r\n\"/y/a.csv\",\"1\",\"second\"\r\n");
        // In byte order '-' sorts before '.', so result-a-2-2.csv comes first and result-a.csv
        // last.
        EXPECT_EQ(Entries(e.folder), (std::vector<std::string>{"result-a-2-2.csv", "result-a-2.csv", "result-a-3.csv", "result-a.csv"}));
    }
}

// UniqueExportName trims blanks, keeps what follows the last slash or backslash and keeps any
// extension as it is; a path that ends in a separator, or is empty, gives the bare "result-".
TEST(ExportToFolder, ExportNames) {
    struct Case { const char* path; const char* name; };
    const Case cases[] = {
        {"/d/a.csv", "result-a.csv"},   {"/d/a.b.csv", "result-a.b.csv"}, {"/d/noext", "result-noext"},
        {"/d/.hidden", "result-.hidden"}, {"C:\\x\\y.csv", "result-y.csv"}, {"  /d/t.csv\t", "result-t.csv"},
        {"/d/", "result-"},             {"", "result-"},
    };
    for (const Case& c : cases) {
        // A fresh taken set for each case, so none of these names gets a number.
        std::set<std::string> taken;
        EXPECT_EQ(UniqueExportName(c.path, taken), c.name) << c.path;
    }
    // One set shared across calls numbers each repeat of the same name.
    std::set<std::string> taken;
    for (const char* expected : {"result-noext", "result-noext-2", "result-noext-3"})
        EXPECT_EQ(UniqueExportName("/q/noext", taken), expected);
}

TEST(ExportToFolder, TitleRowsWithoutHitsWriteNoFile) {
    TempFolder tmp;
    // A title followed by a title, hits before any title, and a title as the last row.
    const ResultGridModel m = Grid({
        {H, {"/d/stray.csv", "1", "x"}},
        {T, {"Source", "Row", "A"}},
        {T, {"Source", "Row", "B", "C"}},
        {H, {"/d/b.csv", "4", "b", "c"}},
        {T, {"Source", "Row", "Last"}},
    });
    // Only b.csv's block has a hit under a title: the hit before any title, a title followed by a
    // title and the title on the last row write no file.
    const FolderExport e = ExportToFolder(m, tmp.path(), false);
    ASSERT_EQ(e.files.size(), 1u);
    EXPECT_EQ(Slurp(e.files[0].path), "\"Source\",\"Row\",\"B\",\"C\"\r\n\"/d/b.csv\",\"4\",\"b\",\"c\"\r\n");
    EXPECT_EQ(Entries(e.folder), std::vector<std::string>{"result-b.csv"});

    const FolderExport empty = ExportToFolder(ResultGridModel(), tmp.path() + "/other", false);
    EXPECT_FALSE(empty.folderError.empty());  // "other" does not exist, so neither can its folder
    // An empty grid exported into an existing folder succeeds and writes no files.
    const FolderExport none = ExportToFolder(ResultGridModel(), tmp.path(), false);
    EXPECT_TRUE(none.AllWritten());
    EXPECT_TRUE(none.files.empty());
}

TEST(ExportToFolder, FolderThatCannotBeMadeIsReported) {
    TempFolder tmp;
    const ResultGridModel m = Grid({{T, {"Source", "Row", "A"}}, {H, {"/d/a.csv", "1", "x"}}});
    tmp.Write("file/search_results", "");  // "file/search_results" exists, but as a file
    // A file standing where search_results must go makes the folder fail before any export file is
    // tried.
    const FolderExport e = ExportToFolder(m, tmp.path() + "/file", false);
    EXPECT_FALSE(e.AllWritten());
    EXPECT_NE(e.folderError, "");
    EXPECT_TRUE(e.files.empty());
}

TEST(ExportToFolder, AFailedWriteKeepsTheEarlierFileAndIsReported) {
    TempFolder tmp;
    const ResultGridModel small = Grid({{T, {"Source", "Row", "A"}}, {H, {"/d/a.csv", "1", "x"}},
                                        {T, {"Source", "Row", "A"}}, {H, {"/d/b.csv", "1", "y"}}});
    ASSERT_TRUE(ExportToFolder(small, tmp.path(), false).AllWritten());
    const std::string before = Slurp(tmp.path() + "/search_results/result-a.csv");

    const ResultGridModel big = Grid({{T, {"Source", "Row", "A"}}, {H, {"/d/a.csv", "1", std::string(5000, 'x')}},
                                      {T, {"Source", "Row", "A"}}, {H, {"/d/b.csv", "2", "y"}}});
    // Declared outside the block so the result outlives the size limit.
    FolderExport e;
    {
        FileSizeLimit limit(1000);
        e = ExportToFolder(big, tmp.path(), false);
    }
    ASSERT_EQ(e.files.size(), 2u);
    EXPECT_FALSE(e.AllWritten());
    EXPECT_FALSE(e.files[0].written);
    EXPECT_NE(e.files[0].error, "");
    EXPECT_TRUE(e.files[1].written) << e.files[1].error;
    EXPECT_EQ(Slurp(tmp.path() + "/search_results/result-a.csv"), before);
    EXPECT_EQ(Slurp(tmp.path() + "/search_results/result-b.csv"), "\"Source\",\"Row\",\"A\"\r\n\"/d/b.csv\",\"2\",\"y\"\r\n");
    // No half-written file is left beside them.
    EXPECT_EQ(Entries(tmp.path() + "/search_results"), (std::vector<std::string>{"result-a.csv", "result-b.csv"}));
}

// The export's own names are never followed through a symbolic link: a link planted at a file's
// name, or at "search_results" itself, leaves what it points to as it was; the file is listed as
// not saved and the link stays.
TEST(ExportToFolder, NeverWritesThroughALinkAtANameItMakes) {
    TempFolder tmp;
    const ResultGridModel m = Grid({{T, {"Source", "Row", "A"}}, {H, {"/d/it's.csv", "1", "x"}},
                                    {T, {"Source", "Row", "A"}}, {H, {"/d/b.csv", "2", "y"}}});
    const std::string outside = tmp.Write("outside/precious.csv", "keep me");
    std::filesystem::create_directories(tmp.path() + "/out/search_results");
    // The link is planted at the exact name the first export file would get, pointing at a file
    // outside the export folder.
    const std::string link = tmp.path() + "/out/search_results/result-it's.csv";
    std::filesystem::create_symlink(outside, link);
    FolderExport e = ExportToFolder(m, tmp.path() + "/out", false);
    ASSERT_EQ(e.files.size(), 2u);
    EXPECT_FALSE(e.AllWritten());
    EXPECT_FALSE(e.files[0].written);
    EXPECT_EQ(e.files[0].path, link);
    // SymbolicLinkRefusal gives the message used for both refusals, for a file's name and for the
    // folder.
    EXPECT_EQ(e.files[0].error, SymbolicLinkRefusal());
    EXPECT_TRUE(e.files[1].written) << e.files[1].error;
    EXPECT_EQ(Slurp(outside), "keep me");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // The link itself is kept, next to the new b.csv export.
    EXPECT_EQ(Entries(tmp.path() + "/out/search_results"), (std::vector<std::string>{"result-b.csv", "result-it's.csv"}));

    // A link in the place of the export folder: no file is tried, nothing lands where it points.
    std::filesystem::create_directories(tmp.path() + "/elsewhere");
    std::filesystem::create_directories(tmp.path() + "/out2");
    std::filesystem::create_directory_symlink(tmp.path() + "/elsewhere", tmp.path() + "/out2/search_results");
    e = ExportToFolder(m, tmp.path() + "/out2", false);
    EXPECT_FALSE(e.AllWritten());
    EXPECT_EQ(e.folderError, SymbolicLinkRefusal());
    EXPECT_TRUE(e.files.empty());
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path() + "/elsewhere"));
}

TEST(ExportToFolder, SystemCharset) {
    TempFolder tmp;
    // The title keeps the file's Latin-1 byte (titles are not converted when they enter the grid);
    // the hit cells are UTF-8.
    const ResultGridModel m = Grid({
        {T, {"Source", "Row", "Caf\xE9"}}, {H, {"/d/a.csv", "1", "cr\xC3\xA8me \xC3\x9F"}},
        {T, {"Source", "Row", "Price"}},   {H, {"/d/b.csv", "1", "5 \xE2\x82\xAC"}},
    });
    const std::string a = "\"Source\",\"Row\",\"Caf\xE9\"\r\n\"/d/a.csv\",\"1\",\"cr\xC3\xA8me \xC3\x9F\"\r\n";
    const std::string b = "\"Source\",\"Row\",\"Price\"\r\n\"/d/b.csv\",\"1\",\"5 \xE2\x82\xAC\"\r\n";
    {
        ScopedCharset utf8("UTF-8");
        // Passing true converts the cells to the system charset; under UTF-8 the bytes are written
        // as they are, the title's byte that is not UTF-8 included.
        const FolderExport e = ExportToFolder(m, tmp.path(), true);
        ASSERT_TRUE(e.AllWritten());
        EXPECT_EQ(Slurp(e.files[0].path), a);
        EXPECT_EQ(Slurp(e.files[1].path), b);
    }
    {
        ScopedCharset latin1("ISO-8859-1");
        const FolderExport e = ExportToFolder(m, tmp.path(), true);
        ASSERT_EQ(e.files.size(), 2u);
        EXPECT_TRUE(e.files[0].written);
        // Under ISO-8859-1 the hit cell is converted to one byte per character, as the expected
        // text shows, while the title byte is left as it is.
        EXPECT_EQ(Slurp(e.files[0].path), "\"Source\",\"Row\",\"Caf\xE9\"\r\n\"/d/a.csv\",\"1\",\"cr\xE8me \xDF\"\r\n");
        // The euro sign has no place in Latin-1: the file is not written (the earlier one stays).
        EXPECT_FALSE(e.files[1].written);
        // The message counts grid rows from 1: the failing cell is in the row at index 3.
        EXPECT_EQ(e.files[1].error, "Row 4 of the grid holds characters that the system character set ISO-8859-1 cannot hold");
        // result-b.csv still holds what the UTF-8 run wrote.
        EXPECT_EQ(Slurp(e.files[1].path), b);
        EXPECT_EQ(Entries(e.folder), (std::vector<std::string>{"result-a.csv", "result-b.csv"}));
    }
}

// ---- One file.

TEST(ExportToFile, HeaderOfLettersThenEveryRowWithEveryColumn) {
    TempFolder tmp;
    const ResultGridModel m = Grid({
        {T, {"Source", "Row", "Name"}},
        {H, {"/Source/a.csv", "1", "say \"hi\"", "", "", "", "", "", "", "tenth"}},
    });
    // The ten cells of the hit widen the grid from nine columns to ten.
    ASSERT_EQ(m.ColumnCount(), 10u);
    std::vector<size_t> seen;
    const std::string path = tmp.path() + "/out.csv";
    const FileExport e = ExportToFile(m, path, false, [&](size_t row, size_t rows) {
        EXPECT_EQ(rows, 2u);
        seen.push_back(row);
    });
    ASSERT_EQ(e.outcome, FileExport::Outcome::Saved) << e.error;
    // The header has one letter per column, A to J here; every row, title rows included, is
    // written at the full width with no cut to a title width.
    EXPECT_EQ(Slurp(path),
              "\"A\",\"B\",\"C\",\"D\",\"E\",\"F\",\"G\",\"H\",\"I\",\"J\"\n"
              "\"Source\",\"Row\",\"Name\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
              "\"/Source/a.csv\",\"1\",\"say \"\"hi\"\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"tenth\"\n");
    EXPECT_EQ(seen, (std::vector<size_t>{0, 1}));

    ASSERT_EQ(ExportToFile(ResultGridModel(), path, false).outcome, FileExport::Outcome::Saved);
    // An empty grid still has nine columns, so the header alone is written, A to I.
    EXPECT_EQ(Slurp(path), "\"A\",\"B\",\"C\",\"D\",\"E\",\"F\",\"G\",\"H\",\"I\"\n");
}

// Every failure below leaves out.csv byte for byte as it was, and leaves no other file in the
// folder.
TEST(ExportToFile, FailuresLeaveTheTargetAsItWas) {
    TempFolder tmp;
    const std::string path = tmp.Write("out.csv", "earlier export\n");
    ::chmod(path.c_str(), 0640);
    const ResultGridModel m = Grid({{T, {"Source", "Row", "A"}}, {H, {"/d/a.csv", "1", std::string(5000, 'x')}},
                                    {H, {"/d/a.csv", "2", "5 \xE2\x82\xAC"}}});

    const FileExport missing = ExportToFile(m, tmp.path() + "/no/such/folder.csv", false);
    EXPECT_EQ(missing.outcome, FileExport::Outcome::OpenFailed);
    EXPECT_NE(missing.error, "");
    // A folder given as the target fails at open.
    EXPECT_EQ(ExportToFile(m, tmp.path(), false).outcome, FileExport::Outcome::OpenFailed);  // a folder

    {
        // Under the 1000-byte cap the 5000-byte cell fails while writing, not at open.
        FileSizeLimit limit(1000);
        const FileExport full = ExportToFile(m, path, false);
        EXPECT_EQ(full.outcome, FileExport::Outcome::WriteFailed);
        EXPECT_NE(full.error, "");
    }
    EXPECT_EQ(Slurp(path), "earlier export\n");
    {
        ScopedCharset latin1("ISO-8859-1");
        // The conversion fails before out.csv is changed; grid rows count from 1 in the message,
        // so the cell at index 2 is in row 3.
        const FileExport charset = ExportToFile(m, path, true);
        EXPECT_EQ(charset.outcome, FileExport::Outcome::CharsetFailed);
        EXPECT_EQ(charset.error, "Row 3 of the grid holds characters that the system character set ISO-8859-1 cannot hold");
    }
    EXPECT_EQ(Slurp(path), "earlier export\n");
    EXPECT_EQ(Entries(tmp.path()), std::vector<std::string>{"out.csv"});

    // A replaced file keeps its permissions.
    ASSERT_EQ(ExportToFile(Grid({}), path, false).outcome, FileExport::Outcome::Saved);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Unlike the names made by the folder export, a single target that is a link is followed: the link
// stays a link and the file it points to gets the new text.
TEST(ExportToFile, WritesThroughASymbolicLink) {
    TempFolder tmp;
    const std::string real = tmp.Write("real.csv", "old");
    const std::string link = tmp.path() + "/link.csv";
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    ASSERT_EQ(ExportToFile(Grid({}), link, false).outcome, FileExport::Outcome::Saved);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Slurp(real), "\"A\",\"B\",\"C\",\"D\",\"E\",\"F\",\"G\",\"H\",\"I\"\n");
}

TEST(ExportToFile, SystemCharset) {
    TempFolder tmp;
    const ResultGridModel m = Grid({{T, {"Source", "Row", "Caf\xE9"}}, {H, {"/d/a.csv", "1", "cr\xC3\xA8me", "\xFF"}}});
    const std::string path = tmp.path() + "/out.csv";
    // A run without conversion gives the bytes the other runs are compared with.
    ASSERT_EQ(ExportToFile(m, path, false).outcome, FileExport::Outcome::Saved);
    const std::string plain = Slurp(path);
    {
        ScopedCharset utf8("UTF-8");
        ASSERT_EQ(ExportToFile(m, path, true).outcome, FileExport::Outcome::Saved);
        // Converting to UTF-8 changes nothing, the bytes that are not UTF-8 included.
        EXPECT_EQ(Slurp(path), plain);
    }
    {
        ScopedCharset latin1("ISO-8859-1");
        // Under ISO-8859-1 only the UTF-8 cell changes, its 6 bytes replaced by the 5 shown, while
        // the title byte and the lone 0xFF byte, neither of them UTF-8, pass through without a
        // failure.
        ASSERT_EQ(ExportToFile(m, path, true).outcome, FileExport::Outcome::Saved);
        std::string expected = plain;
        expected.replace(expected.find("cr\xC3\xA8me"), 6, "cr\xE8me");
        EXPECT_EQ(Slurp(path), expected);
    }
}

// ForceCsvExtension replaces the file name's last extension with .csv or adds one; a dot in a
// folder's name or at the start of the file name is not an extension, and a trailing dot is
// replaced.
TEST(ExportToFile, ForcedCsvExtension) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"/d/results", "/d/results.csv"}, {"/d/results.txt", "/d/results.csv"}, {"/d/results.csv", "/d/results.csv"},
        {"/d/a.b.c", "/d/a.b.csv"},       {"/d.x/out", "/d.x/out.csv"},         {"/d/.hidden", "/d/.hidden.csv"},
        {"/d/results.", "/d/results.csv"}, {"results", "results.csv"},
    };
    for (const Case& c : cases) EXPECT_EQ(ForceCsvExtension(c.in), c.out) << c.in;
}

// ---- Both files read back through a standard CSV reader.

TEST(ExportReadBack, PythonCsvGivesBackTheGridsCells) {
    TempFolder tmp;
    const ResultGridModel m = Grid({
        {T, {"Source", "Row", "Name", "Note", "Town"}},
        {H, {"/d/quotes_and_newlines.csv", "1", "say \"hi\"", "line one\nline two\r\nthree", "a,b"}},
        {H, {"/d/quotes_and_newlines.csv", "2", "\"", "", " Caf\xC3\xA9 \t"}},
        {T, {"Source", "Row", "X"}},
        {H, {"/e/Source.csv", "9", "\"\"quoted\"\"", "beyond the title"}},
    });
    const std::string single = tmp.path() + "/all.csv";
    ASSERT_EQ(ExportToFile(m, single, false).outcome, FileExport::Outcome::Saved);
    // Nine letters: no row here has more than five cells, and the grid keeps nine columns.
    Rows expected{{"A", "B", "C", "D", "E", "F", "G", "H", "I"}};
    for (size_t r = 0; r < m.RowCount(); ++r) expected.push_back(RowCells(m, r, m.ColumnCount()));
    EXPECT_EQ(ReadWithPythonCsv(single), expected);

    const FolderExport e = ExportToFolder(m, tmp.path(), false);
    ASSERT_TRUE(e.AllWritten());
    ASSERT_EQ(e.files.size(), 2u);
    EXPECT_EQ(ReadWithPythonCsv(e.files[0].path), (Rows{RowCells(m, 0, 5), RowCells(m, 1, 5), RowCells(m, 2, 5)}));
    // The second block is three wide, so "beyond the title" is cut from its file.
    EXPECT_EQ(ReadWithPythonCsv(e.files[1].path), (Rows{RowCells(m, 3, 3), RowCells(m, 4, 3)}));
}

// ---- Names and targets as users have them.

TEST(ExportToFolder, ChosenFolderIsTakenAsItIsNamed) {
    TempFolder tmp;
    // A backslash is an ordinary character in a folder's name here, as are quotes, "_", a line
    // feed and a Latin-1 byte; "we" exists beside it, so a backslash read as a slash would write there.
    const std::string chosen = tmp.path() + "/we\\ird \"q\"_x\n\xE9";
    std::filesystem::create_directories(chosen);
    std::filesystem::create_directories(tmp.path() + "/we/ird \"q\"_x\n\xE9");
    const ResultGridModel m = Grid({{T, {"Source", "Row", "A"}}, {H, {"/d/a.csv", "1", "x"}}});
    const FolderExport e = ExportToFolder(m, chosen, false);
    ASSERT_TRUE(e.AllWritten()) << e.folderError;
    EXPECT_EQ(e.folder, chosen + "/search_results");
    EXPECT_EQ(Slurp(chosen + "/search_results/result-a.csv"), "\"Source\",\"Row\",\"A\"\r\n\"/d/a.csv\",\"1\",\"x\"\r\n");
    // The look-alike folder must stay empty, so the backslash was not read as a separator.
    EXPECT_TRUE(Entries(tmp.path() + "/we/ird \"q\"_x\n\xE9").empty());
}

TEST(ExportToFolder, FolderIsMadeWithMode0755WhateverTheUmask) {
    TempFolder tmp;
    const ResultGridModel m = Grid({{T, {"Source", "Row", "A"}}, {H, {"/d/a.csv", "1", "x"}}});
    // The umask is process-wide, so it is set back right after the export.
    const mode_t old = ::umask(0);
    const FolderExport e = ExportToFolder(m, tmp.path(), false);
    ::umask(old);
    ASSERT_TRUE(e.AllWritten());
    struct stat st {};
    ASSERT_EQ(::stat(e.folder.c_str(), &st), 0);
    // With umask 0 the folder is exactly 0755; masking with 07777 also checks that no setuid,
    // setgid or sticky bit is set.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST(ExportToFolder, LongSourceFileNamesAreWritten) {
    TempFolder tmp;
    // "result-" and a name of 240 bytes still fit the 255 bytes a name may have.
    const std::string name = std::string(236, 'n') + ".csv";
    const ResultGridModel m = Grid({{T, {"Source", "Row", "A"}}, {H, {"/d/" + name, "1", "x"}}});
    const FolderExport e = ExportToFolder(m, tmp.path(), false);
    ASSERT_EQ(e.files.size(), 1u);
    EXPECT_TRUE(e.files[0].written) << e.files[0].error;
    EXPECT_EQ(Entries(e.folder), std::vector<std::string>{"result-" + name});
}

TEST(ExportToFile, ReadOnlyTargetIsNotReplaced) {
    TempFolder tmp;
    const ResultGridModel m = Grid({{T, {"Source", "Row", "A"}}, {H, {"/d/a.csv", "1", "x"}}});
    const std::string path = tmp.Write("kept.csv", "the user's own file\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // A read-only target fails at open in the single-file export and is listed as not written in
    // the folder export; both keep the user's text.
    const FileExport single = ExportToFile(m, path, false);
    EXPECT_EQ(single.outcome, FileExport::Outcome::OpenFailed);
    EXPECT_NE(single.error, "");
    EXPECT_EQ(Slurp(path), "the user's own file\n");

    const std::string earlier = tmp.Write("search_results/result-a.csv", "kept too\n");
    ASSERT_EQ(::chmod(earlier.c_str(), 0444), 0);
    const FolderExport multi = ExportToFolder(m, tmp.path(), false);
    ASSERT_EQ(multi.files.size(), 1u);
    EXPECT_FALSE(multi.files[0].written);
    EXPECT_NE(multi.files[0].error, "");
    EXPECT_EQ(Slurp(earlier), "kept too\n");
    // No stray file is left in the temp folder or in the export folder.
    EXPECT_EQ(Entries(tmp.path()), (std::vector<std::string>{"kept.csv", "search_results"}));
    EXPECT_EQ(Entries(multi.folder), std::vector<std::string>{"result-a.csv"});
}
