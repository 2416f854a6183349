#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "search/BlockSearch.h"

using namespace vantrel;

namespace {

// The first place of `text` in `bytes` with ASCII letters folded, the slow way.
std::size_t SlowFind(const std::string& bytes, const std::string& text, std::size_t from, bool fold) {
    auto same = [&](char t, char b) { return fold ? g_ascii_tolower(b) == t : b == t; };
    for (std::size_t i = from; i + text.size() <= bytes.size(); ++i)
        if (std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i), same)) return i;
    return bytes.size();
}

}  // namespace

// The block search relies on this: an ASCII value can lie in the lower-cased text only where it
// lies in the text with ASCII letters folded, or where one of these two characters stands.
TEST(BlockSearch, OnlyTwoCharactersOutsideAsciiLowerCaseIntoAscii) {
    std::vector<gunichar> found;
    for (gunichar c = 0x80; c <= 0x10FFFF; ++c)
        if (g_unichar_tolower(c) < 0x80) found.push_back(c);
    EXPECT_EQ(found, (std::vector<gunichar>{0x130, 0x212A}));
}

TEST(BlockSearch, FindsTextsInEitherCaseAtEveryOffsetAndLength) {
    std::mt19937 random(7);
    const std::string alphabet = "sSmMiItThH,\n\"\x80\xC4\xB0 ";
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(random() % 150, ' ');
        for (char& c : bytes) c = alphabet[random() % alphabet.size()];
        std::string text(1 + random() % 5, ' ');
        for (char& c : text) c = static_cast<char>(g_ascii_tolower(alphabet[random() % alphabet.size()]));
        const bool fold = random() % 4 != 0;
        const FoldedFinder finder(text, fold);
        const std::size_t from = bytes.empty() ? 0 : random() % bytes.size();
        const char* begin = bytes.data();
        const char* at = finder.Find(begin + from, begin + bytes.size());
        ASSERT_EQ(static_cast<std::size_t>(at - begin), SlowFind(bytes, text, from, fold))
            << "text '" << text << "' in '" << bytes << "' from " << from << (fold ? " folded" : "");
    }
}

TEST(BlockSearch, SkipLinesStopsAtTheLineFeedCountedLast) {
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        // Short blocks with dense line feeds, and blocks of several kilobytes whose counts pass
        // over whole chunks, with line feeds from dense to none and limits within and beyond.
        const bool large = round % 3 == 0;
        std::string bytes(large ? random() % 12000 : random() % 300, 'x');
        const unsigned every = large ? 1 + random() % 400 : 7;
        for (char& c : bytes)
            if (random() % every == 0) c = '\n';
        const std::int64_t most = large ? (round % 2 ? INT64_MAX : random() % 200) : random() % 40;
        std::int64_t counted = -1;
        const char* after = SkipLines(bytes.data(), bytes.data() + bytes.size(), most, counted);
        std::int64_t want = 0;
        std::size_t wantAfter = 0;
        for (std::size_t i = 0; i < bytes.size() && want < most; ++i)
            if (bytes[i] == '\n') {
                ++want;
                wantAfter = i + 1;
            }
        ASSERT_EQ(counted, want) << bytes << " most " << most;
        ASSERT_EQ(static_cast<std::size_t>(after - bytes.data()), wantAfter) << bytes << " most " << most;
    }
}

TEST(BlockSearch, LineEndsAreEveryLineFeedAndTheUnfinishedEnd) {
    std::mt19937 random(13);
    for (int round = 0; round < 3000; ++round) {
        // From lines of one byte (many ends in one round of the vector loop) to lines of hundreds.
        std::string bytes(random() % 700, 'x');
        const unsigned every = 1 + random() % 150;
        for (char& c : bytes)
            if (random() % every == 0) c = '\n';
        const std::uint64_t base = random() % 5000;
        std::vector<std::uint32_t> ends = {99, 98};  // what was there stays in front
        std::vector<std::uint32_t> want = ends;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\n') want.push_back(static_cast<std::uint32_t>(base + i + 1));
        if (!bytes.empty() && bytes.back() != '\n') want.push_back(static_cast<std::uint32_t>(base + bytes.size()));
        AppendLineEnds(bytes.data(), bytes.data() + bytes.size(), base, ends);
        ASSERT_EQ(ends, want) << "every " << every << " in " << bytes.size() << " bytes";
    }
}

TEST(BlockSearch, TheEarliestOfSeveralTextsIsFoundAndKeptWhileTheSearchMovesOn) {
    RowCandidates c;
    c.known = true;
    c.folded = {"smith", "leeds"};
    c.exact = {std::string(1, '\0')};
    CandidateFinder finder;
    finder.Set(c);
    const std::string bytes = std::string("a,LEEDS\nb,x") + '\0' + "y\nc,Smith\nd,leeds\n";
    const char* b = bytes.data();
    const char* e = b + bytes.size();
    finder.NewBlock();
    EXPECT_EQ(finder.Find(b, e) - b, 2);
    EXPECT_EQ(finder.Find(b + 3, e) - b, 11);
    EXPECT_EQ(finder.Find(b + 12, e) - b, 16);
    EXPECT_EQ(finder.Find(b + 17, e) - b, 24);
    EXPECT_EQ(finder.Find(b + 25, e), e);
}
