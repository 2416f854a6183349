#pragma once
// Starting the desktop's default handler for a file or a web page, without a shell.
#include <string>

namespace vantrel {

// Asks GIO for the default handler of `uri`; where GIO knows none, starts xdg-open with
// `xdgOpenArgument` as its one argument. False, with both reasons in `error`, when neither
// could be started.
bool LaunchDefaultHandler(const std::string& uri, const std::string& xdgOpenArgument, std::string& error);

// The file: URI of a local path (every byte of the path kept, escaped as URIs want).
std::string FileUri(const std::string& path);

}  // namespace vantrel
