// Times the search on one thread and on all threads over the folder shapes users have, beside
// ripgrep on all threads (rg -c -i -F) and on one (rg -j1): whole processes, interleaved, best and
// median of several rounds, hit counts printed beside rg's.
//
//   threads_bench                    the shapes "small" (2,000 files of 1-300 KB, mixed
//                                    separators, quoting and line ends) and "medium" (30 files of
//                                    10 MB), generated once under /work/bench-data
//   threads_bench --big              also "big": one file of 1 GB
//   threads_bench --shape NAME       one shape only (small, medium or big)
//   threads_bench --load             each shape measured quiet, then again while busy loops (child
//                                    processes this program starts and ends) keep half the cores
//                                    busy
//   threads_bench --rounds N         best and median of N (5)
//   threads_bench --criteria TEXT    whole-row "Contains" criteria ("smith"); rg looks for the same
//                                    text with -i -F
//   threads_bench --child FOLDER CRITERIA THREADS
//                                    one search as its own process; prints "<results> <records>"
//
// Goals: all threads never slower than one thread (within 5%) on any shape; all threads within
// 1.5x of rg on "small" and "medium" quiet, within 2x loaded.
#include <sched.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/BenchCommon.h"
#include "common/CustomerCorpus.h"
#include "common/NullSearchHost.h"
#include "common/SearchTools.h"
#include "csv/ScanFolders.h"
#include "search/SearchDriver.h"

using namespace vantrel;

namespace {

constexpr const char* kSmallFolder = "/work/bench-data/threads-small";
constexpr const char* kMediumFolder = "/work/bench-data/threads-medium";
constexpr const char* kBigFolder = "/work/bench-data/threads-big";

// 2,000 files whose sizes spread evenly over the logarithm from 1 KB to 300 KB, in 40 folders;
// each file has its own separator, line end and share of quoted fields.
void GenerateSmallFiles(const std::string& folder) {
    bench::Random r;
    const char separators[] = {',', ';', '\t', '|'};
    std::string text;
    for (int f = 0; f < 2000; ++f) {
        const std::string sub = folder + "/team" + std::to_string(f % 40);
        std::filesystem::create_directories(sub);
        const char sep = separators[r.Below(4)];
        const std::string end = r.Below(3) == 0 ? "\r\n" : "\n";
        const bool quoteAll = r.Below(4) == 0;
        const double kb = std::exp(std::log(1.0) + (std::log(300.0) - std::log(1.0)) * r.Below(10000) / 10000.0);
        const std::size_t bytes = static_cast<std::size_t>(kb * 1024);
        auto field = [&](const std::string& value, bool quote) {
            if (quote || quoteAll) {
                text += '"';
                text += value;
                text += '"';
            } else {
                text += value;
            }
        };
        text.clear();
        const char* titles[] = {"Id", "First Name", "Last Name", "Town", "Email", "Phone", "Balance", "Note"};
        for (int t = 0; t < 8; ++t) {
            if (t) text += sep;
            field(titles[t], false);
        }
        text += end;
        for (std::uint64_t id = 1; text.size() < bytes; ++id) {
            const char* first = bench::Pick(r, bench::kFirst);
            const char* last = bench::Pick(r, bench::kLast);
            field(std::to_string(id), false);
            text += sep;
            field(first, false);
            text += sep;
            field(last, false);
            text += sep;
            field(bench::Pick(r, bench::kTown), false);
            text += sep;
            field(std::string(first) + "." + last + "@example.org", false);
            text += sep;
            field("0113 496 " + std::to_string(r.Below(10000)), false);
            text += sep;
            field(std::to_string(r.Below(100000)) + "." + std::to_string(r.Below(100)), false);
            text += sep;
            // A note with the separator inside it is quoted.
            std::string note;
            const std::size_t words = 2 + r.Below(6);
            const bool inner = r.Below(6) == 0;
            for (std::size_t w = 0; w < words; ++w) {
                if (w) note += inner && w == 2 ? std::string(1, sep) + " " : " ";
                note += bench::Pick(r, bench::kWords);
            }
            field(note, inner);
            text += end;
        }
        std::ofstream(sub + "/list_" + std::to_string(f) + ".csv", std::ios::binary) << text;
    }
}

void Ensure(const std::string& folder, void (*generate)(const std::string&)) {
    const std::string marker = folder + "/.complete";
    if (std::filesystem::exists(marker)) return;
    std::fprintf(stderr, "generating %s ...\n", folder.c_str());
    std::filesystem::remove_all(folder);
    generate(folder);
    std::ofstream(marker) << "generated\n";
}

struct Shape {
    const char* name;
    std::string folder;
};

struct Timed {
    double seconds = -1;
    std::int64_t hits = -1;
};

// One search in a process of its own: the whole process is timed, as rg's is.
Timed RunSearchProcess(const std::string& self, const std::string& folder, const std::string& criteria,
                       int threads) {
    const bench::ProgramRun run =
        bench::RunProgram({self, "--child", folder, criteria, std::to_string(threads)}, bench::Output::Capture);
    Timed t;
    if (!run.succeeded) {
        std::fprintf(stderr, "search: %s\n", run.error.c_str());
        return t;
    }
    t.seconds = run.seconds;
    t.hits = std::atoll(run.out.c_str());
    return t;
}

// rg's count: the sum of its "path:count" lines.
Timed RunRg(const std::vector<std::string>& args) {
    const bench::ToolRun run = bench::RunTool(args);
    return Timed{run.seconds, run.seconds < 0 ? -1 : run.hits};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return load;
}

int AffinityCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : -1;
}

// Busy loops in child processes, one per core asked for, until the object goes.
class BusyLoad {
public:
    explicit BusyLoad(int processes) {
        for (int i = 0; i < processes; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile std::uint64_t n = 0;
                for (;;) n = n + 1;
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~BusyLoad() {
        for (pid_t pid : pids_) kill(pid, SIGKILL);
        for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
    }
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

private:
    std::vector<pid_t> pids_;
};

void MeasureShape(const std::string& self, const Shape& shape, const std::string& criteria, int rounds,
                  const char* condition) {
    std::size_t files = 0;
    const std::uint64_t bytes = bench::FolderBytes(shape.folder, files);
    // Into the page cache first, so no side pays for the disk.
    RunRg({"rg", "-c", "-i", "-F", "--no-messages", criteria, shape.folder});
    const double loadBefore = LoadAverage();
    std::vector<double> one, all, rg1, rg;
    std::int64_t hitsOne = -1, hitsAll = -1, hitsRg1 = -1, hitsRg = -1;
    for (int round = 0; round < rounds; ++round) {
        const Timed o = RunSearchProcess(self, shape.folder, criteria, 1);
        const Timed a = RunSearchProcess(self, shape.folder, criteria, 0);
        const Timed r1 = RunRg({"rg", "-c", "-i", "-F", "-j1", "--no-messages", criteria, shape.folder});
        const Timed r = RunRg({"rg", "-c", "-i", "-F", "--no-messages", criteria, shape.folder});
        one.push_back(o.seconds);
        all.push_back(a.seconds);
        rg1.push_back(r1.seconds);
        rg.push_back(r.seconds);
        hitsOne = o.hits;
        hitsAll = a.hits;
        hitsRg1 = r1.hits;
        hitsRg = r.hits;
    }
    const double bOne = *std::min_element(one.begin(), one.end());
    const double bAll = *std::min_element(all.begin(), all.end());
    const double bRg1 = *std::min_element(rg1.begin(), rg1.end());
    const double bRg = *std::min_element(rg.begin(), rg.end());
    std::printf("%-6s %-6s %5zu files %7.1f MB load %5.2f-%5.2f | best: 1t %.3f all %.3f rg-j1 %.3f rg %.3f | "
                "median: 1t %.3f all %.3f rg-j1 %.3f rg %.3f | all/1t %.2f (median %.2f) all/rg %.2f (median "
                "%.2f) 1t/rg-j1 %.2f | hits %lld %lld rg %lld %lld%s\n",
                shape.name, condition, files, bytes / 1e6, loadBefore, LoadAverage(), bOne, bAll, bRg1, bRg,
                Median(one), Median(all), Median(rg1), Median(rg), bAll / bOne, Median(all) / Median(one),
                bAll / bRg, Median(all) / Median(rg), bOne / bRg1, static_cast<long long>(hitsOne),
                static_cast<long long>(hitsAll), static_cast<long long>(hitsRg1), static_cast<long long>(hitsRg),
                hitsOne == hitsAll && hitsAll == hitsRg && hitsRg == hitsRg1 ? "" : "  COUNTS DIFFER");
    std::fflush(stdout);
}

int Child(const std::string& folder, const std::string& criteria, int threads) {
    bench::NullSearchHost host;
    host.folder = folder;
    host.criteria = criteria;
    host.lookup = kContains;
    host.settings.maxresults = 100000000;
    SearchDriver search(host);
    search.SetWorkers(threads);
    search.Run();
    // The window's thread's own processor time: what the other threads cannot take from it.
    struct rusage self {};
    getrusage(RUSAGE_THREAD, &self);
    const double cpu = self.ru_utime.tv_sec + self.ru_stime.tv_sec + (self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e6;
    std::printf("%lld %lld %.4f\n", static_cast<long long>(search.resultcount()),
                static_cast<long long>(search.recordssearched()), cpu);
    return 0;
}

void GenerateMedium(const std::string& folder) { bench::GenerateCustomers(folder, 30, 10u << 20); }
void GenerateBig(const std::string& folder) { bench::GenerateCustomers(folder, 1, 1u << 30); }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--child") return Child(argv[2], argv[3], std::atoi(argv[4]));
    int rounds = 5;
    bool big = false;
    bool load = false;
    std::string only;
    std::string criteria = "smith";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&] { return bench::OptionValue(argc, argv, i); };
        if (a == "--rounds") rounds = std::max(1, std::atoi(next().c_str()));
        else if (a == "--big") big = true;
        else if (a == "--load") load = true;
        else if (a == "--shape") only = next();
        else if (a == "--criteria") criteria = next();
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    std::vector<Shape> shapes;
    if (only.empty() || only == "small") {
        Ensure(kSmallFolder, GenerateSmallFiles);
        shapes.push_back({"small", kSmallFolder});
    }
    if (only.empty() || only == "medium") {
        Ensure(kMediumFolder, GenerateMedium);
        shapes.push_back({"medium", kMediumFolder});
    }
    if (big || only == "big") {
        Ensure(kBigFolder, GenerateBig);
        shapes.push_back({"big", kBigFolder});
    }
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::printf("%d cores, %d in this process's affinity mask; whole-row Contains \"%s\" against rg -c -i -F; "
                "best and median of %d, interleaved\n",
                cores, AffinityCpus(), criteria.c_str(), rounds);
    for (const Shape& shape : shapes) {
        MeasureShape(self, shape, criteria, rounds, "quiet");
        if (load) {
            BusyLoad busy(cores / 2);
            MeasureShape(self, shape, criteria, rounds, "loaded");
        }
    }
    return 0;
}
