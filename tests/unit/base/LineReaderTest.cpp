#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/LineReader.h"

#include "../../common/CaseName.h"

using namespace vantrel;

namespace {

class TempFile {
public:
    explicit TempFile(const std::string& content) {
        char tmpl[] = "/tmp/linereader-XXXXXX";
        const int fd = ::mkstemp(tmpl);
        EXPECT_GE(fd, 0);
        path_ = tmpl;
        std::size_t done = 0;
        while (done < content.size()) {
            const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::vector<std::string> ReadAll(const std::string& path, std::size_t block) {
    LineReader reader(block);
    EXPECT_TRUE(reader.Open(path)) << reader.Error();
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.ReadLine(line)) lines.emplace_back(line);
    EXPECT_FALSE(reader.Failed()) << reader.Error();
    return lines;
}

std::string Repeated(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

struct LinesCase {
    std::string name;
    std::string content;
    std::vector<std::string> lines;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << vantrel::testing::CaseIdentifier(c.name, 80); }

class LineReaderCases : public ::testing::TestWithParam<LinesCase> {};

// Every case is read with a tiny block (lines cross block borders, the buffer grows) and with the
// default one.
TEST_P(LineReaderCases, SplitsAtLineFeeds) {
    const LinesCase& c = GetParam();
    TempFile f(c.content);
    for (std::size_t block : {std::size_t{16}, std::size_t{17}, LineReader::kDefaultBlockSize})
        EXPECT_EQ(ReadAll(f.path(), block), c.lines) << c.name << " block " << block;
}

INSTANTIATE_TEST_SUITE_P(
    Files, LineReaderCases,
    ::testing::Values(
        LinesCase{"empty", "", {}},
        LinesCase{"one line feed", "\n", {""}},
        LinesCase{"plain", "a,b\nc,d\n", {"a,b", "c,d"}},
        LinesCase{"no final line feed", "a\nb", {"a", "b"}},
        LinesCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
        LinesCase{"only one cr removed", "a\r\r\nb\n", {"a\r", "b"}},
        LinesCase{"lone cr kept", "a\rb\n", {"a\rb"}},
        LinesCase{"cr at end without lf kept", "a\nb\r", {"a", "b\r"}},
        LinesCase{"empty lines", "\n\n\r\nx\n", {"", "", "", "x"}},
        LinesCase{"zero bytes kept", std::string("a\0b\n\0\n", 6), {std::string("a\0b", 3), std::string("\0", 1)}},
        LinesCase{"long line", std::string(100000, 'x') + "\nshort\n" + std::string(70000, 'y'),
                  {std::string(100000, 'x'), "short", std::string(70000, 'y')}},
        LinesCase{"byte order mark", "\xEF\xBB\xBFName\nx\n", {"Name", "x"}},
        LinesCase{"byte order mark only", "\xEF\xBB\xBF", {}},
        LinesCase{"byte order mark later kept", "a\n\xEF\xBB\xBF\n", {"a", "\xEF\xBB\xBF"}},
        LinesCase{"part of a mark kept", "\xEF\xBB", {"\xEF\xBB"}},
        LinesCase{"carriage returns only", "a,b\rc,d\r\re\r", {"a,b", "c,d", "", "e"}},
        LinesCase{"carriage returns, last line open", "\xEF\xBB\xBF" "a\rb", {"a", "b"}},
        LinesCase{"a line feed early keeps line feeds", "a\rb\r\nc\n\r", {"a\rb", "c", "\r"}},
        LinesCase{"a line feed after 64 KiB of carriage returns", std::string(70000, '\r') + "\n",
                  std::vector<std::string>(70000, "")},
        // A carriage return inside quotes is part of a title, however long the title line.
        LinesCase{"a quoted carriage return in a title line past 64 KiB",
                  "\"Na\rme\"," + std::string(70000, 'x') + "\nSmith,x\n",
                  {"\"Na\rme\"," + std::string(70000, 'x'), "Smith,x"}},
        LinesCase{"a quoted carriage return, then a bare one", "\"a\rb\",c\rd,e\r", {"\"a", "b\",c", "d,e"}},
        LinesCase{"carriage returns, doubled quotes in a field", "\"x\"\"y\",z\rw\r", {"\"x\"\"y\",z", "w"}},
        LinesCase{"crlf across blocks", std::string(15, 'a') + "\r\n" + std::string(14, 'b') + "\r\n",
                  {std::string(15, 'a'), std::string(14, 'b')}}),
    [](const ::testing::TestParamInfo<LinesCase>& p) { return vantrel::testing::CaseIdentifier(p.param.name, 80); });

// Whatever the line ends, the consumed hook sees every byte of a file read to its end, in order.
TEST_P(LineReaderCases, ConsumedHookSeesEveryByte) {
    const LinesCase& c = GetParam();
    TempFile f(c.content);
    for (std::size_t block : {std::size_t{16}, std::size_t{17}, LineReader::kDefaultBlockSize}) {
        LineReader reader(block);
        std::string seen;
        reader.SetConsumedHook([&](std::string_view bytes) { seen.append(bytes); });
        ASSERT_TRUE(reader.Open(f.path()));
        std::string_view line;
        while (reader.ReadLine(line)) EXPECT_EQ(seen.size(), reader.Position()) << c.name << " block " << block;
        EXPECT_EQ(seen, c.content) << c.name << " block " << block;
    }
}

TEST(LineReader, TracksPositionAndSize) {
    TempFile f("ab\r\ncd\nlast");
    LineReader reader(16);
    ASSERT_TRUE(reader.Open(f.path()));
    EXPECT_EQ(reader.FileSize(), 11);
    std::string_view line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(reader.Position(), 4u);
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(reader.Position(), 7u);
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "last");
    EXPECT_EQ(reader.Position(), 11u);
    EXPECT_EQ(reader.BytesRead(), 11u);
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_FALSE(reader.Failed());
}

TEST(LineReader, CountsAByteOrderMarkInThePosition) {
    TempFile f("\xEF\xBB\xBF" "ab\ncd");
    LineReader reader(16);
    ASSERT_TRUE(reader.Open(f.path()));
    std::string_view line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "ab");
    EXPECT_EQ(reader.Position(), 6u);
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(reader.Position(), 8u);
}

TEST(LineReader, ReportsOpenErrors) {
    LineReader reader;
    EXPECT_FALSE(reader.Open("/nonexistent-folder/x.csv"));
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.ErrorNumber(), ENOENT);
    EXPECT_FALSE(reader.Error().empty());
    std::string_view line;
    EXPECT_FALSE(reader.ReadLine(line));

    EXPECT_FALSE(reader.Open("/tmp"));
    EXPECT_EQ(reader.ErrorNumber(), EISDIR);
}

// A FIFO or a device where a file was would block the reader or feed it bytes without end.
TEST(LineReader, RefusesFilesThatAreNotRegular) {
    char folder[] = "/tmp/linereader-fifo-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/x.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Held open for writing, so that even a blocking open of the FIFO returns.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    LineReader reader;
    std::string_view line;
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(reader.Open(path));
        EXPECT_EQ(reader.ErrorNumber(), EINVAL);
        EXPECT_FALSE(reader.ReadLine(line));
    }
    ::close(writer);
    ::unlink(fifo.c_str());
    ::rmdir(folder);
}

// With a limit, a line longer than it fails the reader instead of growing the block: a file of
// zero bytes without a line feed reads no further than about twice the limit.
TEST(LineReader, LineLongerThanTheLimitFails) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;  // read before the end or the failure
        bool fails;
    };
    const Case cases[] = {
        {"0123456789\n0123456789\r\nlast567890", {"0123456789", "0123456789", "last567890"}, false},
        {"ok\n0123456789A\nnever\n", {"ok"}, true},
        {"ok\n0123456789A", {"ok"}, true},
        {"ok\n" + std::string(1 << 20, '\0'), {"ok"}, true},
        // The look-ahead for carriage-return line ends reads no further than the limit allows.
        {"ab\r" + std::string(200, 'x') + "\r", {"ab"}, true},
        {Repeated("abc\r", 5000), std::vector<std::string>(5000, "abc"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 30));
        TempFile f(c.text);
        LineReader reader(16);
        reader.SetMaxLineLength(10);
        ASSERT_TRUE(reader.Open(f.path()));
        std::vector<std::string> lines;
        std::string_view line;
        while (reader.ReadLine(line)) lines.emplace_back(line);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(reader.Failed(), c.fails);
        if (c.fails) {
            EXPECT_EQ(reader.ErrorNumber(), EFBIG);
            EXPECT_EQ(reader.Error(), "a line is longer than 10 bytes");
            EXPECT_LE(reader.BytesRead(), 64u);
        }
    }
}

TEST(LineReader, ReopeningStartsAfresh) {
    TempFile a("first\nsecond\n");
    TempFile b("other\n");
    LineReader reader(16);
    ASSERT_TRUE(reader.Open(a.path()));
    std::string_view line;
    ASSERT_TRUE(reader.ReadLine(line));
    ASSERT_TRUE(reader.Open(b.path()));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "other");
    EXPECT_FALSE(reader.ReadLine(line));
    // A failed open after a good one leaves nothing readable and a fresh error.
    EXPECT_FALSE(reader.Open("/nonexistent-folder/y.csv"));
    EXPECT_FALSE(reader.ReadLine(line));
}

// Only a last line without its line end ran to the end of the file; a carriage return kept in a
// line before a line feed, or ending the file after lines ended by carriage returns, is no sign.
TEST(LineReader, TellsWhichLineRanToTheEndOfTheFile) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<bool> unended;  // per line read
    };
    const Case cases[] = {
        {"every line ended", "a\nb\r\n", {false, false}},
        {"last line open", "a\nb", {false, true}},
        {"carriage return before a line feed, then one at the end", "a\r\r\nb\r", {false, true}},
        {"carriage return line ends", "a\rb\r", {false, false}},
        {"carriage return line ends, last line open", "a\rb", {false, true}},
        {"one long open line", std::string(40, 'x'), {true}},
    };
    for (const Case& c : cases) {
        TempFile f(c.content);
        for (std::size_t block : {std::size_t{16}, LineReader::kDefaultBlockSize}) {
            SCOPED_TRACE(std::string(c.name) + " block " + std::to_string(block));
            LineReader reader(block);
            ASSERT_TRUE(reader.Open(f.path()));
            std::vector<bool> unended;
            std::string_view line;
            while (reader.ReadLine(line)) unended.push_back(reader.LineRanToEndOfFile());
            EXPECT_EQ(unended, c.unended);
            EXPECT_FALSE(reader.LineRanToEndOfFile()) << "after the end";
        }
    }
}

TEST(ReadFirstLine, GivesTheTitleLineOrAnError) {
    TempFile titled("Name,City\r\n1,2\n");
    TempFile empty("");
    std::string line, error;
    EXPECT_TRUE(ReadFirstLine(titled.path(), line, error));
    EXPECT_EQ(line, "Name,City");
    line = "stale";
    EXPECT_TRUE(ReadFirstLine(empty.path(), line, error));
    EXPECT_EQ(line, "");
    EXPECT_FALSE(ReadFirstLine("/nonexistent-folder/z.csv", line, error));
    EXPECT_FALSE(error.empty());
    // A file of zero bytes without a line feed is no title line, however large.
    TempFile zeros(std::string(1 << 20, '\0'));
    EXPECT_FALSE(ReadFirstLine(zeros.path(), line, error, 100));
    EXPECT_EQ(error, "a line is longer than 100 bytes");
    EXPECT_EQ(line, "");
    EXPECT_TRUE(ReadFirstLine(titled.path(), line, error, 9));
    EXPECT_EQ(line, "Name,City");
}

}  // namespace

// Abandoned from the block hook inside a long line: that line is never handed out, the reader
// ends as at the end of the file without failing, and the next Open starts afresh.
TEST(LineReader, AbandonedInsideALineEndsWithoutIt) {
    TempFile f("first\n" + std::string(100000, ',') + "\nlast\n");
    LineReader reader(16);
    int blocks = 0;
    reader.SetBlockHook([&](std::uint64_t read) {
        if (++blocks == 8) {
            EXPECT_LT(read, 100000u);
            reader.Abandon();
        }
    });
    ASSERT_TRUE(reader.Open(f.path()));
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.ReadLine(line)) lines.emplace_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "first");
    EXPECT_TRUE(reader.Abandoned());
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.Position(), 6u);
    EXPECT_FALSE(reader.ReadLine(line));

    reader.SetBlockHook(nullptr);
    ASSERT_TRUE(reader.Open(f.path()));
    EXPECT_FALSE(reader.Abandoned());
    lines.clear();
    while (reader.ReadLine(line)) lines.emplace_back(line);
    EXPECT_EQ(lines.size(), 3u);
}
