/*
 * Small helpers for '/'-separated paths held as plain strings, two of which ask the file system
 * through stat and mkdir. JoinPath strips slashes at the joint so exactly one remains, FileTitle
 * cuts the folder and the last extension, and EnsureFolder creates a folder and then sets its
 * mode.
 */
#include "base/Path.h"

#include <sys/stat.h>

namespace vantrel {

std::string JoinPath(std::string_view folder, std::string_view name) {
    while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    std::string out;
    out.reserve(folder.size() + 1 + name.size());
    out.append(folder);
    out.push_back('/');
    out.append(name);
    return out;
}

std::string_view FileTitle(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // With no dot, rfind gives npos and substr keeps the whole name; a name like ".rc" has its dot
    // at 0 and gives an empty title.
    return name.substr(0, name.rfind('.'));
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EnsureFolder(const std::string& path) {
    struct stat st;
    // An existing path answers at once: a file of that name gives false and nothing is created.
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (::mkdir(path.c_str(), 0755) != 0) return false;
    ::chmod(path.c_str(), 0755);
    return true;
}

std::string ToForwardSlashes(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

}  // namespace vantrel
