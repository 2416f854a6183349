#pragma once
// The program's own files beside its executable, made at every start.
#include <string>
#include <string_view>

namespace vantrel {

// The path of the running executable (from /proc/self/exe); empty when it cannot be read.
std::string ExecutablePath();

// The folder of the running executable (from /proc/self/exe), without a trailing "/".
std::string ExecutableFolder();

// The user's home folder: $HOME, else the password database.
std::string HomeFolder();

// Writes "xdg": the desktop's name (XDG_CURRENT_DESKTOP; empty when unset) and a line feed.
// The desktop entry reads it later. True when the whole file was written.
bool WriteXdgFile(const std::string& path, std::string_view desktop);

// "MINT19:64:" followed by the version with "." and "-" removed, read as a decimal number.
std::string MakeBuildTag(std::string_view version);

}  // namespace vantrel
