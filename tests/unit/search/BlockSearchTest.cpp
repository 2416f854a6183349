#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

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

// Bytes and texts that give the search trouble: letters in both cases, separators, quotes, line
// feeds and bytes outside ASCII (texts are lower-cased as the matcher gives them).
const std::string kAlphabet = "sSmMiItThH,\n\"\x80\xC4\xB0 ";

std::string RandomBytes(std::mt19937& random, std::size_t most) {
    std::string bytes(random() % most, ' ');
    for (char& c : bytes) c = kAlphabet[random() % kAlphabet.size()];
    return bytes;
}

std::string RandomText(std::mt19937& random, std::size_t longest) {
    std::string text(1 + random() % longest, ' ');
    for (char& c : text) c = static_cast<char>(g_ascii_tolower(kAlphabet[random() % kAlphabet.size()]));
    return text;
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

// And this, for the Metaphone codes that hold "0": no character outside ASCII lower-cases or
// upper-cases into T or H, so a field of such a code holds "th" in either case.
TEST(BlockSearch, OnlyTwoCharactersOutsideAsciiUpperCaseIntoAscii) {
    std::vector<gunichar> found;
    for (gunichar c = 0x80; c <= 0x10FFFF; ++c)
        if (g_unichar_toupper(c) < 0x80) found.push_back(c);
    EXPECT_EQ(found, (std::vector<gunichar>{0x131, 0x17F}));  // dotless i, long s
}

TEST(BlockSearch, FindsTextsInEitherCaseAtEveryOffsetAndLength) {
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        const std::string bytes = RandomBytes(random, 150);
        const std::string text = RandomText(random, 5);
        const bool fold = random() % 4 != 0;
        const FoldedFinder finder(text, fold);
        const std::size_t from = bytes.empty() ? 0 : random() % bytes.size();
        // Bytes in memory of their own size: a read past them is a fault the sanitizer sees.
        const std::vector<char> own(bytes.begin(), bytes.end());
        const char* begin = own.data();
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
        const std::vector<char> own(bytes.begin(), bytes.end());
        const char* after = SkipLines(own.data(), own.data() + own.size(), most, counted);
        std::int64_t want = 0;
        std::size_t wantAfter = 0;
        for (std::size_t i = 0; i < bytes.size() && want < most; ++i)
            if (bytes[i] == '\n') {
                ++want;
                wantAfter = i + 1;
            }
        ASSERT_EQ(counted, want) << bytes << " most " << most;
        ASSERT_EQ(static_cast<std::size_t>(after - own.data()), wantAfter) << bytes << " most " << most;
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
        const std::vector<char> own(bytes.begin(), bytes.end());
        AppendLineEnds(own.data(), own.data() + own.size(), base, ends);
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

// Several texts searched in one pass: the earliest place of any, and there the first text listed
// that starts there; near the end of the bytes too, where the vector rounds stop.
TEST(BlockSearch, SeveralTextsGiveTheEarliestPlaceAndTheFirstTextListedThere) {
    std::mt19937 random(17);
    for (int round = 0; round < 4000; ++round) {
        const std::string bytes = RandomBytes(random, 220);
        std::vector<FoldedFinder> texts;
        std::vector<std::pair<std::string, bool>> shown;
        const std::size_t count = 2 + random() % 3;
        for (std::size_t k = 0; k < count; ++k) {
            const std::string text = RandomText(random, 6);
            const bool fold = random() % 3 != 0;
            texts.emplace_back(text, fold);
            shown.emplace_back(text, fold);
        }
        const std::size_t from = bytes.empty() ? 0 : random() % bytes.size();
        std::size_t want = bytes.size();
        std::size_t wantWhich = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t at = SlowFind(bytes, shown[k].first, from, shown[k].second);
            if (at < want) {
                want = at;
                wantWhich = k;
            }
        }
        std::size_t which = 99;
        const std::vector<char> own(bytes.begin(), bytes.end());
        const char* begin = own.data();
        const char* at = FoldedFinder::FindFirstOf(texts, begin + from, begin + bytes.size(), which);
        std::string described;
        for (const auto& [text, fold] : shown) described += " '" + text + "'" + (fold ? "" : " exact");
        ASSERT_EQ(static_cast<std::size_t>(at - begin), want) << described << " in '" << bytes << "' from " << from;
        if (want < bytes.size()) {
            ASSERT_EQ(which, wantWhich) << described << " in '" << bytes << "'";
        }
    }
}

// A place proves its line a hit only when the text found there proves it: with more texts than
// one pass takes, a later place of a proving text must not lend its proof to an earlier place of
// a text that proves nothing.
TEST(BlockSearch, OnlyTheTextFoundAtThePlaceDecidesWhetherItProvesTheLine) {
    RowCandidates c;
    c.known = true;
    c.folded = {"smith", "leeds", "jones", "knight", "kay"};
    c.exact = {"\xC4\xB0", "\xE2\x84\xAA"};
    const std::string bytes = "a,\xC4\xB0zmir\nb,SMITH\nc,\xE2\x84\xAA" "ay\nd,Kay\ne,LeEdS\nf,x\n";
    const char* b = bytes.data();
    const char* e = b + bytes.size();
    struct Case {
        std::size_t from;
        std::size_t place;
        bool proves;
    };
    const Case cases[] = {{0, 2, false}, {9, 11, true}, {17, 19, false}, {25, 27, true}, {31, 33, true}};
    for (bool foldedProves : {true, false}) {
        c.foldedProves = foldedProves;
        CandidateFinder finder;
        finder.Set(c);
        finder.NewBlock();
        for (const Case& k : cases) {
            EXPECT_EQ(finder.Find(b + k.from, e) - b, static_cast<std::ptrdiff_t>(k.place)) << "from " << k.from;
            EXPECT_EQ(finder.FoundProves(), foldedProves && k.proves) << "from " << k.from;
        }
        EXPECT_EQ(finder.Find(b + 39, e), e);
        EXPECT_FALSE(finder.FoundProves());
    }
}

// Line ends are gathered a few kilobytes at a time: blocks of several parts, from nothing but
// line feeds to none, with the parts' edges between a line feed and the byte after it.
TEST(BlockSearch, LineEndsOfBlocksLongerThanOnePart) {
    for (const std::size_t size : {4095u, 4096u, 4097u, 8191u, 8192u, 8193u, 12345u}) {
        for (const std::size_t every : {1u, 2u, 3u, 63u, 64u, 65u, 4096u, 100000u}) {
            std::string bytes(size, 'x');
            for (std::size_t i = every - 1; i < size; i += every) bytes[i] = '\n';
            const std::uint64_t base = 777;
            std::vector<std::uint32_t> want;
            for (std::size_t i = 0; i < size; ++i)
                if (bytes[i] == '\n') want.push_back(static_cast<std::uint32_t>(base + i + 1));
            if (bytes.back() != '\n') want.push_back(static_cast<std::uint32_t>(base + size));
            std::vector<std::uint32_t> ends;
            AppendLineEnds(bytes.data(), bytes.data() + size, base, ends);
            ASSERT_EQ(ends, want) << "a line feed every " << every << " in " << size << " bytes";
        }
    }
}
