#include "shell/StartupFiles.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/WriteAll.h"

namespace vantrel {

std::string ExecutablePath() {
    std::string buf(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0) return {};
    buf.resize(static_cast<size_t>(n));
    return buf;
}

std::string ExecutableFolder() {
    const std::string buf = ExecutablePath();
    if (buf.empty()) return ".";
    size_t slash = buf.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return buf.substr(0, slash);
}

std::string HomeFolder() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

bool WriteXdgFile(const std::string& path, std::string_view desktop) {
    std::string text(desktop);
    text.push_back('\n');
    // Not through a link: whatever one at that name points to would be emptied.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text);
    if (::close(fd) != 0) ok = false;
    return ok;
}

std::string MakeBuildTag(std::string_view version) {
    std::string digits;
    for (char c : version)
        if (c != '.' && c != '-') digits.push_back(c);
    // Read as a number and written back, so leading zeros and trailing text drop as they always did.
    long long n = std::strtoll(digits.c_str(), nullptr, 10);
    return "MINT19:64:" + std::to_string(n);
}

}  // namespace vantrel
