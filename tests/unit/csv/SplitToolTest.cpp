#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../../common/TempFolder.h"
#include "base/MadeFolder.h"
#include "base/QtfEscape.h"
#include "csv/SplitTool.h"
#include "shell/ProcessSetup.h"

using namespace vantrel;
using vantrel::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

struct SplitRecorder : Host, MessageSink {
    void ProcessEvents() override {
        ++events;
        statusAtEvents.push_back(status);
        labelAtEvents.push_back(labels[Control::prgress_label]);
    }
    void SetProgress(Control bar, int64_t value, int64_t total) override { progress[bar] = {value, total}; }
    void SetLabel(Control label, const std::string& text) override { labels[label] = text; }
    void SetStatus(const std::string& text) override { status = text; }
    void Show(Control c, bool shown) override { this->shown[c] = shown; }
    void Enable(Control, bool) override {}
    MessageSink& Messages() override { return *this; }
    void Information(const std::string& qtf) override { infos.push_back(qtf); }
    void Warning(const std::string& qtf) override { warnings.push_back(qtf); }
    bool Question(const std::string&) override { return false; }

    int events = 0;
    std::vector<std::string> statusAtEvents, labelAtEvents, infos, warnings;
    std::map<Control, std::pair<int64_t, int64_t>> progress;
    std::map<Control, std::string> labels;
    std::map<Control, bool> shown;
    std::string status = "before";
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A line of exactly `width` bytes that names its number.
std::string Line(int n, std::size_t width) {
    std::string s = "row" + std::to_string(n) + ",";
    s.resize(width, 'x');
    return s;
}

std::string Join(const std::vector<std::string>& lines, const std::string& end) {
    std::string out;
    for (const auto& l : lines) out += l + end;
    return out;
}

void ExpectProgressHidden(SplitRecorder& host) {
    for (Control c : {Control::prgress, Control::prgress2, Control::prgress_label, Control::prgress_label2}) {
        ASSERT_TRUE(host.shown.count(c));
        EXPECT_FALSE(host.shown[c]);
    }
}

class SplitTool : public ::testing::Test {
protected:
    TempFolder tmp;
    std::string home = tmp.path() + "/home";
    std::string out = tmp.path() + "/out";
    SplitRecorder host;

    void SetUp() override {
        fs::create_directories(home);
        fs::create_directories(out);
    }
    SplitResult Split(const std::string& source, int parts, const std::string& folder) {
        return SplitIntoParts(host, home, source, folder, parts, SplitOptions{0, 0});
    }
};

}  // namespace

// A title line of 19 bytes and 99 data lines of 99 bytes, 9920 bytes in all, into 4 parts:
// chunk 2480, so parts 1 to 3 take 26 data lines each and part 4 the remaining 21.
TEST_F(SplitTool, SplitsIntoPartsOfWholeLinesEachWithTheTitleLine) {
    const std::string title = "id,name,city,amount";
    ASSERT_EQ(title.size(), 19u);
    std::vector<std::string> data;
    for (int i = 1; i <= 99; ++i) data.push_back(Line(i, 99));
    const std::string source = tmp.Write("in/sales.csv", title + "\n" + Join(data, "\n"));
    ASSERT_EQ(fs::file_size(source), 9920u);

    const SplitResult r = Split(source, 4, out);
    EXPECT_EQ(r.outcome, SplitOutcome::Written);
    EXPECT_EQ(r.partsWritten, 4);
    EXPECT_EQ(r.folder, out + "/sales_split");
    const std::size_t sizes[] = {26, 26, 26, 21};
    std::size_t from = 0;
    for (int k = 1; k <= 4; ++k) {
        const std::vector<std::string> part(data.begin() + from, data.begin() + from + sizes[k - 1]);
        EXPECT_EQ(ReadAll(out + "/sales_split/sales_" + std::to_string(k) + ".csv"), title + "\n" + Join(part, "\n"))
            << "part " << k;
        from += sizes[k - 1];
    }
    EXPECT_FALSE(fs::exists(out + "/sales_split/sales_5.csv"));
    EXPECT_TRUE(host.warnings.empty());
    EXPECT_TRUE(host.infos.empty());

    // Events after every part closed, when the bars show the part just done.
    EXPECT_EQ(host.events, 3);
    EXPECT_EQ(host.statusAtEvents, (std::vector<std::string>{" Split 1 files.", " Split 2 files.", " Split 3 files."}));
    EXPECT_EQ(host.labelAtEvents, (std::vector<std::string>{"saving:sales_1.csv", "saving:sales_2.csv", "saving:sales_3.csv"}));
    EXPECT_EQ(host.labels[Control::prgress_label2], "Files remaining: 0");
    EXPECT_EQ(host.progress[Control::prgress2], (std::pair<int64_t, int64_t>{4, 4}));
    EXPECT_EQ(host.progress[Control::prgress], (std::pair<int64_t, int64_t>{21 * 99, 2480}));
    EXPECT_EQ(host.status, "");
    ExpectProgressHidden(host);
}

struct SizeCase {
    const char* name;
    std::size_t bytes;
    int parts;
    SplitOutcome outcome;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class SplitToolSize : public SplitTool, public ::testing::WithParamInterface<SizeCase> {};

// Refused up to 1000 bytes per part, and for fewer than 2 parts.
TEST_P(SplitToolSize, NeedsMoreThanAThousandBytesPerPart) {
    const SizeCase& c = GetParam();
    std::string content = "title\n";
    while (content.size() < c.bytes) content += Line(static_cast<int>(content.size()), 49) + "\n";
    content.resize(c.bytes - 1);
    content += "\n";
    const std::string source = tmp.Write("data.csv", content);
    const SplitResult r = Split(source, c.parts, out);
    EXPECT_EQ(r.outcome, c.outcome);
    if (c.outcome == SplitOutcome::TooSmall) {
        EXPECT_EQ(host.infos, std::vector<std::string>{"File to small to need splitting"});
        EXPECT_FALSE(fs::exists(out + "/data_split/data_1.csv"));
    } else {
        EXPECT_TRUE(host.infos.empty());
        EXPECT_TRUE(fs::exists(out + "/data_split/data_1.csv"));
    }
    ExpectProgressHidden(host);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitToolSize,
    ::testing::Values(SizeCase{"Bytes2000Parts2", 2000, 2, SplitOutcome::TooSmall},
                      SizeCase{"Bytes2001Parts2", 2001, 2, SplitOutcome::Written},
                      SizeCase{"Bytes5000Parts1", 5000, 1, SplitOutcome::TooSmall},
                      SizeCase{"Bytes5000Parts0", 5000, 0, SplitOutcome::TooSmall},
                      SizeCase{"Bytes5000PartsNegative", 5000, -3, SplitOutcome::TooSmall},
                      SizeCase{"Bytes5000PartsMaxInt", 5000, INT_MAX, SplitOutcome::TooSmall}),
    [](const ::testing::TestParamInfo<SizeCase>& p) { return std::string(p.param.name); });

TEST(SplitToolArithmetic, CountsInSixtyFourBits) {
    // INT_MAX parts times 1000 is far above 2^31; in 32 bits it would wrap and let any file pass.
    EXPECT_TRUE(SplitTooSmall(int64_t{1} << 40, INT_MAX));
    EXPECT_FALSE(SplitTooSmall(int64_t{INT_MAX} * 1000 + 1, INT_MAX));
    EXPECT_TRUE(SplitTooSmall(int64_t{INT_MAX} * 1000, INT_MAX));
    // A 5 GB file in 2 parts: a chunk above 2^31.
    EXPECT_EQ(SplitChunk(int64_t{5000000000}, 2), int64_t{2500000000});
    EXPECT_EQ(SplitChunk(9920, 4), 2480);
}

TEST(SplitToolNames, FoldersAndParts) {
    EXPECT_EQ(SplitOutputFolder("/home/u", "", "/d/sales.2024.csv"), "/home/u/VTL-SPLIT/sales.2024_split");
    EXPECT_EQ(SplitOutputFolder("/home/u", "/out/", "/d/sales.csv"), "/out/sales_split");
    EXPECT_EQ(SplitOutputFolder("/home/u", "C:\\out", "/d/sales.csv"), "C:/out/sales_split");
    EXPECT_EQ(SplitPartName("/d/sales.csv", 12), "sales_12.csv");
    EXPECT_EQ(SplitOutputFolder("/home/u", "/out", "/d/a\\b.csv"), "/out/b_split");
    EXPECT_EQ(SplitOutputFolder("/home/u", "", "C:\\data\\sales.csv"), "/home/u/VTL-SPLIT/sales_split");
    EXPECT_EQ(SplitPartName("/d/a\\b.csv", 1), "b_1.csv");
}

TEST_F(SplitTool, ALineLongerThanTheChunkFillsThePartAlone) {
    const std::string source = tmp.Write("long.csv", "t\n" + std::string(3000, 'a') + "\nb\n");
    const SplitResult r = Split(source, 2, out);
    EXPECT_EQ(r.outcome, SplitOutcome::Written);
    EXPECT_EQ(ReadAll(out + "/long_split/long_1.csv"), "t\n" + std::string(3000, 'a') + "\n");
    EXPECT_EQ(ReadAll(out + "/long_split/long_2.csv"), "t\nb\n");

    // One data line only: part 2 is never opened.
    const std::string single = tmp.Write("single.csv", "t\n" + std::string(3000, 'a'));
    EXPECT_EQ(Split(single, 2, out).partsWritten, 1);
    EXPECT_EQ(ReadAll(out + "/single_split/single_1.csv"), "t\n" + std::string(3000, 'a') + "\n");
    EXPECT_FALSE(fs::exists(out + "/single_split/single_2.csv"));
}

// A file without line feeds would be one line of its whole size; past the longest line taken the
// split ends with a warning instead of holding it all in memory.
TEST_F(SplitTool, ALineLongerThanTheReaderTakesEndsTheSplitWithAWarning) {
    const std::string source = tmp.Write("flat.csv", "a,b\n" + std::string(2000, 'x') + "\nc\n" + std::string(9000, 'y'));
    const SplitResult r = SplitIntoParts(host, home, source, out, 2, SplitOptions{0, 5000});
    EXPECT_EQ(r.outcome, SplitOutcome::WriteFailed);
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0].rfind("Unable to read [* " + QtfEscape(source) + " ] & ", 0), 0u) << host.warnings[0];
    EXPECT_TRUE(host.infos.empty());
    EXPECT_EQ(r.partsWritten, 1);
    EXPECT_EQ(ReadAll(out + "/flat_split/flat_1.csv"), "a,b\n" + std::string(2000, 'x') + "\nc\n");
    ExpectProgressHidden(host);
}

TEST_F(SplitTool, WritesLineFeedsWhateverTheSourceUsed) {
    std::vector<std::string> data;
    for (int i = 0; i < 40; ++i) data.push_back(Line(i, 98));
    for (const char* end : {"\r\n", "\r"}) {
        SCOPED_TRACE(end[1] ? "CR LF" : "CR");
        const std::string source = tmp.Write("crlf.csv", "a,b" + std::string(end) + Join(data, end));
        ASSERT_EQ(Split(source, 2, out).outcome, SplitOutcome::Written);
        const std::string all = ReadAll(out + "/crlf_split/crlf_1.csv") + ReadAll(out + "/crlf_split/crlf_2.csv");
        EXPECT_EQ(all.find('\r'), std::string::npos);
        EXPECT_EQ(all, "a,b\n" + Join({data.begin(), data.begin() + 21}, "\n") + "a,b\n" +
                           Join({data.begin() + 21, data.end()}, "\n"));
    }
}

// Spreadsheets mark UTF-8 with a byte order mark; every part keeps it before the titles.
TEST_F(SplitTool, EveryPartKeepsTheByteOrderMark) {
    const std::string bom = "\xEF\xBB\xBF";
    std::vector<std::string> data;
    for (int i = 0; i < 30; ++i) data.push_back(Line(i, 99));
    const std::string source = tmp.Write("bom.csv", bom + "Name,City\n" + Join(data, "\n"));
    ASSERT_EQ(Split(source, 2, out).partsWritten, 2);
    for (int k = 1; k <= 2; ++k) {
        const std::string part = ReadAll(out + "/bom_split/bom_" + std::to_string(k) + ".csv");
        EXPECT_EQ(part.substr(0, 13), bom + "Name,City\n") << k;
        EXPECT_EQ(part.find(bom, 3), std::string::npos) << k;
    }
}

TEST_F(SplitTool, ASecondSplitReplacesPartsOfTheSameNumbersOnly) {
    std::vector<std::string> data;
    for (int i = 0; i < 60; ++i) data.push_back(Line(i, 99));
    const std::string source = tmp.Write("s.csv", "t\n" + Join(data, "\n"));
    ASSERT_EQ(Split(source, 4, out).partsWritten, 4);
    const std::string oldPart4 = ReadAll(out + "/s_split/s_4.csv");
    ASSERT_EQ(Split(source, 2, out).partsWritten, 2);
    EXPECT_EQ(ReadAll(out + "/s_split/s_1.csv"), "t\n" + Join({data.begin(), data.begin() + 31}, "\n"));
    EXPECT_EQ(ReadAll(out + "/s_split/s_4.csv"), oldPart4);
    EXPECT_TRUE(fs::exists(out + "/s_split/s_3.csv"));
}

TEST_F(SplitTool, AnEmptyFolderMeansTheSplitFolderInHome) {
    std::vector<std::string> data;
    for (int i = 0; i < 30; ++i) data.push_back(Line(i, 99));
    const std::string source = tmp.Write("in/people.csv", "t\n" + Join(data, "\n"));
    const SplitResult r = Split(source, 2, "");
    EXPECT_EQ(r.folder, home + "/VTL-SPLIT/people_split");
    EXPECT_TRUE(fs::exists(home + "/VTL-SPLIT/people_split/people_2.csv"));
    EXPECT_EQ(fs::status(home + "/VTL-SPLIT").permissions() & fs::perms::all, fs::perms(0755));
}

TEST_F(SplitTool, AMissingSourceDoesNothing) {
    EXPECT_EQ(Split(tmp.path() + "/none.csv", 2, out).outcome, SplitOutcome::NoSource);
    EXPECT_EQ(Split(tmp.path(), 2, out).outcome, SplitOutcome::NoSource);
    EXPECT_TRUE(host.infos.empty());
    EXPECT_TRUE(host.warnings.empty());
    EXPECT_TRUE(host.shown.empty());
    EXPECT_FALSE(fs::exists(home + "/VTL-SPLIT"));
}

TEST_F(SplitTool, APartThatCannotBeCreatedIsNamedAndEarlierPartsStay) {
    std::vector<std::string> data;
    for (int i = 0; i < 60; ++i) data.push_back(Line(i, 99));
    const std::string source = tmp.Write("p.csv", "t\n" + Join(data, "\n"));
    fs::create_directories(out + "/p_split/p_2.csv");  // a folder where part 2 goes
    const SplitResult r = Split(source, 3, out);
    EXPECT_EQ(r.outcome, SplitOutcome::PartFailed);
    EXPECT_EQ(r.partsWritten, 1);
    EXPECT_EQ(host.warnings, std::vector<std::string>{"Unable to open [* p`_2`.csv"});
    EXPECT_EQ(ReadAll(out + "/p_split/p_1.csv"), "t\n" + Join({data.begin(), data.begin() + 21}, "\n"));
    ExpectProgressHidden(host);

    // The output folder cannot be made: a file stands in its place, and part 1 fails.
    const std::string blocked = tmp.Write("q.csv", "t\n" + Join(data, "\n"));
    tmp.Write("out/q_split", "a file");
    host.warnings.clear();
    EXPECT_EQ(Split(blocked, 2, out).outcome, SplitOutcome::PartFailed);
    EXPECT_EQ(host.warnings, std::vector<std::string>{"Unable to open [* q`_1`.csv"});
}

// A link named like a part that points back at the source: opening it for writing would empty
// the source before a byte was read.
TEST_F(SplitTool, NeverWritesOverItsOwnSource) {
    std::vector<std::string> data;
    for (int i = 0; i < 30; ++i) data.push_back(Line(i, 99));
    const std::string content = "t\n" + Join(data, "\n");
    const std::string source = tmp.Write("out/self_split/self.csv", content);
    fs::create_symlink(source, out + "/self_split/self_1.csv");
    EXPECT_EQ(Split(source, 2, out).outcome, SplitOutcome::PartFailed);
    EXPECT_EQ(ReadAll(source), content);
}

// The disk fills: the warning names the part being written, nothing claims success, the parts
// before it stay whole, and nothing is left under the failed part's name nor beside it. A
// file-size limit in a child process, set up as the program sets itself up, stands in for the
// full disk; without that setup the limit would end the child instead.
TEST_F(SplitTool, AWriteFailureIsReportedAndEarlierPartsStay) {
    struct Case {
        const char* what;
        std::string content;
        int parts;
        rlim_t limit;
        int64_t partsWritten;
        const char* failedPart;     // as the message escapes it
        std::vector<std::string> left;  // the folder's entries afterwards
    };
    std::vector<std::string> even, uneven;
    for (int i = 0; i < 2000; ++i) even.push_back(Line(i, 99));
    // Part 1 holds 37 short lines; part 2 the rest and a line of 6000 bytes, larger than part 1.
    for (int i = 0; i < 50; ++i) uneven.push_back(Line(i, 100));
    uneven.push_back(std::string(6000, 'z'));
    const Case cases[] = {
        {"part 1 too large", "t\n" + Join(even, "\n"), 2, 50000, 0, "w`_1`.csv", {}},
        {"part 2 too large", "t\n" + Join(uneven, "\n"), 3, 5000, 1, "w`_2`.csv", {"w_1.csv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(out + "/w_split");
        const std::string source = tmp.Write("w.csv", c.content);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PrepareProcess();
            struct rlimit limit {c.limit, c.limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            SplitRecorder childHost;
            const SplitResult r = SplitIntoParts(childHost, home, source, out, c.parts, SplitOptions{0, 0});
            const bool reported = r.outcome == SplitOutcome::WriteFailed && r.partsWritten == c.partsWritten &&
                                  childHost.warnings.size() == 1 &&
                                  childHost.warnings[0].rfind("Unable to write [* ", 0) == 0 &&
                                  childHost.warnings[0].find(c.failedPart) != std::string::npos &&
                                  childHost.warnings[0].find("File too large") != std::string::npos &&
                                  childHost.infos.empty();
            ::_exit(reported ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the child did not survive the limit";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported as such";
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(out + "/w_split")) left.push_back(entry.path().filename());
        EXPECT_EQ(left, c.left);
    }
    EXPECT_EQ(ReadAll(out + "/w_split/w_1.csv"), "t\n" + Join({uneven.begin(), uneven.begin() + 37}, "\n"));
}

// The part folder and the parts are the split's own names: a link planted at one is neither
// followed nor replaced, the part is named as not written, and what the link points to stays.
TEST_F(SplitTool, NeverWritesThroughALinkAtANameItMakes) {
    std::vector<std::string> data;
    for (int i = 0; i < 60; ++i) data.push_back(Line(i, 99));
    const std::string content = "t\n" + Join(data, "\n");
    const std::string refusal = " ] & " + QtfEscape(SymbolicLinkRefusal());
    const std::string outsideFile = tmp.Write("outside/precious.csv", "keep me");
    fs::create_directories(tmp.path() + "/outside/folder");

    // A link at part 2's name: part 1 is written, part 2 is refused.
    const std::string source = tmp.Write("p.csv", content);
    fs::create_directories(out + "/p_split");
    fs::create_symlink(outsideFile, out + "/p_split/p_2.csv");
    SplitResult r = Split(source, 3, out);
    EXPECT_EQ(r.outcome, SplitOutcome::PartFailed);
    EXPECT_EQ(r.partsWritten, 1);
    EXPECT_EQ(host.warnings, std::vector<std::string>{"Unable to open [* p`_2`.csv" + refusal});
    EXPECT_EQ(ReadAll(outsideFile), "keep me");
    EXPECT_TRUE(fs::is_symlink(out + "/p_split/p_2.csv"));
    EXPECT_EQ(ReadAll(out + "/p_split/p_1.csv"), "t\n" + Join({data.begin(), data.begin() + 21}, "\n"));

    // A link where the part folder goes: nothing is written into the folder it points to.
    const std::string other = tmp.Write("q.csv", content);
    fs::create_directory_symlink(tmp.path() + "/outside/folder", out + "/q_split");
    host.warnings.clear();
    r = Split(other, 2, out);
    EXPECT_EQ(r.outcome, SplitOutcome::PartFailed);
    EXPECT_EQ(r.partsWritten, 0);
    EXPECT_EQ(host.warnings, std::vector<std::string>{"Unable to open [* q`_1`.csv" + refusal});
    EXPECT_TRUE(fs::is_empty(tmp.path() + "/outside/folder"));
    EXPECT_TRUE(fs::is_symlink(out + "/q_split"));
    ExpectProgressHidden(host);
}

// A source named with a backslash: the backslash separates folders as a slash does, so the parts
// are named after what follows it, in a folder that exists.
TEST_F(SplitTool, ABackslashInTheSourceNameSeparatesLikeASlash) {
    std::vector<std::string> data;
    for (int i = 0; i < 30; ++i) data.push_back(Line(i, 99));
    const std::string source = tmp.Write("in/a\\b.csv", "t\n" + Join(data, "\n"));
    const SplitResult r = Split(source, 2, out);
    EXPECT_EQ(r.outcome, SplitOutcome::Written);
    EXPECT_EQ(r.folder, out + "/b_split");
    EXPECT_EQ(host.warnings, std::vector<std::string>{});
    EXPECT_EQ(ReadAll(out + "/b_split/b_1.csv"), "t\n" + Join({data.begin(), data.begin() + 16}, "\n"));
    EXPECT_EQ(ReadAll(out + "/b_split/b_2.csv"), "t\n" + Join({data.begin() + 16, data.end()}, "\n"));
    EXPECT_EQ(host.labels[Control::prgress_label], "saving:b_2.csv");
}

// A part is closed as soon as its data bytes reach the chunk, not one line later: a title "t"
// and 49 lines of 50 bytes (2501 bytes) in 2 parts give a chunk of 1250, exactly 25 lines.
TEST_F(SplitTool, APartEndsWhenItsDataBytesReachTheChunkExactly) {
    std::vector<std::string> data;
    for (int i = 0; i < 49; ++i) data.push_back(Line(i, 50));
    const std::string source = tmp.Write("edge.csv", "t\n" + Join(data, "\n"));
    ASSERT_EQ(fs::file_size(source), 2501u);
    ASSERT_EQ(Split(source, 2, out).partsWritten, 2);
    EXPECT_EQ(ReadAll(out + "/edge_split/edge_1.csv"), "t\n" + Join({data.begin(), data.begin() + 25}, "\n"));
    EXPECT_EQ(ReadAll(out + "/edge_split/edge_2.csv"), "t\n" + Join({data.begin() + 25, data.end()}, "\n"));
}

// Lines longer than the part file's buffer go to the disk in one piece, once.
TEST_F(SplitTool, LinesOfMegabytesAreWrittenWholeAndOnce) {
    const std::string huge1(3 * 1024 * 1024 + 7, 'h');
    const std::string huge2(1024 * 1024, 'i');
    const std::string source = tmp.Write("huge.csv", "a,b\nsmall\n" + huge1 + "\n" + huge2 + "\nlast");
    const SplitResult r = Split(source, 3, out);
    EXPECT_EQ(r.outcome, SplitOutcome::Written);
    EXPECT_EQ(r.partsWritten, 2);
    EXPECT_EQ(ReadAll(out + "/huge_split/huge_1.csv"), "a,b\nsmall\n" + huge1 + "\n");
    EXPECT_EQ(ReadAll(out + "/huge_split/huge_2.csv"), "a,b\n" + huge2 + "\nlast\n");
}

// Messy sources: whatever their shape, the parts hold every data line once, each after the
// title line, with line feeds only; nothing of the source is lost.
struct MessyCase {
    const char* name;
    std::string file;     // the source's file name
    std::string content;  // the source's bytes
    int parts;
    SplitOutcome outcome;
    std::string folder;                // under the chosen folder
    std::vector<std::string> written;  // the parts' names and contents, in order
};
void PrintTo(const MessyCase& c, std::ostream* os) { *os << c.name; }

class SplitToolMessy : public SplitTool, public ::testing::WithParamInterface<MessyCase> {};

TEST_P(SplitToolMessy, KeepsEveryLine) {
    const MessyCase& c = GetParam();
    const std::string source = tmp.Write("in/" + c.file, c.content);
    const SplitResult r = Split(source, c.parts, out);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_TRUE(host.warnings.empty());
    const std::string folder = out + "/" + c.folder;
    if (c.outcome == SplitOutcome::Written) {
        EXPECT_EQ(r.folder, folder);
        ASSERT_EQ(r.partsWritten * 2, static_cast<int64_t>(c.written.size()));
    }
    for (std::size_t i = 0; i + 1 < c.written.size(); i += 2)
        EXPECT_EQ(ReadAll(folder + "/" + c.written[i]), c.written[i + 1]) << c.written[i];
    // Nothing beyond the parts expected.
    std::size_t files = 0;
    if (fs::is_directory(folder))
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, c.written.size() / 2);
    // The split made the default root too, though the parts went elsewhere.
    EXPECT_TRUE(fs::is_directory(home + "/VTL-SPLIT"));
}

std::string Rows(int from, int to, const std::string& end) {
    std::string out;
    for (int i = from; i < to; ++i) out += Line(i, 99) + end;
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitToolMessy,
    ::testing::Values(
        MessyCase{"CarriageReturnsOnly", "mac.csv", "a,b\r" + Rows(0, 30, "\r"), 2, SplitOutcome::Written, "mac_split",
                  {"mac_1.csv", "a,b\n" + Rows(0, 16, "\n"), "mac_2.csv", "a,b\n" + Rows(16, 30, "\n")}},
        MessyCase{"NoLineFeedAtTheEnd", "end.csv", "a,b\n" + Rows(0, 29, "\n") + Line(29, 99), 2,
                  SplitOutcome::Written, "end_split",
                  {"end_1.csv", "a,b\n" + Rows(0, 16, "\n"), "end_2.csv", "a,b\n" + Rows(16, 30, "\n")}},
        // A carriage return as the file's last byte ends the last line; one before it is data.
        MessyCase{"CarriageReturnAtTheEnd", "endcr.csv", "a,b\n" + Rows(0, 29, "\n") + Line(29, 99) + "\r", 2,
                  SplitOutcome::Written, "endcr_split",
                  {"endcr_1.csv", "a,b\n" + Rows(0, 16, "\n"), "endcr_2.csv", "a,b\n" + Rows(16, 30, "\n")}},
        MessyCase{"TwoCarriageReturnsAtTheEnd", "endcr2.csv", "a,b\r\n" + Rows(0, 29, "\r\n") + Line(29, 99) + "\r\r",
                  2, SplitOutcome::Written, "endcr2_split",
                  {"endcr2_1.csv", "a,b\n" + Rows(0, 16, "\n"), "endcr2_2.csv",
                   "a,b\n" + Rows(16, 29, "\n") + Line(29, 99) + "\r\n"}},
        MessyCase{"MarkAndCarriageReturns", "bomcr.csv", "\xEF\xBB\xBF" "a,b\r\n" + Rows(0, 30, "\r\n"), 2,
                  SplitOutcome::Written, "bomcr_split",
                  {"bomcr_1.csv", "\xEF\xBB\xBF" "a,b\n" + Rows(0, 16, "\n"), "bomcr_2.csv",
                   "\xEF\xBB\xBF" "a,b\n" + Rows(16, 30, "\n")}},
        MessyCase{"TitleLineOnly", "titles.csv", std::string(2500, 't') + "\n", 2, SplitOutcome::Written,
                  "titles_split", {"titles_1.csv", std::string(2500, 't') + "\n"}},
        MessyCase{"EmptyFile", "empty.csv", "", 2, SplitOutcome::TooSmall, "empty_split", {}},
        MessyCase{"BlanksAndQuotesInTheName", "my 'q' \"file\".csv", "a\n" + Rows(0, 30, "\n"), 2,
                  SplitOutcome::Written, "my 'q' \"file\"_split",
                  {"my 'q' \"file\"_1.csv", "a\n" + Rows(0, 16, "\n"), "my 'q' \"file\"_2.csv",
                   "a\n" + Rows(16, 30, "\n")}},
        MessyCase{"NoExtension", "export", "a\n" + Rows(0, 30, "\n"), 2, SplitOutcome::Written, "export_split",
                  {"export_1.csv", "a\n" + Rows(0, 16, "\n"), "export_2.csv", "a\n" + Rows(16, 30, "\n")}},
        MessyCase{"SeveralDots", "sales.2024.q1.csv", "a\n" + Rows(0, 30, "\n"), 2, SplitOutcome::Written,
                  "sales.2024.q1_split",
                  {"sales.2024.q1_1.csv", "a\n" + Rows(0, 16, "\n"), "sales.2024.q1_2.csv",
                   "a\n" + Rows(16, 30, "\n")}}),
    [](const ::testing::TestParamInfo<MessyCase>& p) { return std::string(p.param.name); });
