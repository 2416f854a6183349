/*
 * Stores the window's state as one little-endian binary record. The record opens with a magic
 * number and two version values, then holds the fields in a fixed order, then a closing magic and
 * the length of everything before that length. Writer appends bytes; Reader consumes them,
 * checking each read against what is left and failing instead of running past the end.
 * DecodeWindowState rejects any record that strays from EncodeWindowState's order. The file
 * functions add a size cap when loading and a temporary-file-then-rename step when storing.
 */
#include "shell/WindowState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Utf16.h"
#include "base/WriteAll.h"

namespace vantrel {

namespace {

constexpr uint32_t kOpenMagic = 0x61746164;   // "data"
constexpr uint32_t kCloseMagic = 0x00646e65;  // "end\0"
constexpr unsigned char kWideTextType = 9;    // value type 8, plus 1
constexpr unsigned char kIntType = 2;         // value type 1, plus 1

// Multi-byte values go least significant byte first, so U32(0x01020304) appends 04 03 02 01.
class Writer {
public:
    void U8(unsigned char v) { out_.push_back(static_cast<char>(v)); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<unsigned char>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void I64(int64_t v) {
        uint64_t u = static_cast<uint64_t>(v);
        for (int i = 0; i < 8; ++i) U8(static_cast<unsigned char>(u >> (8 * i)));
    }
    // Values below 255 take one byte; anything else takes the marker 255 and four more bytes. So 1
    // becomes 01, and 300 becomes FF 2C 01 00 00.
    void Packed(uint32_t v) {
        if (v < 255) {
            U8(static_cast<unsigned char>(v));
        } else {
            U8(255);
            U32(v);
        }
    }
    void Rect(const WindowRect& r) {
        I32(r.left);
        I32(r.top);
        I32(r.right);
        I32(r.bottom);
    }
    void Bytes(std::string_view s) { out_.append(s); }
    std::string& Out() { return out_; }

private:
    std::string out_;
};

// Each read checks Left() first and moves pos_ only on success. A failed read leaves its output
// untouched, but Rect stops at the first failing side, so earlier sides may already be set.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    size_t Left() const { return in_.size() - pos_; }
    bool U8(unsigned char& v) {
        if (Left() < 1) return false;
        v = static_cast<unsigned char>(in_[pos_++]);
        return true;
    }
    bool U32(uint32_t& v) {
        if (Left() < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(in_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t u;
        if (!U32(u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool I64(int64_t& v) {
        if (Left() < 8) return false;
        uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u |= uint64_t(static_cast<unsigned char>(in_[pos_ + i])) << (8 * i);
        pos_ += 8;
        v = static_cast<int64_t>(u);
        return true;
    }
    bool Packed(uint32_t& v) {
        unsigned char b;
        if (!U8(b)) return false;
        if (b < 255) {
            v = b;
            return true;
        }
        return U32(v);
    }
    bool Rect(WindowRect& r) { return I32(r.left) && I32(r.top) && I32(r.right) && I32(r.bottom); }
    // The view points into the input; nothing is copied, so it is valid only while that input
    // lives.
    bool Bytes(size_t n, std::string_view& out) {
        if (n > Left()) return false;
        out = in_.substr(pos_, n);
        pos_ += n;
        return true;
    }

private:
    std::string_view in_;
    size_t pos_ = 0;
};

// Lengths below 127 take one byte; longer texts get 255 and a four-byte length. ReadText takes any
// first byte other than 255 as the length itself.
void WriteText(Writer& w, std::string_view s) {
    if (s.size() < 127) {
        w.U8(static_cast<unsigned char>(s.size()));
    } else {
        w.U8(255);
        w.U32(static_cast<uint32_t>(s.size()));
    }
    w.Bytes(s);
}

bool ReadText(Reader& r, std::string& s) {
    unsigned char b;
    if (!r.U8(b)) return false;
    uint32_t n = b;
    if (b == 255 && !r.U32(n)) return false;
    std::string_view bytes;
    if (!r.Bytes(n, bytes)) return false;
    s.assign(bytes);
    return true;
}

// The count is of UTF-16 units, not bytes or characters. A character outside the BMP takes two
// units, and each unit is written low byte first.
void WriteWideText(Writer& w, std::string_view utf8) {
    std::u16string units = Utf8ToUtf16(utf8);
    w.U8(kWideTextType);
    w.Packed(static_cast<uint32_t>(units.size()));
    for (char16_t u : units) {
        w.U8(static_cast<unsigned char>(u & 0xFF));
        w.U8(static_cast<unsigned char>(u >> 8));
    }
}

bool ReadWideText(Reader& r, std::string& utf8) {
    unsigned char type;
    uint32_t n;
    if (!r.U8(type) || type != kWideTextType || !r.Packed(n)) return false;
    // A damaged count is rejected before the buffer is sized. This also keeps n * 2 from
    // overflowing where size_t is 32 bits.
    if (n > r.Left() / 2) return false;
    std::string_view bytes;
    if (!r.Bytes(size_t(n) * 2, bytes)) return false;
    std::u16string units(n, u'\0');
    for (uint32_t i = 0; i < n; ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    utf8 = Utf16ToUtf8(units);
    return true;
}

// Accepts only the integer type byte followed by a key in [0, count); a count of 3 admits 0, 1 and
// 2.
bool ReadKey(Reader& r, int32_t count, int32_t& key) {
    unsigned char type;
    return r.U8(type) && type == kIntType && r.I32(key) && key >= 0 && key < count;
}

}  // namespace

// The field order here must match DecodeWindowState read for read. reminders and indexedrecords
// are written without a type byte, while searchtype and lookuptype carry one.
std::string EncodeWindowState(const WindowState& s) {
    Writer w;
    w.U32(kOpenMagic);
    w.Packed(0 + 1);
    w.Packed(0 + 1);
    w.Rect(s.placement.normal);
    w.Rect(s.placement.current);
    // Minimized sets bit 0x80 and maximized sets 0x40; the decoder ignores the other bits.
    w.U8(static_cast<unsigned char>((s.placement.minimized ? 0x80 : 0) | (s.placement.maximized ? 0x40 : 0)));
    WriteText(w, s.lastfolder);
    WriteWideText(w, s.basepath);
    w.I32(s.reminders);
    w.U8(kIntType);
    w.I32(s.searchtype);
    w.I64(s.indexedrecords);
    w.U8(kIntType);
    w.I32(s.lookuptype);
    w.U32(kCloseMagic);
    // The length counts every byte before itself, so it always equals the final size minus 4.
    w.U32(static_cast<uint32_t>(w.Out().size()));
    return std::move(w.Out());
}

// The size cap is checked before any parsing. Both version values are read but accept any value.
// Trailing bytes after the length make the record invalid.
std::optional<WindowState> DecodeWindowState(std::string_view file) {
    if (file.size() > kMaxWindowStateFile) return std::nullopt;
    Reader r(file);
    WindowState s;
    uint32_t magic, version, placementVersion;
    unsigned char flags;
    if (!r.U32(magic) || magic != kOpenMagic) return std::nullopt;
    if (!r.Packed(version) || !r.Packed(placementVersion)) return std::nullopt;
    if (!r.Rect(s.placement.normal) || !r.Rect(s.placement.current) || !r.U8(flags)) return std::nullopt;
    s.placement.minimized = (flags & 0x80) != 0;
    s.placement.maximized = (flags & 0x40) != 0;
    if (!ReadText(r, s.lastfolder) || !ReadWideText(r, s.basepath)) return std::nullopt;
    if (!r.I32(s.reminders)) return std::nullopt;
    if (!ReadKey(r, kSearchTypeCount, s.searchtype)) return std::nullopt;
    if (!r.I64(s.indexedrecords)) return std::nullopt;
    if (!ReadKey(r, kLookupTypeCount, s.lookuptype)) return std::nullopt;
    uint32_t length;
    if (!r.U32(magic) || magic != kCloseMagic) return std::nullopt;
    if (!r.U32(length) || length != file.size() - 4 || r.Left() != 0) return std::nullopt;
    return s;
}

// A missing path or anything but a regular file gives NoFile. stat follows links, so a link to a
// regular file counts. Oversize, unreadable or undecodable files give Damaged, and `out` changes
// only on Loaded.
StateLoad LoadWindowStateFile(const std::string& path, WindowState& out) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return StateLoad::NoFile;
    if (st.st_size > static_cast<off_t>(kMaxWindowStateFile)) return StateLoad::Damaged;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return StateLoad::Damaged;
    std::string bytes;
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
        // The file may have grown since stat: never read more than the cap allows.
        if (bytes.size() > kMaxWindowStateFile) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    if (!ok) return StateLoad::Damaged;
    auto decoded = DecodeWindowState(bytes);
    if (!decoded) return StateLoad::Damaged;
    out = std::move(*decoded);
    return StateLoad::Loaded;
}

// The state goes to a temporary file beside `path`, is synced, then renamed over `path`, so
// readers see the old file or the whole new one. On any failure the temporary file is removed,
// `path` is untouched, and `error`, when given, gets the strerror text.
bool StoreWindowStateFile(const std::string& path, const WindowState& state, std::string* error) {
    const std::string bytes = EncodeWindowState(state);
    // One temporary name per process, so two running copies of the program never write into
    // each other's temporary file.
    const std::string tmp = path + ".tmp." + std::to_string(::getpid());
    auto fail = [&](int err) {
        if (error) *error = std::strerror(err);
        return false;
    };
    // Made new, never opened through what lies there: a link left at that name (by a crash of a
    // process of the same number, or by anyone who can write the folder) would have the state
    // written wherever it points. The link itself goes, not its target.
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail(errno);
    // The mode must not depend on the caller's umask.
    ::fchmod(fd, 0644);
    int err = 0;
    // WriteAll may fail without setting errno, so EIO stands in to keep err non-zero.
    if (!WriteAll(fd, bytes)) err = errno ? errno : EIO;
    // The data must reach the disk before the rename, or a crash could leave `path` naming an
    // empty or partial file.
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (!err) return true;
    ::unlink(tmp.c_str());
    return fail(err);
}

}  // namespace vantrel
