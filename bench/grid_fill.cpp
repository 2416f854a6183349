// Fills the result grid model with 320,000 hits the way a search does (32 files of 10,000 hit
// lines each, with their header lines) and prints the time taken and the memory held, against
// the bytes of the result lines themselves.
// Goals: under 0.2 seconds, and under three times the bytes of the results.
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/BenchCommon.h"
#include "results/ResultGridModel.h"

namespace {

long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace

int main() {
    constexpr int kFiles = 32;
    constexpr int kHitsPerFile = 10000;
    const char* towns[] = {"Leeds", "York", "Hull", "Bradford, West Yorkshire", "Sheffield"};

    std::vector<std::vector<std::string>> files(kFiles);
    std::size_t resultBytes = 0;
    for (int f = 0; f < kFiles; ++f) {
        const std::string path = "/work/bench-data/customers/region" + std::to_string(f % 7) + "/customers_" +
                                 std::to_string(f) + ".csv";
        auto& lines = files[f];
        lines.push_back(R"("Source","Row","Id","First Name","Last Name","Street","Town","Postcode","Phone","Note")");
        for (int i = 0; i < kHitsPerFile; ++i) {
            const std::string n = std::to_string(f * kHitsPerFile + i);
            lines.push_back("\"" + path + "\",\"" + std::to_string(i + 1) + "\",\"" + n + "\",\"Anne-Marie\",\"Smith" +
                            n + "\",\"" + std::to_string(i % 300) + " High Street\",\"" + towns[i % 5] +
                            "\",\"LS" + std::to_string(i % 99) + " 4AB\",\"0113 496 " + n + "\",\"said \"\"call back\"\"\"");
        }
        for (const std::string& l : lines) resultBytes += l.size();
    }

    const long residentBefore = ResidentBytes();
    const auto start = bench::Clock::now();
    vantrel::ResultGridModel model;
    for (const auto& lines : files) model.AddResultLines(lines, false);
    model.FinishSearch();
    const auto stop = bench::Clock::now();
    const long residentAfter = ResidentBytes();

    const double seconds = bench::Seconds(start, stop);
    const double held = static_cast<double>(model.MemoryUsed());
    std::printf("rows: %zu (%d hits), columns: %zu\n", model.RowCount(), kFiles * kHitsPerFile, model.ColumnCount());
    std::printf("result lines: %.1f MB\n", resultBytes / 1e6);
    std::printf("fill time: %.3f s (goal < 0.2 s)\n", seconds);
    std::printf("model memory: %.1f MB = %.2fx the result lines (goal < 3x)\n", held / 1e6, held / resultBytes);
    std::printf("resident growth: %.1f MB = %.2fx\n", (residentAfter - residentBefore) / 1e6,
                static_cast<double>(residentAfter - residentBefore) / resultBytes);
    // Reads a cell back so the fill cannot be optimised away.
    std::printf("last cell: %.*s\n", static_cast<int>(model.Cell(model.RowCount() - 1, 2).size()),
                model.Cell(model.RowCount() - 1, 2).data());
    return seconds < 1.0 && held < 3.0 * resultBytes ? 0 : 1;
}
