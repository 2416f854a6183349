#pragma once
// How many CPUs this process may keep busy at once: the CPUs its affinity mask lets it run on,
// fewer when its control group's CPU quota grants less time than that (a container limited to
// two CPUs' time on a machine of 64). A quota's share of a CPU counts as a whole one.
//
//   const int cpus = UsableCpus();   // at least 1
#include <string>
#include <string_view>

namespace vantrel {

// The CPUs a cgroup v2 "cpu.max" text grants ("<quota> <period>", or "max <period>" for no
// quota), rounded up: "150000 100000" gives 2. 0 when it sets no quota or is not such a text.
int CpusOfCpuMax(std::string_view cpuMax);
// The same from cgroup v1's "cpu.cfs_quota_us" ("-1": no quota) and "cpu.cfs_period_us" texts.
int CpusOfCfsQuota(std::string_view quota, std::string_view period);

// The process's group in the cgroup v2 hierarchy ("0::<path>") and in the v1 hierarchy that has
// the "cpu" controller ("<n>:cpu,cpuacct:<path>"), from the text of /proc/self/cgroup; empty
// when it names none.
std::string CgroupV2Group(std::string_view procSelfCgroup);
std::string CgroupV1CpuGroup(std::string_view procSelfCgroup);

// The tightest quota of `group` and of every group above it, with the hierarchy mounted at
// `root` (a group not found under `root` is the root's own: a container sees its group there);
// 0 when none sets one. The v2 files are "cpu.max", the v1 files "cpu.cfs_quota_us" and
// "cpu.cfs_period_us".
int CgroupV2QuotaCpus(const std::string& root, const std::string& group);
int CgroupV1QuotaCpus(const std::string& root, const std::string& group);

// `affinityCpus` held to the quotas found from `procSelfCgroup` under the cgroup file system
// mounted at `cgroupFs` (v2 there, v1 in its "cpu" and "cpu,cpuacct" folders); at least 1.
int UsableCpusOf(int affinityCpus, std::string_view procSelfCgroup, const std::string& cgroupFs);

// The figure for this process, read from the system now.
int UsableCpus();

}  // namespace vantrel
