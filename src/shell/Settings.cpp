#include "shell/Settings.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>

#include "base/OpenRegularFile.h"
#include "base/Trim.h"

namespace vantrel {

namespace {

bool IsKeyStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '$'; }
bool IsKeyChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$'; }

void ParseLine(std::string_view line, std::map<std::string, std::string>& out) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || !IsKeyStart(static_cast<unsigned char>(line[i]))) return;
    size_t keyStart = i;
    while (i < line.size() && IsKeyChar(static_cast<unsigned char>(line[i]))) ++i;
    std::string_view key = line.substr(keyStart, i - keyStart);
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] != '=') return;
    out[std::string(key)] = Trim(line.substr(i + 1));
}

}  // namespace

std::map<std::string, std::string> ParseIni(std::string_view text) {
    std::map<std::string, std::string> out;
    // Editors on other systems start a UTF-8 file with a byte-order mark; left in place it
    // would hide the first line's key.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ParseLine(text.substr(start, end - start), out);
        start = end + 1;
    }
    return out;
}

int ReadIniInt(std::string_view v) {
    size_t i = 0;
    while (i < v.size() && static_cast<unsigned char>(v[i]) >= 1 && static_cast<unsigned char>(v[i]) <= 32) ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) {
        negative = v[i] == '-';
        ++i;
    }
    if (i >= v.size() || !std::isdigit(static_cast<unsigned char>(v[i]))) return kNoNumber;
    int64_t n = 0;
    while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) {
        if (n <= INT32_MAX) n = n * 10 + (v[i] - '0');
        ++i;
    }
    if (negative) n = -n;
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return static_cast<int>(n);
}

Settings SettingsFromIni(std::string_view text, const Settings& defaults) {
    const auto map = ParseIni(text);
    auto get = [&](const char* key, int def) {
        auto it = map.find(key);
        return it == map.end() ? def : ReadIniInt(it->second);
    };
    Settings s;
    s.usesystemcharset = get("USESYSTEMCHARSET", defaults.usesystemcharset ? 1 : 0) != 0;
    s.maxdepth = get("MAXDEPTH", defaults.maxdepth);
    s.maxfiles = get("MAXFILES", defaults.maxfiles);
    s.maxfolders = get("MAXFOLDERS", defaults.maxfolders);
    s.maxresults = get("MAXRESULTS", defaults.maxresults);
    s.codelength = get("CODELENGTH", defaults.codelength);
    s.customseparator = get("SEPARATOR", defaults.customseparator);
    s.spacereplace = get("SPACE_REPLACE", defaults.spacereplace);
    s.filesplitnum = get("FILE_SPLIT_NUM", defaults.filesplitnum);
    return s;
}

Settings ReadSettingsFile(const std::string& path, const Settings& defaults) {
    int err = 0;
    const int fd = OpenRegularFile(path, err);
    if (fd < 0) return defaults;
    // Only the head of a file that is not a settings file at all (a log, a disk image, a sparse
    // file of gigabytes saved under the name) is read, so that it cannot exhaust the memory at
    // start. A line cut off by the limit is dropped rather than read as a shorter value.
    std::string text(kMaxSettingsFile + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return defaults;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    if (text.size() > kMaxSettingsFile) {
        const std::size_t lastLineFeed = text.rfind('\n', kMaxSettingsFile - 1);
        text.resize(lastLineFeed == std::string::npos ? 0 : lastLineFeed + 1);
    }
    return SettingsFromIni(text, defaults);
}

}  // namespace vantrel
