#pragma once
#include <string>

namespace vantrel {

// Opens `path` for reading when it is a regular file (links followed). A FIFO, a device or a
// socket that took a file's place between a folder scan and the read would block the program or
// feed it bytes without end (a link to /dev/zero), so they are refused with EINVAL, a folder with
// EISDIR. The open itself never waits for a writer. Returns the descriptor, or -1 with `err` set.
int OpenRegularFile(const std::string& path, int& err);

}  // namespace vantrel
