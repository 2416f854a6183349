// The line reader against the line rules read literally: a UTF-8 byte order mark at the start
// skipped; lines ending at line feeds (one carriage return before one dropped), or at carriage
// returns (a line feed right after one part of the end) when the look-ahead holds no line feed and
// a carriage return outside double quotes; a last line without its end; a line
// longer than the limit failing the reader after the lines before it. Small blocks make every
// line straddle blocks and grow them.
//
// Input: one byte choosing the block size and the line limit, then the file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/LineReader.h"
#include "FuzzScratch.h"

using namespace vantrel;
using namespace vantrel::fuzzing;

namespace {

constexpr std::size_t kBlocks[] = {16, 17, 31, 64, 4096, LineReader::kDefaultBlockSize};
constexpr std::size_t kLimits[] = {SIZE_MAX, 0, 1, 5, 16, 100};

// The look-ahead that chooses the line end: 64 KiB, or two bytes past the line limit when that is
// less (a line feed further on could only end a line too long anyway).
std::vector<std::string_view> LiteralLines(std::string_view file, std::size_t limit, bool& crEnds) {
    if (file.substr(0, 3) == "\xEF\xBB\xBF") file.remove_prefix(3);
    const std::string_view window = file.substr(0, limit < 65534 ? limit + 2 : 65536);
    bool quoted = false;
    bool bareCr = false;
    for (char c : window) {
        if (c == '"') quoted = !quoted;
        else if (c == '\r' && !quoted) bareCr = true;
    }
    crEnds = window.find('\n') == std::string_view::npos && bareCr;
    const char end = crEnds ? '\r' : '\n';
    std::vector<std::string_view> lines;
    while (!file.empty()) {
        const std::size_t at = file.find(end);
        if (at == std::string_view::npos) {
            lines.push_back(file);
            break;
        }
        std::string_view line = file.substr(0, at);
        if (!crEnds && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        file.remove_prefix(at + 1);
        if (crEnds && !file.empty() && file.front() == '\n') file.remove_prefix(1);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 60000) return 0;
    static const std::string path = (ScratchFolder() / "file.csv").string();
    const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        Check(fd >= 0 && ::write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size()),
              "cannot write the temporary file");
        ::close(fd);
    }
    const std::size_t block = kBlocks[data[0] % 6];
    const std::size_t limit = kLimits[(data[0] / 6) % 6];

    bool crEnds = false;
    const std::vector<std::string_view> expected = LiteralLines(file, limit, crEnds);
    std::size_t tooLong = expected.size();  // the first line over the limit
    for (std::size_t k = 0; k < expected.size() && tooLong == expected.size(); ++k)
        if (expected[k].size() > limit) tooLong = k;

    LineReader reader(block);
    reader.SetMaxLineLength(limit);
    // What the lines took, handed out for a digest of exactly the bytes read.
    std::string consumed;
    reader.SetConsumedHook([&](std::string_view bytes) { consumed.append(bytes); });
    std::uint64_t lastBlock = 0;
    reader.SetBlockHook([&](std::uint64_t bytesRead) {
        Check(bytesRead > lastBlock && bytesRead <= file.size(), "the block hook went backwards or past the end");
        lastBlock = bytesRead;
    });
    Check(reader.Open(path), "cannot open the temporary file");
    Check(reader.FileSize() == static_cast<std::int64_t>(file.size()), "wrong file size");
    std::string_view line;
    std::size_t n = 0;
    while (reader.ReadLine(line)) {
        Check(n < tooLong, "a line was handed out past one over the limit, or one too many");
        Check(line == expected[n], "a line differs from the literal rules");
        Check(reader.Position() <= file.size() && reader.BytesRead() >= reader.Position(), "position out of bounds");
        Check(consumed.size() <= reader.Position() && file.substr(0, consumed.size()) == consumed,
              "the consumed bytes are not the start of the file");
        ++n;
    }
    if (tooLong < expected.size()) {
        Check(reader.Failed() && reader.ErrorNumber() == EFBIG, "a line over the limit did not fail the reader");
        Check(n == tooLong, "the lines before the one over the limit were not all handed out");
    } else {
        Check(!reader.Failed(), "the reader failed on a file within the limit");
        Check(n == expected.size(), "the reader gave fewer lines");
        Check(reader.Position() == file.size(), "the position at the end is not the file size");
        Check(consumed == file, "a file read to its end was not consumed whole");
    }

    std::string first, error;
    const bool ok = ReadFirstLine(path, first, error, limit);
    Check(ok == (expected.empty() || expected[0].size() <= limit), "ReadFirstLine fails wrongly");
    Check(first == (ok && !expected.empty() ? expected[0] : std::string_view()), "ReadFirstLine gives another line");
    return 0;
}
