// Times the search over a folder of CSV files, the same engine the window runs, through a host
// that draws nothing; and times grep and ripgrep over the same folder on the same criteria, in
// the same run, interleaved, best of 5, with their hit counts beside the search's.
//
//   search_bench                       generates (once) /work/bench-data/search: 32 files, ~335 MB
//   search_bench --folder DIR          searches DIR instead
//   search_bench --quick               a 40 MB folder, for a fast look
//   search_bench --rounds N            best of N (5)
//   search_bench --only TEXT           only the cases whose name holds TEXT (e.g. "Regex")
//   search_bench --memory              the peak memory of a search of a 2 GB folder with few hits
//                                      (the generated files linked six times over, no disk used)
//   search_bench --print [--lookup N] [--match N] [--criteria TEXT] [--folder DIR] [--threads N]
//                                      runs one search and prints every line it would put in the
//                                      grid (header lines too) on stdout, nothing else; the
//                                      figures go to stderr. Two builds or two lookup types can
//                                      then be compared with diff.
//   search_bench --grid                one search filling the grid model
//
// Goals, one thread: whole-row "Contains" at most 0.7x grep -r -c -i -F and within 1.2x of
// rg -j1; by column at most 1.0x grep; "Regex" at most 1.0x grep -P; Soundex and Metaphone by
// column at most 1.5x grep. All threads: whole-row "Contains" within 1.5x of rg. Peak memory of
// the 2 GB search under 64 MB.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "common/BenchCommon.h"
#include "common/CustomerCorpus.h"
#include "common/NullSearchHost.h"
#include "common/SearchTools.h"
#include "csv/ScanFolders.h"
#include "search/CriteriaText.h"
#include "search/SearchDriver.h"
#include "search/SearchHost.h"
#include "results/ResultGridModel.h"

using namespace vantrel;

namespace {

using NullHost = bench::NullSearchHost;
using bench::FolderBytes;
using bench::RunTool;
using bench::ToolRun;

struct Outcome {
    double seconds = 0;
    std::int64_t records = 0;
    std::int64_t results = 0;
};

Outcome RunSearch(NullHost& host, int threads) {
    SearchDriver search(host);
    search.SetWorkers(threads);
    const auto start = bench::Clock::now();
    search.Run();
    return Outcome{bench::SecondsSince(start), search.recordssearched(), search.resultcount()};
}

// A folder of `copies` hard links to every CSV file of `from`: large without taking disk space.
std::string LinkedFolder(const std::string& from, int copies) {
    const std::string folder = from + "-linked" + std::to_string(copies);
    if (std::filesystem::exists(folder + "/.complete")) return folder;
    std::filesystem::remove_all(folder);
    std::error_code ec;
    int n = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(from, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || !IsCsvName(it->path().filename().string())) continue;
        for (int c = 0; c < copies; ++c) {
            const std::string sub = folder + "/copy" + std::to_string(c);
            std::filesystem::create_directories(sub);
            std::filesystem::create_hard_link(it->path(), sub + "/" + std::to_string(n) + ".csv", ec);
            if (ec) std::filesystem::copy_file(it->path(), sub + "/" + std::to_string(n) + ".csv", ec);
        }
        ++n;
    }
    std::ofstream(folder + "/.complete") << "linked\n";
    return folder;
}

long PeakKilobytes() {
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    std::string criteria;
    int lookup = kContains;
    int match = 0;
    bool print = false;
    bool fillGrid = false;
    bool memory = false;
    bool memoryChild = false;
    int maxresults = 320000;
    int rounds = 5;
    int threads = 0;
    bool quick = false;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&] { return bench::OptionValue(argc, argv, i); };
        if (a == "--folder") folder = next();
        else if (a == "--criteria") criteria = next();
        else if (a == "--lookup") lookup = std::atoi(next().c_str());
        else if (a == "--match") match = std::atoi(next().c_str());
        else if (a == "--print") print = true;
        else if (a == "--grid") fillGrid = true;
        else if (a == "--memory") memory = true;
        else if (a == "--memory-child") memoryChild = true;
        else if (a == "--maxresults") maxresults = std::atoi(next().c_str());
        else if (a == "--rounds") rounds = std::max(1, std::atoi(next().c_str()));
        else if (a == "--threads") threads = std::atoi(next().c_str());
        else if (a == "--quick") quick = true;
        else if (a == "--only") only = next();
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
        const Outcome o = RunSearch(host, threads);
        model.FinishSearch();
        std::printf("%s\n%.3f s, %lld records, %lld results; grid %zu rows, %zu columns, %.1f MB\n",
                    host.status.c_str(), o.seconds, static_cast<long long>(o.records),
                    static_cast<long long>(o.results), model.RowCount(), model.ColumnCount(),
                    model.MemoryUsed() / 1e6);
        return 0;
    }

    if (print || memoryChild) {
        host.print = print;
        host.lookup = lookup;
        host.criteria = criteria.empty() ? "smith" : criteria;
        const Outcome o = RunSearch(host, threads);
        std::fflush(stdout);
        if (memoryChild) {
            // The parent reads this line.
            std::printf("peak:%ld\n%.3f s, %lld records, %lld results\n", PeakKilobytes(), o.seconds,
                        static_cast<long long>(o.records), static_cast<long long>(o.results));
            return 0;
        }
        std::fprintf(stderr, "%s\n%.3f s, %lld records, %lld results\n", host.status.c_str(), o.seconds,
                     static_cast<long long>(o.records), static_cast<long long>(o.results));
        return 0;
    }

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    if (memory) {
        const std::string big = LinkedFolder(folder, 6);
        std::size_t files = 0;
        const double mb = FolderBytes(big, files) / 1e6;
        for (int t : {1, 0}) {
            const bench::ProgramRun run = bench::RunProgram(
                {argv[0], "--memory-child", "--folder", big, "--criteria", "zzzzqqqq", "--threads",
                 std::to_string(t)},
                bench::Output::Capture);
            const std::size_t at = run.out.find("peak:");
            const long kb = at == std::string::npos ? -1 : std::atol(run.out.c_str() + at + 5);
            std::printf("%zu files, %.0f MB, few hits, %s: peak memory %.1f MB (goal under 64 MB), %s",
                        files, mb, t == 1 ? "one thread" : "all threads", kb / 1024.0,
                        run.out.substr(run.out.find('\n') + 1).c_str());
        }
        return 0;
    }

    std::size_t files = 0;
    const std::uint64_t bytes = FolderBytes(folder, files);
    const double mb = bytes / 1e6;
    std::printf("folder %s: %zu CSV files, %.1f MB; %u cores; best of %d, interleaved\n", folder.c_str(), files, mb,
                cores, rounds);

    // Brings the files into the page cache, so no side pays for the disk.
    RunTool({"grep", "-r", "-c", "-F", "zzzzqqqq", folder});

    // The tools' criteria give the same hits as the search's on the generated data (the counts
    // printed show it); "-" where no tool compares.
    struct Case {
        const char* name;
        int lookup;
        int match;
        const char* criteria;
        std::vector<std::string> grep;  // options before the folder
        std::vector<std::string> rg;
    };
    const std::vector<Case> cases = {
        {"Contains, whole row: smith", kContains, 0, "smith", {"-i", "-F", "smith"}, {"-i", "-F", "smith"}},
        {"Contains, by column: e==smith", kContains, 0, "e==smith", {"-i", "-F", "smith"}, {"-i", "-F", "smith"}},
        {"Contains, ALL: smith // leeds", kContains, 1, "smith // leeds", {"-i", "-P", "^(?=.*smith).*leeds"},
         {"-i", "-P", "^(?=.*smith).*leeds"}},
        {"Starts With, whole row: smi", kStartsWith, 0, "smi", {"-i", "-P", "(^|,)smi"}, {"-i", "(^|,)smi"}},
        {"Exact Match, by title: town==york", kExactMatch, 0, "town==york", {"-i", "-F", ",york,"},
         {"-i", "-F", ",york,"}},
        {"Soundex, by column: e==smyth", kSoundex, 0, "e==smyth", {"-i", "-F", "-e", "smith", "-e", "smyth"},
         {"-i", "-F", "-e", "smith", "-e", "smyth"}},
        {"Metaphone, by column: e==smith", kMetaphone, 0, "e==smith", {"-i", "-F", "-e", "smith", "-e", "smyth"},
         {"-i", "-F", "-e", "smith", "-e", "smyth"}},
        // A code without "0" (TH): every line goes through the matcher.
        {"Metaphone, by column: e==wood", kMetaphone, 0, "e==wood", {"-i", "-F", "-e", "wood", "-e", "white", "-e", "watson"},
         {"-i", "-F", "-e", "wood", "-e", "white", "-e", "watson"}},
        {"Regex, whole row: Sm[iy]th,[A-Z]", kRegex, 0, "Sm[iy]th,[A-Z]", {"-P", "Sm[iy]th,[A-Z]"},
         {"Sm[iy]th,[A-Z]"}},
        // Anchored patterns: a line start or a line end, alone or both.
        {"Regex, anchored: ^[0-9]+,Sara,", kRegex, 0, "^[0-9]+,Sara,", {"-P", "^[0-9]+,Sara,"}, {"^[0-9]+,Sara,"}},
        {"Regex, anchored: ^1[0-9]{3},[A-Z][a-z]+,Sm[iy]th,", kRegex, 0, "^1[0-9]{3},[A-Z][a-z]+,Sm[iy]th,",
         {"-P", "^1[0-9]{3},[A-Z][a-z]+,Sm[iy]th,"}, {"^1[0-9]{3},[A-Z][a-z]+,Sm[iy]th,"}},
        {"Regex, anchored: (urgent|refund)$", kRegex, 0, "(urgent|refund)$", {"-P", "(urgent|refund)$"},
         {"(urgent|refund)$"}},
        {"Regex, anchored: ^[0-9]+,[^,]*,Wood,.*ok$", kRegex, 0, "^[0-9]+,[^,]*,Wood,.*ok$",
         {"-P", "^[0-9]+,[^,]*,Wood,.*ok$"}, {"^[0-9]+,[^,]*,Wood,.*ok$"}},
        {"All lines: *", kContains, 0, "*", {}, {}},
    };
    std::printf("%-36s %8s %8s %8s %8s %8s %8s %8s %9s %9s %s\n", "search (best seconds)", "1 thread", "all",
                "grep", "rg -j1", "rg", "1t/grep", "1t/rg-j1", "all/rg", "hits", "tools' hits");
    for (const Case& c : cases) {
        if (!only.empty() && std::string_view(c.name).find(only) == std::string_view::npos) continue;
        host.lookup = c.lookup;
        host.match = c.match;
        host.criteria = c.criteria;
        double one = 1e99, all = 1e99, grep = 1e99, rg1 = 1e99, rg = 1e99;
        std::int64_t hits = -1, hitsAll = -1;
        ToolRun g, r1, r;
        const bool tools = !c.grep.empty();
        for (int round = 0; round < rounds; ++round) {
            const Outcome o1 = RunSearch(host, 1);
            one = std::min(one, o1.seconds);
            hits = o1.results;
            const Outcome oa = RunSearch(host, 0);
            all = std::min(all, oa.seconds);
            hitsAll = oa.results;
            if (!tools) continue;
            std::vector<std::string> args{"grep", "-r", "-c"};
            args.insert(args.end(), c.grep.begin(), c.grep.end());
            args.push_back(folder);
            g = RunTool(args);
            grep = std::min(grep, g.seconds);
            args = {"rg", "-c", "-j1", "--no-messages"};
            args.insert(args.end(), c.rg.begin(), c.rg.end());
            args.push_back(folder);
            r1 = RunTool(args);
            rg1 = std::min(rg1, r1.seconds);
            args.erase(args.begin() + 2);
            r = RunTool(args);
            rg = std::min(rg, r.seconds);
        }
        std::printf("%-36s %8.3f %8.3f", c.name, one, all);
        if (tools) {
            std::printf(" %8.3f %8.3f %8.3f %7.2fx %7.2fx %8.2fx %9lld %lld %lld %lld%s", grep, rg1, rg, one / grep,
                        one / rg1, all / rg, static_cast<long long>(hits), static_cast<long long>(g.hits),
                        static_cast<long long>(r1.hits), static_cast<long long>(r.hits),
                        g.hits == hits && r1.hits == hits && r.hits == hits ? "" : "  COUNTS DIFFER");
        } else {
            std::printf(" %8s %8s %8s %8s %8s %9s %9lld", "-", "-", "-", "-", "-", "-", static_cast<long long>(hits));
        }
        if (hitsAll != hits) std::printf("  THREADS DIFFER: %lld", static_cast<long long>(hitsAll));
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
