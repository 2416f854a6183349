/*
 * Tests the binary window-state file and its store and load on disk. Hex, Le32 and Envelope build
 * bytes by hand, and Goldens pairs five such files with the WindowState each must encode to and
 * decode from. The decoder is then given every strict prefix, an extra byte, changed magic, length
 * and type bytes, keys outside their lists, huge claimed lengths, an oversized file and thousands
 * of random damaged copies, and must reject each or return a state that round-trips. The fixture
 * tests check the stored bytes and mode, the kept previous file, a link at the temporary name and
 * the three load outcomes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>

#include "../../common/TempFolder.h"
#include "shell/WindowState.h"

using namespace vantrel;

namespace {

// "64 61 74 61 ..." to bytes; blanks are ignored.
std::string Hex(std::string_view hex) {
    // Two hex digits make one byte: `hi` holds the first nibble until the second arrives, so "6 4"
    // gives 0x64 and a lone trailing digit is dropped.
    std::string out;
    int hi = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else continue;
        // hi below zero means no nibble is waiting.
        if (hi < 0) hi = v;
        else {
            out.push_back(static_cast<char>(hi * 16 + v));
            hi = -1;
        }
    }
    return out;
}

// Least significant byte first: 0x44 gives the bytes 44 00 00 00.
std::string Le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
}

// Inverse of Le32; the unsigned char cast keeps bytes above 0x7f from sign-extending. Needs at + 4
// <= s.size().
uint32_t ReadLe32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

// The envelope around a hand-built payload: "data", payload, "end\0", length.
std::string Envelope(const std::string& payload) {
    // The length counts both magics and the payload but not its own four bytes: for the empty
    // golden 4 + 60 + 4 = 68, the 44000000 it ends with.
    std::string body = Hex("64617461") + payload + Hex("656e6400");
    return body + Le32(static_cast<uint32_t>(body.size()));
}

// The placement record of a window at (0,0)-(0,0), not minimized or maximized.
const std::string kZeroPlacement = Hex("01") + std::string(32, '\0') + Hex("00");

// Golden files, each with the state it holds.
struct Golden {
    const char* name;
    WindowState state;
    std::string bytes;
};

// The byte layouts here are relied on by the offset walk in RejectsAChangedMagicLengthOrTypeByte,
// so every golden must keep the same field order.
std::vector<Golden> Goldens() {
    std::vector<Golden> g;

    // An empty state: every field at its starting value.
    {
        WindowState s;
        // Blanks only group the fields; Hex skips them.
        std::string bytes = Hex(
            "64617461"              // "data"
            "01"                    // payload version 0, packed
            "01"                    // placement version, packed
            "00000000 00000000 00000000 00000000"   // normal rect
            "00000000 00000000 00000000 00000000"   // current rect
            "00"                    // flags
            "00"                    // lastfolder: length 0
            "09 00"                 // search folder: wide text, 0 units
            "01000000"              // reminders 1
            "02 00000000"           // search type: int value 0
            "0000000000000000"      // indexed records 0
            "02 00000000"           // lookup type: int value 0
            "656e6400"              // "end\0"
            "44000000");            // 68 bytes before the length
        // The bytes are listed in full here; the later goldens use Envelope for the same framing.
        g.push_back({"empty", s, bytes});
    }

    // A 200-character path in both folder fields.
    {
        WindowState s;
        // 200 bytes is past the one-byte form for lastfolder, so it takes ff and a four-byte
        // length c8000000, while 200 wide units still fit the one-byte count c8.
        std::string path = "/" + std::string(199, 'p');
        s.lastfolder = path;
        s.basepath = path;
        std::string units;
        // Each ASCII byte becomes one two-byte little-endian unit with a zero high byte.
        for (char c : path) {
            units.push_back(c);
            units.push_back('\0');
        }
        // After the placement come lastfolder, then the tag 09 with basepath's units, then
        // reminders, search type, indexed records and lookup type.
        std::string payload = Hex("01") + kZeroPlacement + Hex("ff c8000000") + path + Hex("09 c8") + units +
                              Hex("01000000 02 00000000 0000000000000000 02 00000000");
        g.push_back({"200-character path", s, Envelope(payload)});
    }

    // Non-ASCII text, a placement, indexed records above 2^31, other keys.
    {
        WindowState s;
        // Signed little-endian: -8 is f8ffffff, 1000 is e8030000, 700 is bc020000; the current
        // rect's 1280 and 1024 give 00050000 and 00040000.
        s.placement.normal = {-8, 20, 1000, 700};
        s.placement.current = {0, 0, 1280, 1024};
        // Maximized gives the flags byte 40; the minimized window below gives 80.
        s.placement.maximized = true;
        s.lastfolder = "/d\xc3\xa4t\xc3\xa4";                      // "/dätä", 7 bytes
        // In units: '/' is 2f00, the euro sign one unit ac20, the emoji the surrogate pair 3dd8
        // 00de, four in all.
        s.basepath = "/\xe2\x82\xac\xf0\x9f\x98\x80";              // "/€😀": 4 units
        s.reminders = 0;
        s.searchtype = 1;
        // Stored as eight little-endian bytes, 0500008000000000, so a count above 2^31 survives.
        s.indexedrecords = 2147483648LL + 5;                         // 0x80000005
        s.lookuptype = 6;
        std::string payload = Hex(
            "01"
            "01 f8ffffff 14000000 e8030000 bc020000"
            "00000000 00000000 00050000 00040000"
            "40"
            "07 2f64c3a474c3a4"
            "09 04 2f00 ac20 3dd8 00de"
            "00000000"
            "02 01000000"
            "0500008000000000"
            "02 06000000");
        g.push_back({"non-ASCII, placement, 64-bit count", s, Envelope(payload)});
    }

    // Text lengths on both sides of the one-byte limit, a minimized window.
    {
        WindowState s;
        // 126 bytes still take the one-byte length 7e, and 255 wide units take the long form ff
        // ff000000.
        s.lastfolder = std::string(126, 'x');
        s.basepath = std::string(255, 'y');
        s.placement.minimized = true;
        // 2^40 sets byte five of the count: 0000000000010000.
        s.indexedrecords = int64_t(1) << 40;
        std::string units;
        for (int i = 0; i < 255; ++i) units += "y" + std::string(1, '\0');
        // Built without kZeroPlacement because its flags byte must be 80, not 00.
        std::string payload = Hex("01 01") + std::string(32, '\0') + Hex("80") + Hex("7e") + s.lastfolder +
                              Hex("09 ff ff000000") + units + Hex("01000000 02 00000000 0000000000010000 02 00000000");
        g.push_back({"length limits", s, Envelope(payload)});
    }
    {
        WindowState s;
        // One byte more than the golden above, and the length moves to ff 7f000000.
        s.lastfolder = std::string(127, 'x');
        std::string payload = Hex("01") + kZeroPlacement + Hex("ff 7f000000") + s.lastfolder +
                              Hex("09 00 01000000 02 00000000 0000000000000000 02 00000000");
        g.push_back({"127 bytes take the long form", s, Envelope(payload)});
    }
    return g;
}

}  // namespace

TEST(WindowStateFile, EncodesToTheGoldenBytes) {
    for (const Golden& g : Goldens()) EXPECT_EQ(EncodeWindowState(g.state), g.bytes) << g.name;
}

TEST(WindowStateFile, DecodesTheGoldenBytes) {
    for (const Golden& g : Goldens()) {
        auto s = DecodeWindowState(g.bytes);
        ASSERT_TRUE(s.has_value()) << g.name;
        EXPECT_EQ(*s, g.state) << g.name;
    }
}

// n runs from 0, so the empty input is rejected too.
TEST(WindowStateFile, RejectsEveryStrictPrefix) {
    for (const Golden& g : Goldens())
        for (size_t n = 0; n < g.bytes.size(); ++n)
            EXPECT_FALSE(DecodeWindowState(std::string_view(g.bytes).substr(0, n)).has_value())
                << g.name << ", first " << n << " bytes";
}

TEST(WindowStateFile, RejectsAnExtraByte) {
    for (const Golden& g : Goldens()) {
        std::string longer = g.bytes + std::string(1, '\0');
        EXPECT_FALSE(DecodeWindowState(longer).has_value()) << g.name;
    }
}

// Every magic, length and type byte of the files, each changed in several ways.
TEST(WindowStateFile, RejectsAChangedMagicLengthOrTypeByte) {
    struct Spot {
        const char* what;
        size_t offset;
    };
    for (const Golden& g : Goldens()) {
        const size_t n = g.bytes.size();
        // Offsets in the payload: "data"(4) version(1) placement(34), then the lastfolder length.
        const size_t textLen = 4 + 1 + 34;
        // A first byte of ff marks the long form, whose length is the four bytes after it.
        const bool longText = static_cast<unsigned char>(g.bytes[textLen]) == 0xff;
        const size_t textBytes = longText ? ReadLe32(g.bytes, textLen + 1)
                                          : static_cast<unsigned char>(g.bytes[textLen]);
        // Skips the length field, one or five bytes, and the text itself.
        const size_t wideType = textLen + (longText ? 5 : 1) + textBytes;
        const bool longWide = static_cast<unsigned char>(g.bytes[wideType + 1]) == 0xff;
        const size_t wideCount = longWide ? ReadLe32(g.bytes, wideType + 2)
                                          : static_cast<unsigned char>(g.bytes[wideType + 1]);
        // Skips the wide tag, the count field, two bytes per unit and the four-byte reminders.
        const size_t searchType = wideType + 1 + (longWide ? 5 : 1) + 2 * wideCount + 4;
        // The search type is a tag and a four-byte int, five bytes, followed by the eight-byte
        // indexed records.
        const size_t lookupType = searchType + 5 + 8;
        // These checks confirm the walk landed on real tag bytes before any copy is changed; a
        // golden with another layout stops here.
        ASSERT_EQ(static_cast<unsigned char>(g.bytes[wideType]), 9) << g.name;
        ASSERT_EQ(static_cast<unsigned char>(g.bytes[searchType]), 2) << g.name;
        ASSERT_EQ(static_cast<unsigned char>(g.bytes[lookupType]), 2) << g.name;
        // The lookup type's five bytes, the closing magic and the length trailer end the file
        // exactly.
        ASSERT_EQ(lookupType + 5 + 8, n) << g.name;

        std::vector<Spot> spots;
        for (size_t i = 0; i < 4; ++i) spots.push_back({"opening magic", i});
        for (size_t i = 0; i < 4; ++i) spots.push_back({"closing magic", n - 8 + i});
        for (size_t i = 0; i < 4; ++i) spots.push_back({"file length", n - 4 + i});
        spots.push_back({"text length", textLen});
        if (longText)
            for (size_t i = 1; i <= 4; ++i) spots.push_back({"long text length", textLen + i});
        spots.push_back({"wide text type", wideType});
        spots.push_back({"wide text count", wideType + 1});
        if (longWide)
            for (size_t i = 2; i <= 5; ++i) spots.push_back({"long wide count", wideType + i});
        spots.push_back({"search type's value type", searchType});
        spots.push_back({"lookup type's value type", lookupType});

        for (const Spot& spot : spots) {
            // A low bit, two middle bits, the high bit and every bit; only one byte changes per
            // copy and the trailer is left stale.
            for (unsigned char mask : {0x01, 0x02, 0x10, 0x80, 0xff}) {
                std::string bad = g.bytes;
                bad[spot.offset] = static_cast<char>(bad[spot.offset] ^ mask);
                EXPECT_FALSE(DecodeWindowState(bad).has_value())
                    << g.name << ": " << spot.what << " at " << spot.offset << " xor " << int(mask);
            }
        }
    }
}

TEST(WindowStateFile, RejectsKeysOutsideTheLists) {
    struct Case {
        int32_t searchtype, lookuptype;
        bool valid;
    };
    // Through Encode and then Decode, so encoding writes any key and only decoding holds it to
    // search types 0..1 and lookup types 0..6.
    const Case cases[] = {{0, 0, true}, {1, 6, true}, {2, 0, false}, {-1, 0, false},
                          {0, 7, false}, {0, -1, false}, {0, INT32_MIN, false}};
    for (const Case& c : cases) {
        WindowState s;
        s.searchtype = c.searchtype;
        s.lookuptype = c.lookuptype;
        EXPECT_EQ(DecodeWindowState(EncodeWindowState(s)).has_value(), c.valid) << c.searchtype << "/" << c.lookuptype;
    }
}

TEST(WindowStateFile, HostileLengthsNeitherCrashNorAllocate) {
    // A text length of 4 GiB - 1 in a short file, and a wide count of the same.
    std::string hugeText = Hex("64617461 01") + kZeroPlacement + Hex("ff ffffffff") + Hex("656e6400");
    hugeText += Le32(static_cast<uint32_t>(hugeText.size()));
    EXPECT_FALSE(DecodeWindowState(hugeText).has_value());
    // An empty lastfolder, then the same huge count on the wide text.
    std::string hugeWide = Hex("64617461 01") + kZeroPlacement + Hex("00 09 ff ffffffff") + Hex("656e6400");
    hugeWide += Le32(static_cast<uint32_t>(hugeWide.size()));
    EXPECT_FALSE(DecodeWindowState(hugeWide).has_value());
}

TEST(WindowStateFile, RefusesFilesOverOneMebibyte) {
    WindowState small, big;
    // 200 bytes leave room for the rest of the file under the limit; a lastfolder of the full
    // limit pushes it over.
    small.lastfolder = std::string(kMaxWindowStateFile - 200, 'a');
    big.lastfolder = std::string(kMaxWindowStateFile, 'a');
    EXPECT_TRUE(DecodeWindowState(EncodeWindowState(small)).has_value());
    EXPECT_FALSE(DecodeWindowState(EncodeWindowState(big)).has_value());
}

TEST(WindowStateFile, KeepsInvalidUtf8InTheSearchFolder) {
    WindowState s;
    // Stray and cut-off UTF-8 sequences must come back byte for byte, not replaced.
    s.basepath = "/a\xff\xc3(b\xe2\x82";
    auto back = DecodeWindowState(EncodeWindowState(s));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->basepath, s.basepath);
}

// Thousands of damaged copies of the golden files (bits flipped, bytes set to the values that
// mean "long form", cut short, extended), half of them with a length trailer that fits again so
// that they reach every field. Decoding never crashes, yields texts no larger than the file
// allows, and gives either nothing or a state that stores and loads back as itself.
TEST(WindowStateFile, DamagedCopiesDecodeToAValidStateOrNothing) {
    // A fixed seed makes every run produce the same copies, so a failing round named by
    // SCOPED_TRACE can be repeated.
    std::mt19937 random(20261212);
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    const std::vector<Golden> goldens = Goldens();
    int accepted = 0, rejected = 0;
    for (int round = 0; round < 4000; ++round) {
        const Golden& g = goldens[pick(goldens.size())];
        std::string file = g.bytes;
        // One to four edits, each drawn from five kinds.
        const int edits = 1 + static_cast<int>(pick(4));
        for (int e = 0; e < edits; ++e) {
            switch (pick(5)) {
            case 0: file[pick(file.size())] ^= static_cast<char>(1u << pick(8)); break;
            case 1: file[pick(file.size())] = static_cast<char>(pick(2) ? 0xff : 0x7f); break;
            case 2: file[pick(file.size())] = static_cast<char>(random()); break;
            // Cuts to between 1 and size bytes, so the file never becomes empty and
            // pick(file.size()) never divides by zero.
            case 3: file.resize(pick(file.size()) + 1); break;
            default:
                // Inserts 1 to 300 random bytes, any position including the end.
                for (size_t n = 1 + pick(300); n > 0; --n) file.insert(file.begin() + pick(file.size() + 1), static_cast<char>(random()));
            }
        }
        // Replaces the last four bytes with the new size, so these copies pass the length check
        // and reach the fields.
        if (pick(2) && file.size() >= 8) {
            file.resize(file.size() - 4);
            file += Le32(static_cast<uint32_t>(file.size()));
        }
        SCOPED_TRACE(::testing::Message() << "round " << round << " from " << g.name);
        std::optional<WindowState> s = DecodeWindowState(file);
        if (!s) {
            ++rejected;
            continue;
        }
        ++accepted;
        // lastfolder bytes come straight from the file, so it cannot be longer than the file.
        EXPECT_LE(s->lastfolder.size(), file.size());
        // basepath is made from two-byte units, each giving at most three UTF-8 bytes, so at most
        // 1.5 bytes per file byte.
        EXPECT_LE(s->basepath.size(), file.size() * 3 / 2);
        EXPECT_TRUE(s->searchtype >= 0 && s->searchtype < kSearchTypeCount);
        EXPECT_TRUE(s->lookuptype >= 0 && s->lookuptype < kLookupTypeCount);
        // Whatever is accepted must be a state the encoder writes and the decoder reads back
        // unchanged.
        EXPECT_EQ(DecodeWindowState(EncodeWindowState(*s)), s);
    }
    // Both ways out were taken many times.
    EXPECT_GT(accepted, 100);
    EXPECT_GT(rejected, 1000);
}

class WindowStateFileOnDisk : public ::testing::Test {
protected:
    // Gives an empty string when the file cannot be opened.
    std::string Read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    const vantrel::testing::TempFolder temp;
    const std::string dir = temp.path();
    const std::string path = dir + "/vantrel.cfg";
};

TEST_F(WindowStateFileOnDisk, StoresTheExactBytesWithMode0644AndLoadsThem) {
    ::umask(077);
    WindowState s;
    s.lastfolder = "/here";
    s.indexedrecords = 42;
    ASSERT_TRUE(StoreWindowStateFile(path, s));
    ::umask(022);
    EXPECT_EQ(Read(path), EncodeWindowState(s));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // Only the state file may remain in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
        << "a temporary file was left";
    WindowState back;
    EXPECT_EQ(LoadWindowStateFile(path, back), StateLoad::Loaded);
    EXPECT_EQ(back, s);
}

TEST_F(WindowStateFileOnDisk, AFailedStoreKeepsThePreviousFile) {
    WindowState before;
    before.lastfolder = "/before";
    ASSERT_TRUE(StoreWindowStateFile(path, before));
    // The temporary file cannot be made: a folder is in its way.
    std::filesystem::create_directory(path + ".tmp." + std::to_string(::getpid()));
    WindowState after;
    after.lastfolder = "/after";
    EXPECT_FALSE(StoreWindowStateFile(path, after));
    // The earlier file is still whole after the failed store.
    EXPECT_EQ(Read(path), EncodeWindowState(before));
}

TEST_F(WindowStateFileOnDisk, StoreFailsWithoutItsFolder) {
    EXPECT_FALSE(StoreWindowStateFile(dir + "/missing/vantrel.cfg", WindowState{}));
}

TEST_F(WindowStateFileOnDisk, LoadTellsMissingFromDamaged) {
    WindowState out;
    out.lastfolder = "unchanged";
    EXPECT_EQ(LoadWindowStateFile(path, out), StateLoad::NoFile);
    // A folder at the path counts as no file, not as a damaged one.
    std::filesystem::create_directory(path);  // a folder is not a state file
    EXPECT_EQ(LoadWindowStateFile(path, out), StateLoad::NoFile);
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << "not a state file";
    EXPECT_EQ(LoadWindowStateFile(path, out), StateLoad::Damaged);
    // One byte over the limit is Damaged whatever the content, and a failed load never touches
    // `out`.
    std::filesystem::resize_file(path, kMaxWindowStateFile + 1);
    EXPECT_EQ(LoadWindowStateFile(path, out), StateLoad::Damaged);
    EXPECT_EQ(out.lastfolder, "unchanged");
}

// A link at the temporary name (left by anyone who can write the folder) is not written through:
// the state goes into a new file, the link's target stays as it was.
TEST_F(WindowStateFileOnDisk, StoreNeverWritesThroughALinkAtTheTemporaryName) {
    const std::string victim = dir + "/victim.txt";
    std::ofstream(victim) << "keep me";
    const std::string tmp = path + ".tmp." + std::to_string(::getpid());
    // The link sits at the exact temporary name the store will use.
    ASSERT_EQ(::symlink(victim.c_str(), tmp.c_str()), 0);
    WindowState s;
    s.lastfolder = "/linked";
    std::string error = "untouched";
    ASSERT_TRUE(StoreWindowStateFile(path, s, &error));
    // On success the error text is left as it was.
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(Read(victim), "keep me");
    EXPECT_EQ(Read(path), EncodeWindowState(s));
    struct stat st;
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The temporary name no longer exists after the store, neither as a link nor as a file.
    EXPECT_NE(::lstat(tmp.c_str(), &st), 0);
}

TEST_F(WindowStateFileOnDisk, AFailedStoreSaysWhy) {
    std::string error;
    EXPECT_FALSE(StoreWindowStateFile(dir + "/missing/vantrel.cfg", WindowState{}, &error));
    // The error is the system's text for the errno, here ENOENT.
    EXPECT_EQ(error, std::strerror(ENOENT));
}
