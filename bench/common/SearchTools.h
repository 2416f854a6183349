#pragma once
// What the search benchmarks share: the size of a folder's CSV files, and running a tool that
// prints "path:count" lines (grep -c, rg -c) and adding its counts up.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "csv/ScanFolders.h"

namespace bench {

// The bytes of the CSV files under `folder`, and their number in `files`.
inline std::uint64_t FolderBytes(const std::string& folder, std::size_t& files) {
    std::uint64_t total = 0;
    files = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && vantrel::IsCsvName(it->path().filename().string())) {
            total += it->file_size(ec);
            ++files;
        }
    }
    return total;
}

// The seconds a program took and the hits it counted (the sum of its "path:count" lines), or
// -1 seconds when it could not be run. grep's exit status says only whether it found anything.
struct ToolRun {
    double seconds = -1;
    std::int64_t hits = 0;
};

inline ToolRun RunTool(const std::vector<std::string>& args) {
    const ProgramRun run = RunProgram(args, Output::Capture, true);
    ToolRun t;
    if (!run.started) {
        std::fprintf(stderr, "%s: %s\n", args[0].c_str(), run.error.c_str());
        return t;
    }
    t.seconds = run.seconds;
    std::size_t at = 0;
    while (at < run.out.size()) {
        std::size_t end = run.out.find('\n', at);
        if (end == std::string::npos) end = run.out.size();
        const std::size_t colon = run.out.rfind(':', end);
        if (colon != std::string::npos && colon >= at) t.hits += std::atoll(run.out.c_str() + colon + 1);
        at = end + 1;
    }
    return t;
}

}  // namespace bench
