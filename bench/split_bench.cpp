// The split tool against `split -n l/4` on the same file in the same run.
//
//   build/bench/split_bench [folder] [megabytes]
//
// Makes (once) a CSV file of at least 500 MB under the folder (default /work/bench-data/split),
// then, five rounds with the two interleaved, splits it into 4 parts with each and prints the
// median times, their ratio (goal: at most 1.5) and the parts and lines each wrote. Both write
// into the same file system; the outputs are removed between runs, outside the timings.
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/BenchCommon.h"
#include "csv/SplitTool.h"

using bench::Clock;
namespace fs = std::filesystem;

namespace {

constexpr int kParts = 4;
constexpr int kRounds = 5;

bool MakeFile(const std::string& path, std::uint64_t bytes) {
    static const char* name[] = {"Anna", "Björn", "Zoë", "José", "Łukasz", "Søren", "Amélie", "Mary", "Иван", "李"};
    static const char* city[] = {"München", "São Paulo", "Kraków", "\"New York, NY\"", "Zürich", "Malmö", "Paris"};
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fputs("ID,Name,City,Amount,Note\r\n", f);
    bench::Random rng;
    std::uint64_t written = 0;
    char line[512];
    for (std::uint64_t id = 1; written < bytes; ++id) {
        // Lines of 30 to a few hundred bytes, with CR LF ends as spreadsheets write them.
        const int n = std::snprintf(line, sizeof line, "%llu,%s,%s,%u.%02u,%.*s\r\n",
                                    static_cast<unsigned long long>(id), name[rng.Below(10)], city[rng.Below(7)],
                                    rng.Below(100000), rng.Below(100), static_cast<int>(rng.Below(300)),
                                    "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
                                    "incididunt ut labore et dolore magna aliqua ut enim ad minim veniam quis nostrud "
                                    "exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat duis aute "
                                    "irure dolor in reprehenderit in voluptate velit esse");
        std::fwrite(line, 1, static_cast<std::size_t>(n), f);
        written += static_cast<std::uint64_t>(n);
    }
    return std::fclose(f) == 0;
}

struct Written {
    int parts = 0;
    std::uint64_t lines = 0;
    std::uint64_t bytes = 0;
};

Written Count(const std::string& folder) {
    Written w;
    for (const auto& entry : fs::directory_iterator(folder)) {
        ++w.parts;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<char> block(1 << 20);
        while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
            w.lines += static_cast<std::uint64_t>(std::count(block.data(), block.data() + in.gcount(), '\n'));
            w.bytes += static_cast<std::uint64_t>(in.gcount());
        }
    }
    return w;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "/work/bench-data/split";
    const std::uint64_t mb = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 520;
    g_mkdir_with_parents(folder.c_str(), 0755);
    const std::string source = folder + "/ledger.csv";
    std::error_code ec;
    if (!fs::exists(source) || fs::file_size(source) < (mb << 20)) {
        std::printf("making %s (%llu MB)\n", source.c_str(), static_cast<unsigned long long>(mb));
        if (!MakeFile(source, mb << 20)) {
            std::fprintf(stderr, "cannot write %s\n", source.c_str());
            return 1;
        }
    }
    const std::string home = folder + "/home";
    const std::string ours = folder + "/ours";
    const std::string theirs = folder + "/theirs";
    auto clean = [&] {
        fs::remove_all(ours, ec);
        fs::remove_all(theirs, ec);
        fs::create_directories(ours);
        fs::create_directories(theirs);
    };
    // Each run starts with no dirty pages of the other's 500 MB of output waiting to be written:
    // otherwise the second writer of a round is held back by the first one's writeback.
    auto settle = [] { ::sync(); };
    bench::RunProgram({"cat", source}, bench::Output::Discard);  // warm the page cache

    bench::SilentHost<vantrel::Host> host;
    std::vector<double> tSplit, tOurs;
    Written wSplit, wOurs;
    for (int round = 0; round < kRounds; ++round) {
        clean();
        settle();
        const bench::ProgramRun run =
            bench::RunProgram({"split", "-n", "l/" + std::to_string(kParts), source, theirs + "/ledger_"},
                              bench::Output::Discard);
        if (!run.succeeded) {
            std::fprintf(stderr, "split failed: %s\n", run.error.c_str());
            return 1;
        }
        tSplit.push_back(run.seconds);
        wSplit = Count(theirs);

        settle();
        const auto t0 = Clock::now();
        const vantrel::SplitResult r = vantrel::SplitIntoParts(host, home, source, ours, kParts);
        tOurs.push_back(bench::SecondsSince(t0));
        if (r.outcome != vantrel::SplitOutcome::Written) {
            std::fprintf(stderr, "the split tool failed\n");
            return 1;
        }
        wOurs = Count(r.folder);
    }
    clean();
    fs::remove_all(ours, ec);
    fs::remove_all(theirs, ec);
    fs::remove_all(home, ec);

    const double size = static_cast<double>(fs::file_size(source)) / (1024.0 * 1024.0);
    const double mSplit = Median(tSplit), mOurs = Median(tOurs);
    std::printf("source: %.1f MB, %d parts, median of %d interleaved rounds\n", size, kParts, kRounds);
    std::printf("split -n l/%d      %8.3f s %8.1f MB/s   %d parts, %llu lines, %llu bytes\n", kParts, mSplit,
                size / mSplit, wSplit.parts, static_cast<unsigned long long>(wSplit.lines),
                static_cast<unsigned long long>(wSplit.bytes));
    std::printf("SplitIntoParts     %8.3f s %8.1f MB/s   %d parts, %llu lines, %llu bytes"
                " (a title line in every part, LF ends)\n",
                mOurs, size / mOurs, wOurs.parts, static_cast<unsigned long long>(wOurs.lines),
                static_cast<unsigned long long>(wOurs.bytes));
    std::printf("SplitIntoParts time / split time: %.2f (goal <= 1.5)\n", mOurs / mSplit);
    return 0;
}
