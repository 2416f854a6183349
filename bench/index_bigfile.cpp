// Memory and time of the index build over one large CSV file: the peak resident size must stay
// the same whatever the file's size, since the build streams the file.
//
//   build/bench/index_bigfile [megabytes] [folder]
//
// Makes (once) one file of about the given size (default 1024 MB) under the folder (default
// /work/bench-data/bigfile), builds its index once and prints seconds, MB/s, rows/s and the peak
// resident size of the process. Run it with two sizes to see that the peak does not grow, or
// under /usr/bin/time -v.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/BenchCommon.h"
#include "common/NullIndexHost.h"
#include "index/BuildIndex.h"

using namespace vantrel;
using bench::Clock;
using bench::Seconds;
namespace fs = std::filesystem;

namespace {

// Rows of about 100 bytes with quoted fields and UTF-8, until the file holds `bytes`.
long MakeFile(const std::string& path, std::uint64_t bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return -1;
    std::fputs("ID,First Name,City,Street,Zip,Amount,Note\n", f);
    static const char* city[] = {"München", "São Paulo", "\"New York, NY\"", "Zürich", "Paris", "Québec"};
    unsigned x = 7;
    auto next = [&x] { return x = x * 1103515245u + 12345u, (x >> 8); };
    long rows = 0;
    std::uint64_t written = 0;
    char line[256];
    while (written < bytes) {
        int n = std::snprintf(line, sizeof line, "%ld,Person %u,%s,%u Long Street Name,%05u,%u.%02u,%s\n", ++rows,
                              next() % 100000, city[next() % 6], next() % 9999, next() % 99999, next() % 100000,
                              next() % 100, (next() % 4) ? "paid" : "\"said \"\"later\"\"\"");
        std::fwrite(line, 1, static_cast<std::size_t>(n), f);
        written += static_cast<std::uint64_t>(n);
    }
    return std::fclose(f) == 0 ? rows : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 1024;
    const std::string folder = argc > 2 ? argv[2] : "/work/bench-data/bigfile";
    const std::string data = folder + "/csv-" + std::to_string(megabytes);
    const std::string path = data + "/big.csv";
    std::error_code ec;
    fs::create_directories(data, ec);
    if (!fs::exists(path) && MakeFile(path, static_cast<std::uint64_t>(megabytes) << 20) < 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    const double size = static_cast<double>(fs::file_size(path)) / (1 << 20);

    const std::string work = folder + "/work-" + std::to_string(::getpid());
    fs::create_directories(work, ec);
    bench::NullIndexHost host;
    host.dbfile = work + "/csvindex.db";
    host.folder = data;
    FolderScan scan;
    SeparatorCounts counts;
    int separator = 0;
    int64_t processed = 0;
    int64_t records = 0;
    bool changed = true;
    IndexBuildFields fields{scan, counts, separator, processed, records, changed};
    IndexBuildSettings settings;
    auto t0 = Clock::now();
    IndexBuildOutcome r = BuildIndex(host, settings, fields);
    auto t1 = Clock::now();
    fs::remove_all(work, ec);
    if (r != IndexBuildOutcome::Built) {
        std::fprintf(stderr, "build failed: outcome %d\n", static_cast<int>(r));
        return 1;
    }
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const double seconds = Seconds(t0, t1);
    std::printf("index build of one file, %.0f MB, %lld rows\n", size, static_cast<long long>(records));
    std::printf("  %.2f s  %.1f MB/s  %.0f rows/s  peak resident %.1f MB\n", seconds, size / seconds,
                static_cast<double>(records) / seconds, static_cast<double>(usage.ru_maxrss) / 1024);
    return 0;
}
