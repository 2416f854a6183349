// The loops that read many bytes at a time (line feeds counted and listed, texts found, lines
// split into fields, result fields quoted) read no byte after the bytes they are given, and
// their answers come from those bytes alone. Each text is handed over twice: as a heap copy of
// exactly its size, where the sanitizer sees a read past its end, and followed by bytes that
// would change the answer (a line feed, a quote, the rest of the text searched for). The lengths
// cover every place where the 16-, 32- and 64-byte rounds and the 1 KiB chunks end.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../../common/ReferenceSplit.h"
#include "csv/SplitCsv.h"
#include "search/BlockSearch.h"
#include "search/ResultLine.h"

using namespace vantrel;

namespace {

// The bytes of `text`, alone in their memory.
class ExactCopy {
public:
    explicit ExactCopy(std::string_view text) : bytes_(new char[text.size()]), size_(text.size()) {
        if (size_ > 0) std::memcpy(bytes_.get(), text.data(), size_);
    }
    const char* begin() const { return bytes_.get(); }
    const char* end() const { return bytes_.get() + size_; }
    std::string_view view() const { return {bytes_.get(), size_}; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_;
};

// Rows of a CSV export, `length` bytes in all, ending in `tail`.
std::string Text(std::size_t length, std::string_view tail) {
    static const std::string rows = "Jones,\"Leeds, UK\",42\nBrown,York,7\r\nx\n\n";
    std::string text;
    while (text.size() + tail.size() < length) text.push_back(rows[text.size() % rows.size()]);
    text.append(tail.substr(tail.size() > length ? tail.size() - length : 0));
    return text;
}

std::vector<std::size_t> Lengths() {
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 200; ++n) lengths.push_back(n);
    for (std::size_t n = 1000; n <= 1100; ++n) lengths.push_back(n);
    for (std::size_t n : {2047u, 2048u, 2049u, 4095u, 4096u, 4097u, 4160u}) lengths.push_back(n);
    return lengths;
}

// The tails: the text searched for cut short, so that the bytes after it would complete it;
// a quote left open; a line without its line feed.
constexpr std::string_view kTails[] = {"", "smit", "SMIT", "s", "\"open", "last line"};
// What follows each text when it is not alone.
constexpr std::string_view kAfter = "h\"\nsmith,\"\n";

std::size_t FoldedFind(std::string_view text, std::string_view lowered) {
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    const std::size_t at = folded.find(lowered);
    return at == std::string::npos ? text.size() : at;
}

}  // namespace

TEST(ViewBounds, LineFeedsAreCountedAndListedWithinTheBytes) {
    for (const std::size_t length : Lengths())
        for (const std::string_view tail : kTails) {
            const std::string text = Text(length, tail);
            const std::string followed = text + std::string(kAfter);
            std::vector<std::uint32_t> ends;
            for (std::size_t i = 0; i < text.size(); ++i)
                if (text[i] == '\n') ends.push_back(static_cast<std::uint32_t>(i + 1));
            const auto lineFeeds = static_cast<std::int64_t>(ends.size());
            if (!text.empty() && text.back() != '\n') ends.push_back(static_cast<std::uint32_t>(text.size()));

            const ExactCopy exact(text);
            for (const char* begin : {exact.begin(), static_cast<const char*>(followed.data())}) {
                const char* end = begin + text.size();
                const bool alone = begin == exact.begin();
                std::int64_t counted = -1;
                const char* after = SkipLines(begin, end, INT64_MAX, counted);
                EXPECT_EQ(counted, lineFeeds) << length << " bytes, alone " << alone;
                const std::size_t lastLf = text.rfind('\n');
                EXPECT_EQ(after - begin, lastLf == std::string::npos ? 0 : static_cast<std::ptrdiff_t>(lastLf + 1))
                    << length << " bytes, alone " << alone;
                std::vector<std::uint32_t> listed;
                AppendLineEnds(begin, end, 0, listed);
                EXPECT_EQ(listed, ends) << length << " bytes, alone " << alone;
            }
        }
}

TEST(ViewBounds, TextsAreFoundWithinTheBytes) {
    const std::vector<FoldedFinder> one = {FoldedFinder("smith", true)};
    const std::vector<FoldedFinder> several[] = {
        {FoldedFinder("smith", true), FoldedFinder("\"\n", false)},
        {FoldedFinder("zz", true), FoldedFinder("q", false), FoldedFinder("smith", true)},
        {FoldedFinder("zz", true), FoldedFinder("qq", false), FoldedFinder("ww", true), FoldedFinder("smith", true)},
    };
    for (const std::size_t length : Lengths())
        for (const std::string_view tail : kTails) {
            const std::string text = Text(length, tail);
            const std::string followed = text + std::string(kAfter);
            const ExactCopy exact(text);
            const std::size_t smith = FoldedFind(text, "smith");
            const std::size_t quoteLf = std::min(smith, std::min(text.find("\"\n"), text.size()));
            for (const char* begin : {exact.begin(), static_cast<const char*>(followed.data())}) {
                const char* end = begin + text.size();
                const bool alone = begin == exact.begin();
                EXPECT_EQ(static_cast<std::size_t>(one[0].Find(begin, end) - begin), smith)
                    << length << " bytes ending '" << tail << "', alone " << alone;
                for (const auto& texts : several) {
                    std::size_t which = 99;
                    const char* at = FoldedFinder::FindFirstOf(texts, begin, end, which);
                    const std::size_t want = texts.size() == 2 ? quoteLf : smith;
                    EXPECT_EQ(static_cast<std::size_t>(at - begin), want)
                        << texts.size() << " texts, " << length << " bytes ending '" << tail << "', alone " << alone;
                }
            }
        }
}

TEST(ViewBounds, LinesAreSplitAndQuotedWithinTheBytes) {
    for (const std::size_t length : Lengths()) {
        if (length > 1100) continue;  // a line of a few hundred bytes takes every path already
        for (const std::string_view tail : kTails) {
            // Taken as one line: its line feeds end fields, as they do in a line the splitter is given.
            const std::string line = Text(length, tail);
            const std::string followed = line + std::string(kAfter);
            const ExactCopy exact(line);
            const std::vector<std::string> fields = vantrel::testing::ReferenceSplit(line, ',');
            std::string quoted;
            for (const std::string& f : fields) {
                quoted.push_back(',');
                AppendQuotedField(quoted, f);
            }
            for (const std::string_view view : {exact.view(), std::string_view(followed.data(), line.size())}) {
                const bool alone = view.data() == exact.begin();
                EXPECT_EQ(SplitCsv(view, ','), fields) << length << " bytes ending '" << tail << "', alone " << alone;
                EXPECT_EQ(CountCsvFields(view, ','), fields.size()) << length << " bytes, alone " << alone;
                std::string out;
                AppendResultFields(out, view, ',');
                EXPECT_EQ(out, quoted) << length << " bytes ending '" << tail << "', alone " << alone;
            }
        }
    }
}
