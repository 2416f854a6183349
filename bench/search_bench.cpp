// Times the search over a folder of CSV files, the same engine the window runs, through a host
// that draws nothing; and times grep over the same folder for comparison.
//
//   search_bench                       generates (once) /work/bench-data/search: 32 files, ~320 MB
//   search_bench --folder DIR          searches DIR instead
//   search_bench --quick               a 40 MB folder, for a fast look
//   search_bench --print [--lookup N] [--match N] [--criteria TEXT] [--folder DIR]
//                                      runs one search and prints every line it would put in the
//                                      grid (header lines too) on stdout, nothing else; the
//                                      figures go to stderr. Two builds or two lookup types can
//                                      then be compared with diff.
//
// Goals: whole-row "Contains" within 3x of grep -r -c -i -F; "Regex" within 3x of grep -r -c -P.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/BenchCommon.h"
#include "common/CustomerCorpus.h"
#include "csv/ScanFolders.h"
#include "search/CriteriaText.h"
#include "search/SearchDriver.h"
#include "search/SearchHost.h"
#include "results/ResultGridModel.h"

using namespace vantrel;

namespace {

// Draws nothing; counts the grid lines, or prints them.
class NullHost : public bench::SilentHost<SearchHost> {
public:
    SearchSettings settings;
    std::string folder, criteria;
    int lookup = 0, match = 0;
    bool print = false;
    ResultGridModel* grid = nullptr;
    std::size_t gridLines = 0;

    SearchSettings Settings() override { return settings; }
    std::string SearchFolderText() override { return folder; }
    bool RemindersOn() override { return false; }
    std::string CriteriaText() override { return criteria; }
    void SetCriteriaText(const std::string& text) override { criteria = text; }
    int LookupType() override { return lookup; }
    int SearchType() override { return kFullText; }
    int MatchType() override { return match; }
    void ResetResultGrid() override { gridLines = 0; }
    void SuspendGridUpdates() override {}
    void ResumeGridUpdates() override {}
    void AddResultLines(const std::vector<std::string>& lines) override {
        gridLines += lines.size();
        if (grid) grid->AddResultLines(lines, false);
        if (print)
            for (const std::string& l : lines) {
                std::fwrite(l.data(), 1, l.size(), stdout);
                std::fputc('\n', stdout);
            }
    }
    void FinishResultGrid() override {}
};

std::uint64_t FolderBytes(const std::string& folder, std::size_t& files) {
    std::uint64_t total = 0;
    files = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && IsCsvName(it->path().filename().string())) {
            total += it->file_size(ec);
            ++files;
        }
    }
    return total;
}

// The seconds a program took, or -1 when it could not be run. grep's exit status says only
// whether it found anything.
double TimeProgram(const std::vector<std::string>& args) {
    const bench::ProgramRun run = bench::RunProgram(args, bench::Output::Capture, true);
    if (!run.started) {
        std::fprintf(stderr, "%s: %s\n", args[0].c_str(), run.error.c_str());
        return -1;
    }
    return run.seconds;
}

struct Outcome {
    double seconds = 0;
    std::int64_t records = 0;
    std::int64_t results = 0;
};

Outcome RunSearch(NullHost& host) {
    SearchDriver search(host);
    const auto start = bench::Clock::now();
    search.RunSearch();
    return Outcome{bench::SecondsSince(start), search.recordssearched(), search.resultcount()};
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    std::string criteria;
    int lookup = kContains;
    int match = 0;
    bool print = false;
    bool fillGrid = false;
    int maxresults = 320000;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--folder") folder = next();
        else if (a == "--criteria") criteria = next();
        else if (a == "--lookup") lookup = std::atoi(next().c_str());
        else if (a == "--match") match = std::atoi(next().c_str());
        else if (a == "--print") print = true;
        else if (a == "--grid") fillGrid = true;
        else if (a == "--maxresults") maxresults = std::atoi(next().c_str());
        else if (a == "--quick") quick = true;
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }

    if (folder.empty()) {
        folder = quick ? "/work/bench-data/search-quick" : bench::kCustomerCorpus;
        bench::EnsureCustomerCorpus(folder, quick ? 8 : 32, quick ? 5u << 20 : 10u << 20);
    }

    NullHost host;
    host.folder = folder;
    host.match = match;
    host.settings.maxresults = maxresults;

    if (fillGrid) {
        ResultGridModel model;
        host.grid = &model;
        host.lookup = lookup;
        host.criteria = criteria.empty() ? "smith" : criteria;
        const Outcome o = RunSearch(host);
        model.FinishSearch();
        std::printf("%s\n%.3f s, %lld records, %lld results; grid %zu rows, %zu columns, %.1f MB\n",
                    host.status.c_str(), o.seconds, static_cast<long long>(o.records),
                    static_cast<long long>(o.results), model.RowCount(), model.ColumnCount(),
                    model.MemoryUsed() / 1e6);
        return 0;
    }

    if (print) {
        host.print = true;
        host.lookup = lookup;
        host.criteria = criteria.empty() ? "smith" : criteria;
        const Outcome o = RunSearch(host);
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n%.3f s, %lld records, %lld results\n", host.status.c_str(), o.seconds,
                     static_cast<long long>(o.records), static_cast<long long>(o.results));
        return 0;
    }

    std::size_t files = 0;
    const std::uint64_t bytes = FolderBytes(folder, files);
    const double mb = bytes / 1e6;
    std::printf("folder %s: %zu CSV files, %.1f MB\n", folder.c_str(), files, mb);

    // Brings the files into the page cache, so neither side pays for the disk.
    TimeProgram({"grep", "-r", "-c", "-F", "zzzzqqqq", folder});

    const double grepF = TimeProgram({"grep", "-r", "-c", "-i", "-F", "smith", folder});
    const double grepP = TimeProgram({"grep", "-r", "-c", "-P", "Sm[iy]th,[A-Z]", folder});
    if (grepF > 0) std::printf("%-44s %7.3f s %8.1f MB/s\n", "grep -r -c -i -F smith", grepF, mb / grepF);
    if (grepP > 0) std::printf("%-44s %7.3f s %8.1f MB/s\n", "grep -r -c -P 'Sm[iy]th,[A-Z]'", grepP, mb / grepP);

    struct Case { const char* name; int lookup; int match; const char* criteria; double grep; };
    const Case cases[] = {
        {"Contains, whole row: smith", kContains, 0, "smith", grepF},
        {"Contains, by column: e==smith", kContains, 0, "e==smith", grepF},
        {"Contains, ALL: smith // leeds", kContains, 1, "smith // leeds", grepF},
        {"Starts With, whole row: smi", kStartsWith, 0, "smi", 0},
        {"Exact Match, by title: town==york", kExactMatch, 0, "town==york", 0},
        {"Soundex, by column: e==smyth", kSoundex, 0, "e==smyth", 0},
        {"Metaphone, by column: e==smith", kMetaphone, 0, "e==smith", 0},
        {"Regex, whole row: Sm[iy]th,[A-Z]", kRegex, 0, "Sm[iy]th,[A-Z]", grepP},
        {"All lines: *", kContains, 0, "*", 0},
    };
    std::printf("%-44s %9s %11s %12s %10s %s\n", "search", "seconds", "MB/s", "records/s", "results", "vs grep");
    for (const Case& c : cases) {
        host.lookup = c.lookup;
        host.match = c.match;
        host.criteria = c.criteria;
        const Outcome o = RunSearch(host);
        std::printf("%-44s %9.3f %11.1f %12.0f %10lld", c.name, o.seconds, mb / o.seconds, o.records / o.seconds,
                    static_cast<long long>(o.results));
        if (c.grep > 0) std::printf("  %.2fx", o.seconds / c.grep);
        std::printf("\n");
    }
    return 0;
}
