#pragma once
// A folder of the target's own in memory (/dev/shm), made at the first call and removed with
// everything in it when the fuzzer exits; a target empties it for each input as it needs.
// A fuzzer that stops at a failure exits without removing it, so each new one first removes the
// folders of fuzzers that are no longer running (the process id is part of the name).
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzCheck.h"

namespace vantrel::fuzzing {

inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        namespace fs = std::filesystem;
        const std::string prefix = "vantrel-fuzz-";
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator("/dev/shm", ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
        }
        std::string name = "/dev/shm/" + prefix + std::to_string(::getpid()) + "-XXXXXX";
        Check(::mkdtemp(name.data()) != nullptr, "cannot make a scratch folder");
        static std::string made = name;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(made, ignored);
        });
        return fs::path(made);
    }();
    return folder;
}

// Removes everything in the scratch folder.
inline void EmptyScratchFolder() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder())) std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace vantrel::fuzzing
