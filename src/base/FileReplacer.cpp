#include "base/FileReplacer.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/MadeFolder.h"
#include "base/Path.h"
#include "base/WriteAll.h"

namespace vantrel {

namespace {

// Large enough that a file of many short lines costs few system calls.
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

}  // namespace

std::string ErrorText(int error) { return g_strerror(error); }

FileReplacer::FileReplacer(std::string path) : path_(std::move(path)), dir_(AT_FDCWD), followLinks_(true) {}

FileReplacer::FileReplacer(const MadeFolder& folder, std::string_view name)
    : path_(JoinPath(folder.Path(), name)), dir_(folder.Descriptor()), followLinks_(false), target_(name) {}

FileReplacer::~FileReplacer() { Abandon(); }

bool FileReplacer::RefusedLink() const {
    struct stat st {};
    return !followLinks_ && ::fstatat(dir_, target_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

bool FileReplacer::Open(std::string& error) {
    Abandon();
    if (dir_ < 0 && dir_ != AT_FDCWD) {
        error = ErrorText(EBADF);
        return false;
    }
    if (RefusedLink()) {
        error = SymbolicLinkRefusal();
        return false;
    }
    if (followLinks_) {
        target_ = path_;
        struct stat st {};
        if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            if (char* real = ::realpath(path_.c_str(), nullptr)) {
                target_ = real;
                std::free(real);
            }
        }
    }
    mode_t mode = 0644;
    bool replacing = false;
    struct stat st {};
    if (::fstatat(dir_, target_.c_str(), &st, 0) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = ErrorText(EISDIR);
            return false;
        }
        // The rename would replace a file that the user may not write, or made read-only for
        // everyone: opening it for writing would have been refused, and so is replacing it.
        if ((st.st_mode & 0222) == 0 || ::faccessat(dir_, target_.c_str(), W_OK, 0) != 0) {
            error = ErrorText((st.st_mode & 0222) == 0 ? EACCES : errno);
            return false;
        }
        mode = st.st_mode & 07777;
        replacing = true;
    }
    const std::size_t slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    // A name may take 255 bytes; the temporary one adds a dot and a suffix, so it holds only the
    // start of the target's name.
    const std::string name = (slash == std::string::npos ? target_ : target_.substr(slash + 1)).substr(0, 200);
    // A hidden name of this process, so that two copies of the program never share one. O_EXCL
    // never opens through a link left at that name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_ = folder + "." + name + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd_ = ::openat(dir_, temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0644);
        if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) {
        error = ErrorText(errno);
        temp_.clear();
        return false;
    }
    // The file being replaced keeps its permissions; a new one gets what the umask allows.
    if (replacing) ::fchmod(fd_, mode);
    errno_ = 0;
    buffer_.clear();
    buffer_.reserve(kBufferSize);
    return true;
}

bool FileReplacer::Flush() {
    if (errno_ != 0) return false;
    if (!buffer_.empty() && !WriteAll(fd_, buffer_)) errno_ = errno ? errno : EIO;
    buffer_.clear();
    return errno_ == 0;
}

bool FileReplacer::Write(std::string_view bytes) {
    if (fd_ < 0 || errno_ != 0) return false;
    if (buffer_.size() + bytes.size() > kBufferSize && !Flush()) return false;
    if (bytes.size() >= kBufferSize) {
        if (!WriteAll(fd_, bytes)) errno_ = errno ? errno : EIO;
        return errno_ == 0;
    }
    buffer_.append(bytes);
    return true;
}

bool FileReplacer::Commit(std::string& error) {
    if (fd_ < 0) {
        error = ErrorText(EBADF);
        return false;
    }
    bool ok = Flush();
    // Some file systems report a full disk or a lost server only here.
    if (ok && sync_ && ::fsync(fd_) != 0) {
        errno_ = errno;
        ok = false;
    }
    if (::close(fd_) != 0 && ok) {
        errno_ = errno;
        ok = false;
    }
    fd_ = -1;
    // A link put at the name while the file was written: the rename would replace it, which
    // touches nothing outside, but the name is not the program's to take.
    const bool refused = ok && RefusedLink();
    if (ok && !refused && ::renameat(dir_, temp_.c_str(), dir_, target_.c_str()) != 0) {
        errno_ = errno;
        ok = false;
    }
    if (!ok || refused) {
        error = refused ? SymbolicLinkRefusal() : ErrorText(errno_);
        ::unlinkat(dir_, temp_.c_str(), 0);
        ok = false;
    }
    temp_.clear();
    return ok;
}

void FileReplacer::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlinkat(dir_, temp_.c_str(), 0);
    temp_.clear();
    buffer_.clear();
}

}  // namespace vantrel
