/*
 * Builds the names, digests and quoted SQL texts that the index database is read and written with.
 * Sha1Hex and FileDigest hash through GLib's checksum, one over bytes in memory and one over a
 * file read in blocks. TableName, TitleName, ColumnName and TitlesText turn positions and titles
 * into table and column names. QuoteIdentifier and SqlStringLiteral make values fit to paste into
 * statement text. The functions keep no state, and FileDigest reports failure through its error
 * text.
 */
#include "index/IndexFormat.h"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "base/OpenRegularFile.h"
#include "base/Utf8Case.h"
#include "csv/SanitizeTitle.h"

namespace vantrel {

std::string Sha1Hex(std::string_view bytes) {
    GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA1);
    g_checksum_update(sum, reinterpret_cast<const guchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
    // The hex string belongs to the checksum object, so it is copied into `hex` before
    // g_checksum_free releases it.
    std::string hex = g_checksum_get_string(sum);
    g_checksum_free(sum);
    return hex;
}

// For any path the result is "s" followed by 40 hex digits, 41 characters in all.
std::string PathDigest(std::string_view path) { return "s" + Sha1Hex(path); }

bool FileDigest(const std::string& path, std::string& hex, std::string& error) {
    int err = 0;
    const int fd = OpenRegularFile(path, err);
    if (fd < 0) {
        error = g_strerror(err);
        return false;
    }
    // Read in blocks rather than whole: the digest is the same, and a file of gigabytes needs
    // no memory of its size.
    GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA1);
    // One 1 MiB buffer is taken from the heap and reused for every read.
    std::unique_ptr<char[]> block(new char[1 << 20]);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, block.get(), 1 << 20);
        if (n > 0) {
            g_checksum_update(sum, reinterpret_cast<const guchar*>(block.get()), static_cast<gssize>(n));
            continue;
        }
        // An interrupted read is retried. A read of 0 bytes is the end of the file and leaves `ok`
        // true.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            error = g_strerror(errno);
        }
        break;
    }
    ::close(fd);
    // `hex` is written only on success; after a failed read it keeps what the caller had in it.
    if (ok) hex = g_checksum_get_string(sum);
    g_checksum_free(sum);
    return ok;
}

std::string TableName(std::size_t position) { return "table" + std::to_string(position); }

static bool IsTrimmed(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

std::string TitleName(std::string_view title, std::size_t j, int spaceReplace, bool* temporary) {
    while (!title.empty() && IsTrimmed(static_cast<unsigned char>(title.front()))) title.remove_prefix(1);
    while (!title.empty() && IsTrimmed(static_cast<unsigned char>(title.back()))) title.remove_suffix(1);
    std::string name = SanitizeTitle(title, spaceReplace);
    // Example: a title of only blanks with j = 2 trims to empty, so it becomes "vtl_C3" and
    // `temporary` is set.
    bool made = name.empty();
    if (made) name = "vtl_C" + std::to_string(j + 1);
    if (temporary) *temporary = made;
    return name;
}

std::string ColumnName(std::string_view name) {
    std::string column = "vtl_";
    AppendLowerUtf8(name, column);
    return column;
}

std::string TitlesText(const std::vector<std::string>& names) {
    std::string out = "|frow|";
    for (const std::string& n : names) {
        out += "vtl_";
        out += n;
        out += '|';
    }
    return out;
}

std::string QuoteIdentifier(std::string_view name) {
    // A byte outside a-z, 0-9 and "_" forces quotes, so "col1" stands bare while "Col", "1col", an
    // empty name and any UTF-8 name are quoted. Upper-case letters are quoted so their case
    // survives.
    bool plain = !name.empty() && !(name.front() >= '0' && name.front() <= '9');
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) plain = false;
    if (plain) return std::string(name);
    std::string out = "\"";
    for (char c : name) {
        // Example: a"b becomes "a""b".
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string SqlStringLiteral(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 2);
    out.push_back('\'');
    for (char c : value) {
        // Example: O'Brien becomes 'O''Brien'.
        if (c == '\'') out.push_back('\'');
        out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

}  // namespace vantrel
