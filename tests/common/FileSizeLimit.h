#pragma once
// A file-size limit for this process while the object lives (as `ulimit -f` sets one): writes
// past it fail with EFBIG, as they would on a full disk. The process is first set up as the
// program sets itself up at start; without that the limit would end it at the first such write.
#include <sys/resource.h>

#include "shell/ProcessSetup.h"

namespace vantrel::testing {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        PrepareProcess();
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lim = old_;
        lim.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &lim) == 0;
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool set() const { return set_; }

private:
    rlimit old_{};
    bool set_ = false;
};

}  // namespace vantrel::testing
