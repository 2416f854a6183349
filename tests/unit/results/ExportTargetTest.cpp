// Where the exports write: exactly the folder or file given, whatever bytes name it, and nowhere
// when no folder or file is given.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../../common/TempFolder.h"
#include "results/ResultExport.h"
#include "results/ResultGridModel.h"

using namespace vantrel;
using vantrel::testing::TempFolder;

namespace {

ResultGridModel OneFileOfHits(const std::string& source) {
    ResultGridModel m;
    m.AddRow(std::vector<std::string>{"Source", "Row", "Name"}, RowKind::Title);
    m.AddRow(std::vector<std::string>{source, "1", "Smith"}, RowKind::Hit);
    m.FinishSearch();
    return m;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// No folder and no file name write nothing: not the root's "/search_results", not a hidden
// ".csv" in the working folder.
TEST(ExportTarget, NoFolderAndNoFileWriteNothing) {
    const std::string probe = "vantrel-probe-" + std::to_string(::getpid());
    const ResultGridModel m = OneFileOfHits("/d/" + probe + ".csv");
    const bool dotCsvBefore = Exists(".csv");
    const bool rootFolderBefore = Exists("/search_results");

    const FolderExport folder = ExportToFolder(m, "", false);
    EXPECT_FALSE(folder.AllWritten());
    EXPECT_EQ(folder.folderError, "No folder was given.");
    EXPECT_EQ(folder.folder, "");
    EXPECT_TRUE(folder.files.empty());
    const std::string stray = "/search_results/result-" + probe + ".csv";
    EXPECT_FALSE(Exists(stray));
    ::unlink(stray.c_str());
    if (!rootFolderBefore) {
        EXPECT_FALSE(Exists("/search_results"));
        ::rmdir("/search_results");
    }

    EXPECT_EQ(ForceCsvExtension(""), "");
    bool opened = false;
    const FileExport file = ExportToFile(m, ForceCsvExtension(""), false, {}, [&] { opened = true; });
    EXPECT_EQ(file.outcome, FileExport::Outcome::OpenFailed);
    EXPECT_EQ(file.error, "No file name was given.");
    EXPECT_FALSE(opened);
    if (!dotCsvBefore) {
        EXPECT_FALSE(Exists(".csv"));
        ::unlink(".csv");
    }
}

// Folders and files named with bytes that are not UTF-8 are written like any other.
TEST(ExportTarget, NamesThatAreNotUtf8) {
    TempFolder tmp;
    const std::string folder = tmp.path() + "/exp\xE9";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const ResultGridModel m = OneFileOfHits("/d/caf\xE9.csv");

    const FolderExport e = ExportToFolder(m, folder, false);
    ASSERT_TRUE(e.AllWritten()) << e.folderError;
    EXPECT_EQ(e.folder, folder + "/search_results");
    ASSERT_EQ(e.files.size(), 1u);
    EXPECT_EQ(e.files[0].path, folder + "/search_results/result-caf\xE9.csv");
    EXPECT_EQ(Slurp(e.files[0].path), "\"Source\",\"Row\",\"Name\"\r\n\"/d/caf\xE9.csv\",\"1\",\"Smith\"\r\n");

    const std::string single = ForceCsvExtension(folder + "/r\xE9sultats");
    EXPECT_EQ(single, folder + "/r\xE9sultats.csv");
    EXPECT_EQ(ExportToFile(m, single, false).outcome, FileExport::Outcome::Saved);
    EXPECT_EQ(Slurp(single).rfind("\"A\",\"B\",\"C\"", 0), 0u);
}
