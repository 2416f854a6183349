#pragma once
#include <string_view>

namespace vantrel {

// Writes every byte to an open file descriptor, going on after short writes and interrupted
// calls. False on the first real error (a full disk, a lost mount): the caller then knows the
// file is incomplete.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace vantrel
