// Reading and splitting speed of the CSV core, measured against wc -l and cat on the same files
// in the same run.
//
//   build/bench/csv_bench [folder] [megabytes]
//
// Makes (once) a corpus of CSV files under the folder (default /work/bench-data/csv, at least
// 200 MB): quoted fields with commas and doubled quotes inside, UTF-8 names, numbers, dates.
// Then times, best of several rounds with a warm page cache:
//   cat files > /dev/null, wc -l files, LineReader alone, LineReader + SplitCsvInto per line.
#include <glib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/LineReader.h"
#include "common/BenchCommon.h"
#include "csv/DetectSeparator.h"
#include "csv/SplitCsv.h"

using namespace vantrel;
using bench::Clock;

namespace {

// The corpus is split into this many equal parts; each BestOf takes kRounds timings.
constexpr int kFiles = 4;
constexpr int kRounds = 5;

// Gives 0 when stat fails, so a missing file counts as too small and Corpus makes it.
std::uint64_t FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// Writes a header, then rows formatted into a 1024-byte buffer until at least `bytes` bytes of
// rows are written. Returns false if the file cannot be opened or fails to close.
bool MakeFile(const std::string& path, std::uint64_t bytes, bench::Random& rng) {
    static const char* first[] = {"Anna", "Björn", "Zoë", "José", "Łukasz", "Søren", "Amélie", "Jürgen",
                                  "Mary", "Иван", "Ахмед", "李", "Ольга", "Chloé", "O'Neil", "Ana María"};
    // The doubled quotes here are written inside a quoted field, so they are already CSV-escaped
    // quote characters, not field ends.
    static const char* last[] = {"Müller", "Smith", "García", "Nowak", "Dubois", "Rossi", "Jensen",
                                 "van der Berg", "Kowalski", "O\"\"Brien", "Ørsted", "Петров"};
    static const char* city[] = {"München", "São Paulo", "Kraków", "New York, NY", "Zürich", "Malmö",
                                 "Paris", "Ōsaka", "Washington, D.C.", "Québec"};
    // The empty entry yields an empty quoted field, "", in the Note column.
    static const char* note[] = {"", "paid", "called back, no answer", "said \"\"later\"\", twice",
                                 "VIP; handle with care", "ümlaut test – dash", "a,b,c", "—"};
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fputs("ID,First Name,Last Name,City,Street,Zip,Born,Amount,Note,Email\n", f);
    std::uint64_t written = 0;
    char line[1024];
    // The header is not counted, and the last row can run past `bytes`.
    for (std::uint64_t id = 1; written < bytes; ++id) {
        const char* fn = first[rng.Below(16)];
        const char* ln = last[rng.Below(12)];
        const int n = std::snprintf(
            line, sizeof line,
            "%llu,\"%s\",\"%s\",\"%s\",\"%u %s Street, Apt %u\",%05u,%04u-%02u-%02u,%u.%02u,\"%s\",%s.%u@example.org\n",
            static_cast<unsigned long long>(id), fn, ln, city[rng.Below(10)], rng.Below(9999) + 1,
            last[rng.Below(12)], rng.Below(300), rng.Below(99999), 1940 + rng.Below(70), 1 + rng.Below(12),
            1 + rng.Below(28), rng.Below(100000), rng.Below(100), note[rng.Below(8)], "user", rng.Below(1000000));
        std::fwrite(line, 1, static_cast<std::size_t>(n), f);
        written += static_cast<std::uint64_t>(n);
    }
    return std::fclose(f) == 0;
}

// Each part is made only when it is smaller than totalBytes / kFiles, so existing parts are reused
// as they are. The generator advances only when a part is made, so a regenerated part's bytes
// depend on which earlier parts were made in the same call.
std::vector<std::string> Corpus(const std::string& folder, std::uint64_t totalBytes) {
    g_mkdir_with_parents(folder.c_str(), 0755);
    std::vector<std::string> files;
    bench::Random rng;
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = folder + "/part" + std::to_string(i + 1) + ".csv";
        // With the default 240 MB this gives 62,914,560 bytes per part, printed as 60 MB.
        const std::uint64_t want = totalBytes / kFiles;
        if (FileSize(path) < want) {
            std::printf("making %s (%llu MB)\n", path.c_str(), static_cast<unsigned long long>(want >> 20));
            if (!MakeFile(path, want, rng)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                std::exit(1);
            }
        }
        files.push_back(path);
    }
    return files;
}

// Seconds taken by a program run on the files, stdout discarded.
double TimeProgram(const std::vector<std::string>& args) {
    const bench::ProgramRun run = bench::RunProgram(args, bench::Output::Discard);
    // A program that cannot start or exits non-zero ends the benchmark with status 1, so every
    // time returned belongs to a successful run.
    if (!run.succeeded) {
        std::fprintf(stderr, "%s failed: %s\n", args[0].c_str(), run.error.c_str());
        std::exit(1);
    }
    return run.seconds;
}

std::uint64_t sink = 0;  // keeps the loops' work observable

// One LineReader is reopened for each file, and its time includes the opens. Adding line lengths
// to sink gives the loop a result that is used.
double ReadOnly(const std::vector<std::string>& files) {
    const auto t0 = Clock::now();
    LineReader reader;
    std::string_view line;
    for (const std::string& path : files) {
        if (!reader.Open(path)) std::exit(1);
        while (reader.ReadLine(line)) sink += line.size();
    }
    return bench::SecondsSince(t0);
}

// Each file's first line is the header. It is used only to choose the separator, and the data
// lines that follow are split with it.
double ReadAndSplit(const std::vector<std::string>& files, std::uint64_t& fieldCount) {
    const auto t0 = Clock::now();
    LineReader reader;
    std::vector<std::string> row;
    std::string_view line;
    // Reset on every call, so after BestOf it holds one pass's count, which is the same in every
    // round.
    fieldCount = 0;
    for (const std::string& path : files) {
        if (!reader.Open(path)) std::exit(1);
        int sep = ',';
        // An empty file keeps ',' as its separator.
        if (reader.ReadLine(line)) sep = DetectSeparator(line, 0);
        while (reader.ReadLine(line)) {
            SplitCsvInto(line, sep, row);
            fieldCount += row.size();
            sink += row.back().size();
        }
    }
    return bench::SecondsSince(t0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "/work/bench-data/csv";
    // The size is in MiB; mb << 20 turns it into bytes for Corpus.
    const std::uint64_t mb = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 240;
    const std::vector<std::string> files = Corpus(folder, mb << 20);
    std::uint64_t bytes = 0;
    // MB/s is computed from the files' real sizes, headers and overshoot included, not from the
    // size asked for.
    for (const std::string& f : files) bytes += FileSize(f);
    const double total = static_cast<double>(bytes) / (1024.0 * 1024.0);

    std::vector<std::string> cat = {"cat"}, wc = {"wc", "-l"};
    cat.insert(cat.end(), files.begin(), files.end());
    wc.insert(wc.end(), files.begin(), files.end());
    // This run's time is thrown away; it only loads the files into the page cache before the timed
    // rounds.
    TimeProgram(cat);  // warm the page cache

    const double tCat = bench::BestOf(kRounds, [&] { return TimeProgram(cat); });
    const double tWc = bench::BestOf(kRounds, [&] { return TimeProgram(wc); });
    const double tRead = bench::BestOf(kRounds, [&] { return ReadOnly(files); });
    std::uint64_t fields = 0;
    const double tSplit = bench::BestOf(kRounds, [&] { return ReadAndSplit(files, fields); });

    std::printf("corpus: %zu files, %.1f MB, %llu fields split per pass\n", files.size(), total,
                static_cast<unsigned long long>(fields));
    // Throughput for each row is the real corpus size divided by the best time.
    auto row = [&](const char* what, double s) { std::printf("%-28s %8.3f s %9.1f MB/s\n", what, s, total / s); };
    row("cat > /dev/null", tCat);
    row("wc -l", tWc);
    row("LineReader", tRead);
    row("LineReader + SplitCsvInto", tSplit);
    // Each ratio is a time over a time, so a value below 1 means the CSV core was faster than the
    // tool.
    std::printf("LineReader time / wc -l time:           %.2f (goal <= 2)\n", tRead / tWc);
    std::printf("LineReader time / cat time:             %.2f\n", tRead / tCat);
    std::printf("read+split time / wc -l time:           %.2f\n", tSplit / tWc);
    std::printf("read+split speed: %.1f MB/s (goal >= 500)\n", total / tSplit);
    std::printf("(checksum %llu)\n", static_cast<unsigned long long>(sink));
    return 0;
}
