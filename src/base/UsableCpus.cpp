/*
 * Counts the CPUs the process may use: those in its affinity mask, lowered by any CPU quota of its
 * control group. UsableCpus gathers the affinity count and the text of /proc/self/cgroup.
 * UsableCpusOf then finds the process's v2 group and its v1 "cpu" group, reads the quota files of
 * each group and of every group above it, and keeps the tightest non-zero limit. Any parse that
 * fails gives 0, meaning no limit, and the result is at least 1.
 */
#include "base/UsableCpus.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <thread>

namespace vantrel {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The words of a short text, split at white space.
std::string_view NextWord(std::string_view& text) {
    // Once only blanks remain it returns "", which callers use to check that no further word
    // follows.
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    std::size_t j = i;
    while (j < text.size() && !IsSpace(text[j])) ++j;
    const std::string_view word = text.substr(i, j - i);
    text.remove_prefix(j);
    return word;
}

// A positive decimal number making up the whole word; 0 otherwise.
std::int64_t Positive(std::string_view word) {
    // A word such as "max" or "-1" is not a positive number and gives 0, so an unlimited quota
    // counts as no limit.
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
    if (ec != std::errc() || end != word.data() + word.size() || n <= 0) return 0;
    return n;
}

int QuotaCpus(std::int64_t quota, std::int64_t period) {
    if (quota <= 0 || period <= 0) return 0;
    // Rounds up: quota 150000 over period 100000 gives 2 CPUs.
    const std::int64_t cpus = quota / period + (quota % period != 0);
    // The cap of 2^20 keeps the cast to int from overflowing.
    return static_cast<int>(std::min<std::int64_t>(cpus, 1 << 20));
}

std::string ReadSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file reads as "", which every parser here turns into 0.
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of /proc/self/cgroup: "<id>:<controllers>:<path>".
template <typename Take>
std::string FindGroup(std::string_view text, Take take) {
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        const std::string_view line = text.substr(0, lf);
        // The last line may lack a line feed; lf is then npos and the rest of the text is taken.
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        const std::size_t a = line.find(':');
        // Lines without two colons are skipped.
        if (a == std::string_view::npos) continue;
        const std::size_t b = line.find(':', a + 1);
        if (b == std::string_view::npos) continue;
        // The path is everything after the second colon, colons inside it included.
        if (take(line.substr(0, a), line.substr(a + 1, b - a - 1))) return std::string(line.substr(b + 1));
    }
    return {};
}

// The smallest non-zero figure `cpusIn(folder)` gives for `group` and each group above it, up to
// `root` itself.
template <typename CpusIn>
int TightestUp(const std::string& root, const std::string& group, CpusIn cpusIn) {
    int tightest = 0;
    std::string g = group;
    for (;;) {
        while (!g.empty() && g.back() == '/') g.pop_back();
        const int cpus = cpusIn(root + g);
        // 0 means no limit here, so it never replaces a real figure.
        if (cpus > 0 && (tightest == 0 || cpus < tightest)) tightest = cpus;
        if (g.empty()) break;
        const std::size_t slash = g.rfind('/');
        g.resize(slash == std::string::npos ? 0 : slash);
    }
    return tightest;
}

// A value of 0 or less counts as no limit: Tighter(0, 3) is 3 and Tighter(4, 3) is 3.
int Tighter(int a, int b) {
    if (a <= 0) return b;
    if (b <= 0) return a;
    return std::min(a, b);
}

}  // namespace

int CpusOfCpuMax(std::string_view cpuMax) {
    const std::string_view quota = NextWord(cpuMax);
    const std::string_view period = NextWord(cpuMax);
    // Anything after the two words rejects the content and gives 0.
    if (!NextWord(cpuMax).empty()) return 0;
    return QuotaCpus(Positive(quota), Positive(period));
}

int CpusOfCfsQuota(std::string_view quota, std::string_view period) {
    const std::string_view q = NextWord(quota);
    const std::string_view p = NextWord(period);
    // A v1 quota of -1 is not positive and so gives 0, no limit.
    if (!NextWord(quota).empty() || !NextWord(period).empty()) return 0;
    return QuotaCpus(Positive(q), Positive(p));
}

std::string CgroupV2Group(std::string_view procSelfCgroup) {
    return FindGroup(procSelfCgroup,
                     [](std::string_view id, std::string_view controllers) { return id == "0" && controllers.empty(); });
}

std::string CgroupV1CpuGroup(std::string_view procSelfCgroup) {
    return FindGroup(procSelfCgroup, [](std::string_view, std::string_view controllers) {
        // "cpu" must be a whole entry of the comma list, so "cpu,cpuacct" matches and "cpuset"
        // does not.
        while (!controllers.empty()) {
            const std::size_t comma = controllers.find(',');
            if (controllers.substr(0, comma) == "cpu") return true;
            controllers.remove_prefix(comma == std::string_view::npos ? controllers.size() : comma + 1);
        }
        return false;
    });
}

int CgroupV2QuotaCpus(const std::string& root, const std::string& group) {
    return TightestUp(root, group, [](const std::string& folder) { return CpusOfCpuMax(ReadSmallFile(folder + "/cpu.max")); });
}

int CgroupV1QuotaCpus(const std::string& root, const std::string& group) {
    return TightestUp(root, group, [](const std::string& folder) {
        return CpusOfCfsQuota(ReadSmallFile(folder + "/cpu.cfs_quota_us"),
                              ReadSmallFile(folder + "/cpu.cfs_period_us"));
    });
}

int UsableCpusOf(int affinityCpus, std::string_view procSelfCgroup, const std::string& cgroupFs) {
    int quota = 0;
    const std::string v2 = CgroupV2Group(procSelfCgroup);
    // Both kinds of line may appear in the same file; each quota found can only lower the result.
    if (!v2.empty()) quota = Tighter(quota, CgroupV2QuotaCpus(cgroupFs, v2));
    const std::string v1 = CgroupV1CpuGroup(procSelfCgroup);
    if (!v1.empty()) {
        // The v1 cpu controller is looked for under both mount names, "cpu" and "cpu,cpuacct".
        quota = Tighter(quota, CgroupV1QuotaCpus(cgroupFs + "/cpu", v1));
        quota = Tighter(quota, CgroupV1QuotaCpus(cgroupFs + "/cpu,cpuacct", v1));
    }
    // Never below 1, even when the affinity count and every quota read as 0.
    return std::max(1, Tighter(affinityCpus, quota));
}

int UsableCpus() {
    int affinity = 0;
    // Room for machines of many CPUs: a set too small for the kernel's mask makes the call fail.
    for (int size = 1024; size <= (1 << 16) && affinity == 0; size *= 4) {
        cpu_set_t* set = CPU_ALLOC(static_cast<std::size_t>(size));
        if (set == nullptr) break;
        const std::size_t bytes = CPU_ALLOC_SIZE(static_cast<std::size_t>(size));
        CPU_ZERO_S(bytes, set);
        if (sched_getaffinity(0, bytes, set) == 0) affinity = CPU_COUNT_S(bytes, set);
        CPU_FREE(set);
    }
    // When every size fails, the hardware thread count is used; it may itself be 0, and
    // UsableCpusOf still returns at least 1.
    if (affinity <= 0) affinity = static_cast<int>(std::thread::hardware_concurrency());
    return UsableCpusOf(affinity, ReadSmallFile("/proc/self/cgroup"), "/sys/fs/cgroup");
}

}  // namespace vantrel
