// The two exports run from their handlers, with the choosers answered by the test.
#include <wx/gauge.h>
#include <wx/statusbr.h>

#include <fstream>
#include <sstream>

#include "../common/ScopedCharset.h"
#include "WindowFixture.h"
#include "base/QtfEscape.h"
#include "results/ui/ResultGrid.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

// Adds a helper that fills the grid with hits as a search would before each export test runs.
class ExportWindowTest : public WindowTest {
protected:
    // Two files of hits as a search leaves them.
    vantrel3& OpenWithResults() {
        vantrel3& w = OpenWindow();
        // Each AddResultLines call adds one source file's header line and its rows. FinishSearch
        // ends the search, and the whole fill sits inside one grid batch.
        w.grid->BeginBatch();
        w.grid->AddResultLines({R"("Source","Row","Name","Town")", R"("/d/quotes_and_newlines.csv","1","Jo ""JJ""","York")",
                                R"("/d/quotes_and_newlines.csv","2","Ann","Oslo")"},
                               false);
        w.grid->AddResultLines({R"("Source","Row","Id")", R"("/e/b.csv","5","42")"}, false);
        w.grid->FinishSearch();
        w.grid->EndBatch();
        return w;
    }

    std::string Status(vantrel3& w) { return Text(w.status->GetStatusText()); }

    // Holds one file per source: CRLF line ends, every field quoted, inner quotes doubled and only
    // that file's own columns.
    const std::string quotesFile = "\"Source\",\"Row\",\"Name\",\"Town\"\r\n"
                                   "\"/d/quotes_and_newlines.csv\",\"1\",\"Jo \"\"JJ\"\"\",\"York\"\r\n"
                                   "\"/d/quotes_and_newlines.csv\",\"2\",\"Ann\",\"Oslo\"\r\n";
    const std::string empty6 = ",\"\",\"\",\"\",\"\",\"\",\"\"\n";
    const std::string singleFile = "\"A\",\"B\",\"C\",\"D\",\"E\",\"F\",\"G\",\"H\",\"I\"\n"
                                   "\"Source\",\"Row\",\"Name\",\"Town\",\"\",\"\",\"\",\"\",\"\"\n"
                                   "\"/d/quotes_and_newlines.csv\",\"1\",\"Jo \"\"JJ\"\"\",\"York\",\"\",\"\",\"\",\"\",\"\"\n"
                                   "\"/d/quotes_and_newlines.csv\",\"2\",\"Ann\",\"Oslo\",\"\",\"\",\"\",\"\",\"\"\n"
                                   "\"Source\",\"Row\",\"Id\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
                                   "\"/e/b.csv\",\"5\",\"42\",\"\",\"\",\"\",\"\",\"\",\"\"\n";
};

}  // namespace

TEST_F(ExportWindowTest, MultiFileExportWritesAFilePerSourceFile) {
    WriteFile("last/keep", "");
    WriteFile("out/keep", "");
    vantrel3& w = OpenWithResults();
    w.lastfolder = PathOf("last");

    // Each call takes one queued answer from the folder chooser; nullopt stands for Cancel.
    dialogs.folders = {std::nullopt};  // cancelled: nothing happens
    w.SaveResultsToFiles();
    EXPECT_FALSE(Exists("out/search_results"));
    EXPECT_TRUE(messages.log.empty());

    dialogs.folders = {PathOf("out")};
    w.SaveResultsToFiles();
    // The cancelled chooser is also recorded, so this call's request is the second, and it opens
    // at lastfolder.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[1].kind, "folder");
    EXPECT_EQ(dialogs.requests[1].title, "Select Export Path");
    EXPECT_EQ(dialogs.requests[1].folder, PathOf("last"));
    // Each file is named result- plus the base name of its source file, inside a search_results
    // folder under the chosen one.
    EXPECT_EQ(ReadFile("out/search_results/result-quotes_and_newlines.csv"), quotesFile);
    EXPECT_EQ(ReadFile("out/search_results/result-b.csv"), "\"Source\",\"Row\",\"Id\"\r\n\"/e/b.csv\",\"5\",\"42\"\r\n");
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log[0].kind, RecordingMessageSink::Kind::Information);
    EXPECT_EQ(messages.log[0].qtf, "Saved results to " + QtfEscape(PathOf("out/search_results")));
    EXPECT_EQ(Status(w), "Exporting results... ");
    EXPECT_FALSE(w.prgress2->IsShown());

    // A folder chooser that starts nowhere when the last folder is gone; a folder that cannot hold
    // the export folder is reported.
    w.lastfolder = PathOf("gone");
    // A plain file called search_results keeps the export folder from being created.
    WriteFile("blocked/search_results", "a file in the way");
    dialogs.folders = {PathOf("blocked")};
    w.SaveResultsToFiles();
    EXPECT_EQ(dialogs.requests[2].folder, "");
    ASSERT_EQ(messages.log.size(), 2u);
    EXPECT_EQ(messages.log[1].kind, RecordingMessageSink::Kind::Warning);
    // Only the start of the warning, up to the first '&', is compared, since the reason that
    // follows comes from the system.
    EXPECT_EQ(messages.log[1].qtf.rfind("Unable to create " + QtfEscape(PathOf("blocked/search_results")) + "&", 0), 0u)
        << messages.log[1].qtf;
}

TEST_F(ExportWindowTest, MultiFileExportNamesTheFilesItCouldNotWrite) {
    vantrel3& w = OpenWithResults();
    // A folder where the first file's name should go: that file cannot be written, the other can.
    WriteFile("out/search_results/result-quotes_and_newlines.csv/keep", "");
    dialogs.folders = {PathOf("out")};
    w.SaveResultsToFiles();
    EXPECT_TRUE(Exists("out/search_results/result-b.csv"));
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log[0].kind, RecordingMessageSink::Kind::Warning);
    EXPECT_EQ(messages.log[0].qtf, "Saved 1 of 2 files to " + QtfEscape(PathOf("out/search_results")) +
                                       "&These were not saved:&[* result`-quotes`_and`_newlines`.csv]: Is a directory");
}

TEST_F(ExportWindowTest, SingleFileExportForcesCsvAndRemembersTheFile) {
    WriteFile("out/keep", "");
    vantrel3& w = OpenWithResults();

    // No file yet: SaveResults asks for one first.
    dialogs.saveFiles = {std::nullopt};
    w.SaveResults();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, "save");
    EXPECT_EQ(dialogs.requests[0].title, "Save As csv file");
    EXPECT_EQ(dialogs.requests[0].wildcard, "CSV files (*.csv)|*.csv");
    EXPECT_EQ(w.savefile, "");

    // Any other extension is replaced by .csv, so no .txt file is written.
    dialogs.saveFiles = {PathOf("out/results.txt")};
    w.SaveResultsAs();
    EXPECT_EQ(w.savefile, PathOf("out/results.csv"));
    EXPECT_EQ(ReadFile("out/results.csv"), singleFile);
    EXPECT_FALSE(Exists("out/results.txt"));
    EXPECT_TRUE(messages.log.empty());
    EXPECT_EQ(Status(w), "Saving 'results.csv'");
    EXPECT_FALSE(w.prgress2->IsShown());

    // The next dialog starts at that file. 'results' means the existing 'results.csv', which the
    // dialog did not ask about: No keeps it.
    WriteFile("out/results.csv", "keep me");
    dialogs.saveFiles = {PathOf("out/results")};
    w.SaveResultsAs();
    EXPECT_EQ(dialogs.requests[2].folder, PathOf("out"));
    EXPECT_EQ(dialogs.requests[2].name, "results.csv");
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log[0].qtf, "[* results`.csv] already exists.&Do you want to replace it?");
    EXPECT_EQ(ReadFile("out/results.csv"), "keep me");
    // Answering yes to the replace question lets the export overwrite the file.
    messages.answers = {true};
    dialogs.saveFiles = {PathOf("out/results")};
    w.SaveResultsAs();
    EXPECT_EQ(ReadFile("out/results.csv"), singleFile);
}

TEST_F(ExportWindowTest, SingleFileExportWarnsWhenItCannotWrite) {
    vantrel3& w = OpenWithResults();
    // With savefile set, SaveResults writes at once without a chooser, and when the file cannot be
    // opened the status text is left as it was.
    w.savefile = PathOf("missing_folder/out_file.csv");
    w.status->SetStatusText("before");
    w.SaveResults();
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log[0].kind, RecordingMessageSink::Kind::Warning);
    EXPECT_EQ(messages.log[0].qtf, "Unable to open " + QtfEscape(PathOf("missing_folder/out_file.csv")));
    EXPECT_EQ(Status(w), "before");
    EXPECT_FALSE(w.prgress2->IsShown());
}

TEST_F(ExportWindowTest, ExportsWaitWhileAnotherOperationRuns) {
    vantrel3& w = OpenWithResults();
    // While the operation token is held, both exports return before opening any chooser; End
    // releases it.
    auto op = w.BeginOperation();
    ASSERT_TRUE(op);
    dialogs.folders = {PathOf("out")};
    dialogs.saveFiles = {PathOf("out/x.csv")};
    w.SaveResultsToFiles();
    w.SaveResultsAs();
    EXPECT_TRUE(dialogs.requests.empty());
    op.End();
}

TEST_F(ExportWindowTest, SingleFileExportWarnsWhenARowCannotBeSaved) {
    vantrel3& w = OpenWithResults();
    w.grid->BeginBatch();
    // The new Price row becomes grid row 7: two header lines with three data rows before it make
    // five rows, then its own header is row 6.
    w.grid->AddResultLines({R"("Source","Row","Price")", "\"/f/c.csv\",\"1\",\"5 \xE2\x82\xAC\""}, false);
    w.grid->EndBatch();
    WriteFile("out/prices.csv", "earlier export");
    w.savefile = PathOf("out/prices.csv");
    w.usesystemcharset = true;
    {
        // The euro sign has no place in Latin-1: the file is not written, and the user is told.
        vantrel::testing::ScopedCharset latin1("ISO-8859-1");
        w.SaveResults();
    }
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log[0].kind, RecordingMessageSink::Kind::Warning);
    EXPECT_EQ(messages.log[0].qtf, "Unable to save " + QtfEscape(PathOf("out/prices.csv")) + "&" +
                                       QtfEscape("Row 7 of the grid holds characters that the system character set "
                                                 "ISO-8859-1 cannot hold") +
                                       "&The file was not written.");
    // The earlier export is still there, so nothing of the failed save reached the file.
    EXPECT_EQ(ReadFile("out/prices.csv"), "earlier export");
    EXPECT_FALSE(w.prgress2->IsShown());
}
