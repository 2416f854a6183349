// Speed of the index build, measured against the sqlite3 shell importing the same files into a
// fresh database in the same run.
//
//   build/bench/index_bench [folder] [rows]
//
// Makes (once) a corpus of CSV files under the folder (default /work/bench-data/index, 1.2
// million data rows over 8 files), then times, best of three rounds with a warm page cache:
//   our build: scan, digest of every file, title checks, split, bound INSERTs of several rows;
//   sqlite3 -cmd "PRAGMA synchronous=OFF" -cmd ".mode csv" -cmd ".import <file> tN" ...
// and prints rows per second for each and the ratio. The goal is a ratio of at most 1.05.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/BenchCommon.h"
#include "common/NullIndexHost.h"
#include "index/BuildIndex.h"

using namespace vantrel;
using bench::Clock;
using bench::Seconds;
namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 8;
constexpr int kRounds = 3;

bool MakeFile(const std::string& path, long rows, unsigned seed) {
    static const char* first[] = {"Anna", "Björn", "Zoë", "José", "Mary", "Иван", "Chloé", "O'Neil"};
    static const char* city[] = {"München", "São Paulo", "\"New York, NY\"", "Zürich", "Paris", "Québec"};
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fputs("ID,First Name,City,Street,Zip,Born,Amount,Note\n", f);
    unsigned x = seed;
    auto next = [&x] { return x = x * 1103515245u + 12345u, (x >> 8); };
    for (long id = 1; id <= rows; ++id) {
        std::fprintf(f, "%ld,%s,%s,%u Long Street Name,%05u,%04u-%02u-%02u,%u.%02u,%s\n", id, first[next() % 8],
                     city[next() % 6], next() % 9999, next() % 99999, 1940 + next() % 70, 1 + next() % 12,
                     1 + next() % 28, next() % 100000, next() % 100, (next() % 4) ? "paid" : "\"said \"\"later\"\"\"");
    }
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "/work/bench-data/index";
    const long total = argc > 2 ? std::atol(argv[2]) : 1200000;
    const long perFile = total / kFiles;
    const std::string data = folder + "/csv";
    std::vector<std::string> files;
    std::error_code ec;
    fs::create_directories(data, ec);
    for (int i = 0; i < kFiles; ++i) {
        std::string path = data + "/part" + std::to_string(i + 1) + "-" + std::to_string(perFile) + ".csv";
        if (!fs::exists(path) && !MakeFile(path, perFile, 17u + static_cast<unsigned>(i))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        files.push_back(path);
    }
    // Only this run's files in the scanned folder.
    for (const auto& e : fs::directory_iterator(data))
        if (std::find(files.begin(), files.end(), e.path().string()) == files.end()) fs::remove(e.path(), ec);
    const long rows = perFile * kFiles;

    const std::string work = folder + "/work-" + std::to_string(::getpid());
    fs::create_directories(work, ec);

    double ours = 1e9, shell = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        bench::NullIndexHost host;
        host.dbfile = work + "/csvindex.db";
        host.folder = data;
        fs::remove(host.dbfile, ec);
        FolderScan scan;
        SeparatorCounts counts;
        int separator = 0;
        int64_t processed = 0;
        int64_t records = 0;
        bool changed = true;
        IndexBuildFields fields{scan, counts, separator, processed, records, changed};
        IndexBuildSettings settings;
        auto t0 = Clock::now();
        IndexBuildOutcome r = IndexFolder(host, settings, fields);
        auto t1 = Clock::now();
        if (r != IndexBuildOutcome::Built || records != rows) {
            std::fprintf(stderr, "build failed: outcome %d, %lld rows of %ld\n", static_cast<int>(r),
                         static_cast<long long>(records), rows);
            return 1;
        }
        ours = std::min(ours, Seconds(t0, t1));

        const std::string shellDb = work + "/shell.db";
        fs::remove(shellDb, ec);
        std::vector<std::string> args = {"sqlite3", "-batch", shellDb, "-cmd", "PRAGMA synchronous=OFF", "-cmd", ".mode csv"};
        for (int i = 0; i < kFiles; ++i) {
            args.push_back("-cmd");
            args.push_back(".import " + files[i] + " t" + std::to_string(i + 1));
        }
        args.push_back(".quit");
        const bench::ProgramRun run = bench::RunProgram(args, bench::Output::Inherit);
        if (!run.succeeded) {
            std::fprintf(stderr, "sqlite3 failed: %s\n", run.error.c_str());
            return 1;
        }
        shell = std::min(shell, run.seconds);
    }
    fs::remove_all(work, ec);

    std::printf("index build of %ld rows in %d files\n", rows, kFiles);
    std::printf("  ours        %7.3f s  %10.0f rows/s\n", ours, rows / ours);
    std::printf("  sqlite3     %7.3f s  %10.0f rows/s  (.import, synchronous=OFF)\n", shell, rows / shell);
    std::printf("  ratio ours/sqlite3: %.2f (goal <= 1.05)\n", ours / shell);
    return 0;
}
