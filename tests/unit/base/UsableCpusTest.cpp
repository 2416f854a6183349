/*
 * Checks how a usable CPU count is derived from cgroup limits. It parses a v2 cpu.max line and the
 * v1 quota and period files into a count rounded up, picks the process's group out of cgroup
 * listing text, and walks a group and its parents to find the tightest v2 quota. It also checks
 * how that quota combines with the affinity count. TempFolder holds real cgroup files, so the
 * walks read actual folders. A parser result of 0 means no limit or input that cannot be read.
 */
#include <gtest/gtest.h>

#include "../../common/TempFolder.h"
#include "base/UsableCpus.h"

#include <algorithm>
#include <thread>

using namespace vantrel;
using vantrel::testing::TempFolder;

TEST(UsableCpus, AQuotaGrantsItsShareOfCpusRoundedUp) {
    struct Case {
        const char* cpuMax;
        int cpus;
    };
    // Quota over period, rounded up: 150000/100000 is 1.5 and gives 2, and 100001/100000 also
    // gives 2. "max", empty text, a negative or non-numeric quota, a zero period, a missing field
    // or an extra field all give 0.
    const Case cases[] = {
        {"max 100000\n", 0},      {"200000 100000\n", 2}, {"150000 100000", 2}, {"50000 100000\n", 1},
        {"100000 100000\n", 1},   {"100001 100000\n", 2}, {"", 0},              {"max", 0},
        {"garbage here\n", 0},    {"-5 100000\n", 0},     {"100000 0\n", 0},    {"100000\n", 0},
        {"100000 100000 3\n", 0}, {"12x 100000\n", 0},    {" 400000  100000 \n", 4},
    };
    for (const Case& c : cases) EXPECT_EQ(CpusOfCpuMax(c.cpuMax), c.cpus) << '"' << c.cpuMax << '"';

    struct V1Case {
        const char* quota;
        const char* period;
        int cpus;
    };
    // Quota and period arrive from separate files; -1 gives 0, and 250000/100000 rounds up to 3.
    const V1Case v1[] = {
        {"-1\n", "100000\n", 0}, {"250000\n", "100000\n", 3}, {"50000\n", "100000\n", 1},
        {"abc\n", "100000\n", 0}, {"100000\n", "\n", 0},      {"300000\n", "100000 1\n", 0},
    };
    for (const V1Case& c : v1) EXPECT_EQ(CpusOfCfsQuota(c.quota, c.period), c.cpus) << c.quota << " / " << c.period;
}

TEST(UsableCpus, TheProcessGroupIsReadFromItsCgroupLines) {
    EXPECT_EQ(CgroupV2Group("0::/user.slice/session-4.scope\n"), "/user.slice/session-4.scope");
    const char* hybrid = "12:cpuset:/\n11:cpu,cpuacct:/docker/abc\n4:memory:/docker/abc\n0::/docker/abc\n";
    EXPECT_EQ(CgroupV1CpuGroup(hybrid), "/docker/abc");
    EXPECT_EQ(CgroupV2Group(hybrid), "/docker/abc");
    // "cpuacct" or "cpuset" alone are not the cpu controller.
    EXPECT_EQ(CgroupV1CpuGroup("3:cpuset:/a\n2:cpuacct:/b\n1:cpu:/c\n"), "/c");
    // With only cpuset and cpuacct lines there is no cpu controller, so no group is found.
    EXPECT_EQ(CgroupV1CpuGroup("3:cpuset:/a\n2:cpuacct:/b\n"), "");
    EXPECT_EQ(CgroupV2Group("1:name=systemd:/\n"), "");
    EXPECT_EQ(CgroupV2Group(""), "");
}

TEST(UsableCpus, TheTightestQuotaOfTheGroupAndItsParentsHoldsTheAffinityCount) {
    TempFolder fs;
    fs.Write("cpu.max", "max 100000\n");
    fs.Write("app/cpu.max", "300000 100000\n");
    fs.Write("app/job/cpu.max", "max 100000\n");
    fs.Write("app/job/step/cpu.max", "500000 100000\n");
    // /app/job sets no limit itself, but its parent app allows 3. step's own 5 is looser than
    // app's 3, so 3 holds there too. The root alone has no limit, and a group with no folder gives
    // 0.
    EXPECT_EQ(CgroupV2QuotaCpus(fs.path(), "/app/job"), 3);
    EXPECT_EQ(CgroupV2QuotaCpus(fs.path(), "/app/job/step"), 3);
    EXPECT_EQ(CgroupV2QuotaCpus(fs.path(), "/"), 0);
    EXPECT_EQ(CgroupV2QuotaCpus(fs.path(), "/other"), 0);

    struct Case {
        int affinity;
        const char* cgroup;
        int cpus;
    };
    // The result is the affinity capped by the quota, with 0 meaning no cap: affinity 2 under
    // quota 3 gives 2, an empty cgroup text keeps 8, and an affinity of 0 still yields 1.
    const Case cases[] = {
        {8, "0::/app/job\n", 3},   {2, "0::/app/job\n", 2}, {8, "0::/\n", 8},
        {1, "0::/app\n", 1},       {0, "0::/\n", 1},        {8, "", 8},
        {8, "0::/app/job/step\n", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UsableCpusOf(c.affinity, c.cgroup, fs.path()), c.cpus) << c.affinity << " " << c.cgroup;
}

TEST(UsableCpus, AVersionOneQuotaIsFoundInEitherCpuFolder) {
    for (const char* folder : {"cpu", "cpu,cpuacct"}) {
        SCOPED_TRACE(folder);
        TempFolder fs;
        // A container sees its own group at the root of the hierarchy, under whatever path
        // /proc/self/cgroup names.
        fs.Write(std::string(folder) + "/cpu.cfs_quota_us", "200000\n");
        fs.Write(std::string(folder) + "/cpu.cfs_period_us", "100000\n");
        // The quota files sit directly in the cpu folder while the group is /docker/abc, and 2 is
        // still found. A line without the cpu controller finds no quota, so the affinity of 16
        // stands.
        EXPECT_EQ(UsableCpusOf(16, "4:cpu,cpuacct:/docker/abc\n", fs.path()), 2);
        EXPECT_EQ(UsableCpusOf(16, "4:memory:/docker/abc\n", fs.path()), 16);
    }
}

TEST(UsableCpus, TheSystemsFigureIsAtLeastOneAndAtMostTheMachines) {
    const int cpus = UsableCpus();
    EXPECT_GE(cpus, 1);
    // hardware_concurrency may report 0, hence the max with 1 for the upper bound.
    EXPECT_LE(static_cast<unsigned>(cpus), std::max(1u, std::thread::hardware_concurrency()));
}
