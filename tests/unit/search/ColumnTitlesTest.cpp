/*
 * Tests how column titles are gathered from the first line of each CSV file under a folder.
 * CollectColumnTitles scans within FolderScan limits, reports through a Host and its MessageSink,
 * and returns each title with its position and letter. ColumnTitleEntries turns those results into
 * the sorted list the user sees. RecordingHost keeps what the code shows the user, Folder builds a
 * temporary tree under /tmp, and VanishingFile lists a file that cannot be opened.
 * LooksLikeDataLine and IsExistingFolder are tested as well.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/QtfEscape.h"
#include "csv/ScanFolders.h"
#include "search/ColumnLetters.h"
#include "search/ColumnTitles.h"

using namespace vantrel;

namespace {

// Counts ProcessEvents calls, keeps only the last status, records each message prefixed with its
// kind, and remembers the last enable state set for each control.
class RecordingHost : public Host, public MessageSink {
public:
    void ProcessEvents() override { ++events; }
    void SetProgress(Control, int64_t, int64_t) override {}
    void SetLabel(Control, const std::string&) override {}
    void SetStatus(const std::string& text) override { status = text; }
    void Show(Control, bool) override {}
    void Enable(Control c, bool enabled) override { enabled_[c] = enabled; }
    MessageSink& Messages() override { return *this; }
    void Information(const std::string& qtf) override { messages.push_back("info: " + qtf); }
    void Warning(const std::string& qtf) override { messages.push_back("warning: " + qtf); }
    // Always answers no, so no run under test goes down a path that needs the user to agree.
    bool Question(const std::string& qtf) override {
        messages.push_back("question: " + qtf);
        return false;
    }
    // A control that was never enabled or disabled reads as disabled, so a true result proves
    // Enable was called with true.
    bool IsEnabled(Control c) const {
        const auto it = enabled_.find(c);
        return it != enabled_.end() && it->second;
    }

    int events = 0;
    std::string status;
    std::vector<std::string> messages;

private:
    std::map<Control, bool> enabled_;
};

class Folder {
public:
    Folder() {
        char tmpl[] = "/tmp/columntitles-XXXXXX";
        root_ = ::mkdtemp(tmpl);
    }
    ~Folder() {
        // Paths are removed newest first so a file inside a subfolder goes before that subfolder,
        // which could not be removed while it still held the file.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) ::remove(it->c_str());
        ::rmdir(root_.c_str());
    }
    std::string File(const std::string& rel, const std::string& content) {
        const std::string path = root_ + "/" + rel;
        // The temporary stream is closed at the end of the statement, so the content is on disk
        // before the scan reads it. Binary mode keeps "\r\n" as written.
        std::ofstream(path, std::ios::binary) << content;
        made_.push_back(path);
        return path;
    }
    std::string Dir(const std::string& rel) {
        const std::string path = root_ + "/" + rel;
        ::mkdir(path.c_str(), 0755);
        made_.push_back(path);
        return path;
    }
    const std::string& root() const { return root_; }

private:
    std::string root_;
    std::vector<std::string> made_;
};

using Texts = std::vector<std::string>;

struct Refresh {
    RecordingHost host;
    FolderScan scan;
    CollectedTitles got;
    Texts entries;
};

// The options default to an empty ColumnTitleOptions unless a test passes its own.
void RunRefresh(Refresh& r, const std::string& folder, ColumnTitleOptions options = {}) {
    r.got = CollectColumnTitles(folder, options, BuildColumnLetters(), r.scan, r.host);
    r.entries = ColumnTitleEntries(r.got.titles);
}

TEST(CollectColumnTitles, OneFileGivesSortedEntriesWithLetters) {
    Folder f;
    const std::string path = f.File("a.csv", "Name,Street,City\r\nx,y,z\n");
    Refresh r;
    RunRefresh(r, f.root());
    // The titles keep file order with positions 0 to 2 and letters C to E. The carriage return of
    // the CRLF line end does not stay on "City".
    EXPECT_EQ(r.got.titles, (std::vector<TitleEntry>{{"Name [C]", 0}, {"Street [D]", 1}, {"City [E]", 2}}));
    EXPECT_EQ(r.entries, (Texts{"City [E]", "Name [C]", "Street [D]"}));
    EXPECT_EQ(r.got.currentfile, path);
    EXPECT_EQ(r.host.status, "scan depth = 1 : folders found 1 : csv files found 1 ");
    EXPECT_TRUE(r.host.messages.empty());
}

TEST(CollectColumnTitles, SortsByByteValue) {
    Folder f;
    f.File("a.csv", "Zip,name,\xC3\x84rger,10er\n");  // "10er" holds two digits: the file is refused
    f.File("b.csv", "Zip,name,\xC3\x84rger\n");
    Refresh r;
    RunRefresh(r, f.root());
    // The order is by byte value: 'Z' (0x5A) sorts before 'n' (0x6E), which sorts before the UTF-8
    // lead byte 0xC3.
    EXPECT_EQ(r.entries, (Texts{"Zip [C]", "name [D]", "\xC3\x84rger [E]"}));
}

TEST(CollectColumnTitles, RepeatsAcrossFilesAreListedOnce) {
    Folder f;
    f.File("a.csv", "ID;Name\n1;x\n");
    f.File("b.csv", "ID;Name\n");
    f.File("c.csv", "Name,ID\n");  // other positions, so other letters: listed too
    Refresh r;
    RunRefresh(r, f.root());
    EXPECT_EQ(r.entries, (Texts{"ID [C]", "ID [D]", "Name [C]", "Name [D]"}));
}

TEST(CollectColumnTitles, FewerThanTwoTitlesGiveNoList) {
    Folder one;
    one.File("a.csv", "Single\n");
    Refresh r1;
    RunRefresh(r1, one.root());
    EXPECT_EQ(r1.got.titles.size(), 1u);
    EXPECT_TRUE(r1.entries.empty());

    Folder two;
    two.File("a.csv", "Single\n");
    two.File("b.csv", "Single\n");
    Refresh r2;
    RunRefresh(r2, two.root());
    // Each file gives one title, so two titles pass the count. Only after that is the repeat
    // dropped, which leaves a single entry.
    EXPECT_EQ(r2.entries, (Texts{"Single [C]"}));  // counted before repeats were dropped
}

TEST(CollectColumnTitles, DataLikeFirstLinesContributeNothing) {
    Folder f;
    f.File("a.csv", "2021/01/05;x\n");
    f.File("b.csv", "Col10,Col11\n");
    f.File("c.csv", "ID;Name\n");
    f.File("d.csv", "");        // empty first line
    f.File("e.csv", "(%),?\n");  // every name empty after sanitising
    Refresh r;
    RunRefresh(r, f.root());
    EXPECT_EQ(r.entries, (Texts{"ID [C]", "Name [D]"}));
    EXPECT_TRUE(r.host.messages.empty());
}

TEST(CollectColumnTitles, TitlesPastTheLettersGetAQuestionMark) {
    Folder f;
    std::string line;
    // There are 200 titles, so positions 198 and 199 would need letters at indices 200 and 201,
    // past the list.
    for (std::size_t i = 0; i < 200; ++i) line += (i ? "," : "") + std::string("T") + GridColumnName(i);
    f.File("wide.csv", line + "\n");
    Refresh r;
    RunRefresh(r, f.root());
    ASSERT_EQ(r.got.titles.size(), 200u);
    EXPECT_EQ(r.got.titles[197], (TitleEntry{"TGP [GR]", 197}));
    EXPECT_EQ(r.got.titles[198], (TitleEntry{"TGQ [?]", 198}));
    EXPECT_EQ(r.got.titles[199], (TitleEntry{"TGR [?]", 199}));
}

TEST(CollectColumnTitles, TakesAtMostTheWidestIndexableTitleLineOfAFile) {
    Folder f;
    std::string line;
    for (std::size_t i = 0; i < kMaxListedTitles + 500; ++i) line += (i ? ",T" : "T") + GridColumnName(i);
    f.File("wide.csv", line + "\n");
    f.File("narrow.csv", "Name,Town\n");
    Refresh r;
    RunRefresh(r, f.root());
    std::size_t wide = 0;
    // rfind with a start of 0 is a starts-with test, so this counts the titles that did not come
    // from narrow.csv.
    for (const TitleEntry& t : r.got.titles) wide += t.text.rfind("Name", 0) != 0 && t.text.rfind("Town", 0) != 0;
    EXPECT_EQ(wide, kMaxListedTitles);
    EXPECT_EQ(r.got.titles.size(), kMaxListedTitles + 2) << "the next file is still read";
}

TEST(CollectColumnTitles, UsesTheSettings) {
    Folder f;
    f.File("a.csv", "Last Name|First Name|Age,Years\n");
    Refresh r;
    // '|' splits the titles and '_' stands in for blanks. The comma is then an ordinary character
    // that is dropped, so "Age,Years" becomes "AgeYears". The two bars make customSeparatorCount
    // 2.
    RunRefresh(r, f.root(), ColumnTitleOptions{ScanLimits{}, '|', '_'});
    EXPECT_EQ(r.entries, (Texts{"AgeYears [E]", "First_Name [D]", "Last_Name [C]"}));
    EXPECT_TRUE(r.got.countedTitleLine);
    EXPECT_EQ(r.got.customSeparatorCount, 2);

    Refresh plain;
    // With these values the comma splits the line, while the blanks and bars are dropped from the
    // names and no custom separator is counted.
    RunRefresh(plain, f.root(), ColumnTitleOptions{ScanLimits{}, 200, 0});
    EXPECT_EQ(plain.entries, (Texts{"LastNameFirstNameAge [C]", "Years [D]"}));
    EXPECT_EQ(plain.got.customSeparatorCount, 0);
}

TEST(CollectColumnTitles, NoCsvFilesSaysSoAndEnablesTheControls) {
    Folder f;
    f.Dir("empty");
    f.File("notes.txt", "a,b\n");
    Refresh r;
    r.scan.limithit = false;
    RunRefresh(r, f.root());
    EXPECT_TRUE(r.got.titles.empty());
    // The folder count of 2 is the root plus "empty". The .txt file is not counted as CSV even
    // though it holds a comma.
    EXPECT_EQ(r.host.messages, (Texts{"info: The current folder does not contain any CSV files."}));
    EXPECT_TRUE(r.host.IsEnabled(Control::searchbutton));
    EXPECT_TRUE(r.host.IsEnabled(Control::menu));
    EXPECT_EQ(r.host.status, "scan depth = 1 : folders found 2 : csv files found 0 ");
}

TEST(CollectColumnTitles, ScanLimitsStillApply) {
    Folder f;
    f.Dir("s");
    f.File("s/deep.csv", "Deep,Down\n");
    f.File("top.csv", "Top,Level\n");
    Refresh r;
    // With these limits the file in the subfolder is not read and limithit is set. Reading top.csv
    // still goes ahead.
    RunRefresh(r, f.root(), ColumnTitleOptions{ScanLimits{1, 20000, 20000}, 0, 0});
    EXPECT_TRUE(r.scan.limithit);
    EXPECT_EQ(r.entries, (Texts{"Level [D]", "Top [C]"}));
    EXPECT_TRUE(r.host.messages.empty());  // reaching a limit is not reported here
}

// The listing can name a file that is gone by the time it is opened.
class VanishingFile : public FolderLister {
public:
    // Lists the real file together with a name that does not exist. goneLast chooses whether the
    // missing name comes after the real file or before it.
    VanishingFile(std::string folder, std::string real, bool goneLast = false)
        : folder_(std::move(folder)), real_(std::move(real)), goneLast_(goneLast) {}
    void List(const std::string& folder, std::vector<std::string>& names) override {
        names.clear();
        if (folder == folder_) names = goneLast_ ? std::vector<std::string>{real_, "gone [x].csv"}
                                                 : std::vector<std::string>{"gone [x].csv", real_};
    }
    // Every path other than the folder reports as a regular file, so the missing name passes the
    // listing and fails only when it is opened.
    EntryStatus Status(const std::string& path) override {
        if (path == folder_) return {EntryKind::Folder, 1, 1};
        return {EntryKind::RegularFile, 1, 2};
    }

private:
    std::string folder_;
    std::string real_;
    bool goneLast_;
};

TEST(CollectColumnTitles, UnopenableFileIsReportedAndTheOthersRead) {
    Folder f;
    f.File("ok.csv", "A1x,Bee\n");
    VanishingFile lister(f.root(), "ok.csv");
    RecordingHost host;
    FolderScan scan;
    const CollectedTitles got = CollectColumnTitles(f.root(), {}, BuildColumnLetters(), scan, lister, host);
    ASSERT_EQ(host.messages.size(), 1u);
    // The path is QTF-escaped, so the brackets in the file name arrive with backquotes before
    // them, as the next check shows.
    EXPECT_EQ(host.messages[0], "warning: Unable to open [* " + QtfEscape(f.root() + "/gone [x].csv"));
    EXPECT_NE(host.messages[0].find("gone `[x`]`.csv"), std::string::npos);
    EXPECT_EQ(got.titles, (std::vector<TitleEntry>{{"A1x [C]", 0}, {"Bee [D]", 1}}));
    EXPECT_EQ(got.currentfile, f.root() + "/ok.csv");

    // The current file is the last one tried, opened or not.
    VanishingFile lastGone(f.root(), "ok.csv", true);
    RecordingHost again;
    const CollectedTitles got2 = CollectColumnTitles(f.root(), {}, BuildColumnLetters(), scan, lastGone, again);
    EXPECT_EQ(again.messages.size(), 1u);
    EXPECT_EQ(got2.currentfile, f.root() + "/gone [x].csv");
    EXPECT_EQ(got2.titles.size(), 2u);
}

struct DataLineCase {
    const char* line;
    bool data;
};

// The cases mark as data a leading digit, two digits in a row, a double slash, and a slash after a
// digit. A single digit after letters and a lone slash between letters are not data.
TEST(LooksLikeDataLine, DigitsAndSlashes) {
    const DataLineCase cases[] = {
        {"Q1/Q2", true},          {"Year2020", true},  {"Col10", true},  {"ID,Name,Street 2", false},
        {"2021/01/05;x", true},   {"1abc", true},      {"a/b", false},   {"a//b", true},
        {"", false},              {"Name,City", false}, {"a1,b2,c3", false}, {"a1/b", true},
        {"12345678901234567890", true},
        {"0a,b", true},           {"9 Name", true},
        {"9\xFF", false},  // not UTF-8: the patterns match nothing
    };
    for (const DataLineCase& c : cases) EXPECT_EQ(LooksLikeDataLine(c.line), c.data) << c.line;
}

TEST(ColumnTitleEntries, DropsOnlyRepeatsOfTextAndPosition) {
    // Only entries equal in both text and position are dropped. "b [?]" at 198 and at 199 both
    // stay, while the two "a [C]" at 0 become one. A single title gives no list.
    const std::vector<TitleEntry> titles = {{"b [?]", 198}, {"a [C]", 0}, {"b [?]", 199}, {"a [C]", 0}};
    EXPECT_EQ(ColumnTitleEntries(titles), (Texts{"a [C]", "b [?]", "b [?]"}));
    EXPECT_TRUE(ColumnTitleEntries({{"x [C]", 0}}).empty());
    EXPECT_TRUE(ColumnTitleEntries({}).empty());
}

// Backslashes are turned into slashes before the check, so "\\sub" reaches the real folder. A
// file, an empty path and a missing path all give false.
TEST(IsExistingFolder, TurnsBackslashesFirst) {
    Folder f;
    f.Dir("sub");
    const std::string file = f.File("a.csv", "x\n");
    EXPECT_TRUE(IsExistingFolder(f.root()));
    std::string back = f.root() + "/sub";
    for (char& c : back)
        if (c == '/') c = '\\';
    EXPECT_TRUE(IsExistingFolder(back));
    EXPECT_FALSE(IsExistingFolder(file));
    EXPECT_FALSE(IsExistingFolder(""));
    EXPECT_FALSE(IsExistingFolder(f.root() + "/missing"));
}

}  // namespace
