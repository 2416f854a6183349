#include "base/MadeFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/FileReplacer.h"

namespace vantrel {

MadeFolder::~MadeFolder() {
    if (fd_ >= 0) ::close(fd_);
}

bool MadeFolder::Open(const std::string& path, std::string& error) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    created_ = false;
    path_ = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT || ::mkdir(path.c_str(), 0755) != 0) {
            // Made by someone else meanwhile: opened below like any folder that was there.
            if (errno != EEXIST) {
                error = ErrorText(errno);
                return false;
            }
        } else {
            created_ = true;
        }
    } else if (S_ISLNK(st.st_mode)) {
        error = SymbolicLinkRefusal();
        return false;
    }
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) {
        // O_NOFOLLOW refuses a link that took the folder's place since the look above.
        error = errno == ELOOP ? SymbolicLinkRefusal() : ErrorText(errno);
        return false;
    }
    return true;
}

std::string SymbolicLinkRefusal() {
    return "A symbolic link stands at this name; the program writes nothing through it";
}

}  // namespace vantrel
