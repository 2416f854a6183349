#include "index/IndexFormat.h"

#include <glib.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "base/Utf8Case.h"
#include "csv/SanitizeTitle.h"

namespace vantrel {

std::string Sha1Hex(std::string_view bytes) {
    GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA1);
    g_checksum_update(sum, reinterpret_cast<const guchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
    std::string hex = g_checksum_get_string(sum);
    g_checksum_free(sum);
    return hex;
}

std::string PathDigest(std::string_view path) { return "s" + Sha1Hex(path); }

bool FileDigest(const std::string& path, std::string& hex, std::string& error) {
    // Read in blocks rather than whole: the digest is the same, and a file of gigabytes needs
    // no memory of its size.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        error = g_strerror(errno);
        return false;
    }
    GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA1);
    std::unique_ptr<char[]> block(new char[1 << 20]);
    size_t n;
    while ((n = std::fread(block.get(), 1, 1 << 20, f.get())) > 0)
        g_checksum_update(sum, reinterpret_cast<const guchar*>(block.get()), static_cast<gssize>(n));
    bool ok = !std::ferror(f.get());
    if (ok)
        hex = g_checksum_get_string(sum);
    else
        error = g_strerror(errno);
    g_checksum_free(sum);
    return ok;
}

std::string TableName(std::size_t position) { return "table" + std::to_string(position); }

static bool IsTrimmed(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

std::string TitleName(std::string_view title, std::size_t j, int spaceReplace, bool* temporary) {
    while (!title.empty() && IsTrimmed(static_cast<unsigned char>(title.front()))) title.remove_prefix(1);
    while (!title.empty() && IsTrimmed(static_cast<unsigned char>(title.back()))) title.remove_suffix(1);
    std::string name = SanitizeTitle(title, spaceReplace);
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
    bool plain = !name.empty() && !(name.front() >= '0' && name.front() <= '9');
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) plain = false;
    if (plain) return std::string(name);
    std::string out = "\"";
    for (char c : name) {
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
        if (c == '\'') out.push_back('\'');
        out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

}  // namespace vantrel
