#pragma once
#include <string>
#include <string_view>

namespace vantrel {

// Joins a folder and a name with exactly one "/" between them.
std::string JoinPath(std::string_view folder, std::string_view name);

// Turns every backslash into a slash (paths typed or stored on other systems).
std::string ToForwardSlashes(std::string_view path);

// The file's name without its folder and without its last extension ("/d/a.b.csv" -> "a.b").
std::string_view FileTitle(std::string_view path);

// The path names an existing folder (symbolic links followed). False for the empty path.
bool IsFolder(const std::string& path);

// Makes `path` with mode 0755 (whatever the umask) when it is not a folder yet. True when the
// folder exists afterwards.
bool EnsureFolder(const std::string& path);

}  // namespace vantrel
