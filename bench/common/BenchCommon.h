#pragma once
// What the benchmark programs share: timing, running the standard tools they are measured
// against (from an argument vector, never through a shell), a repeatable generator for their
// data, and hosts that show nothing.
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Host.h"
#include "base/MessageSink.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

inline double SecondsSince(Clock::time_point from) { return Seconds(from, Clock::now()); }

// The shortest of `rounds` timings: the one least disturbed by the rest of the machine.
template <class F>
double BestOf(int rounds, F&& timing) {
    double best = 1e99;
    for (int i = 0; i < rounds; ++i) best = std::min(best, timing());
    return best;
}

// Where a program's standard output goes.
enum class Output { Inherit, Discard, Capture };

struct ProgramRun {
    bool started = false;   // false: the program could not be run; `error` says why
    bool succeeded = false; // started and exited with status 0
    double seconds = 0;
    std::string out;        // standard output, with Output::Capture
    std::string error;
};

// Runs a program found on PATH from its argument vector and times it.
inline ProgramRun RunProgram(const std::vector<std::string>& args, Output output, bool quietStderr = false) {
    std::vector<gchar*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<gchar*>(a.c_str()));
    argv.push_back(nullptr);
    int flags = G_SPAWN_SEARCH_PATH;
    if (output == Output::Discard) flags |= G_SPAWN_STDOUT_TO_DEV_NULL;
    if (quietStderr) flags |= G_SPAWN_STDERR_TO_DEV_NULL;
    gchar* out = nullptr;
    gint status = 0;
    GError* error = nullptr;
    ProgramRun run;
    const auto start = Clock::now();
    run.started = g_spawn_sync(nullptr, argv.data(), nullptr, static_cast<GSpawnFlags>(flags), nullptr, nullptr,
                               output == Output::Capture ? &out : nullptr, nullptr, &status, &error);
    run.seconds = SecondsSince(start);
    if (out) run.out = out;
    g_free(out);
    if (!run.started) {
        run.error = error ? error->message : "cannot start";
        if (error) g_error_free(error);
        return run;
    }
    run.succeeded = g_spawn_check_wait_status(status, nullptr);
    if (!run.succeeded) run.error = "exit status";
    return run;
}

// The value after the option at argv[i], which `i` moves on to; the program ends when there is
// none.
inline std::string OptionValue(int argc, char** argv, int& i) {
    if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", argv[i]);
        std::exit(2);
    }
    return argv[++i];
}

// xorshift64: the same bytes on every run, so timings of two builds compare.
class Random {
public:
    std::uint64_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Next() % n); }

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

// Messages go to stderr, where they do not mix with the figures; questions are answered no.
class StderrMessages : public vantrel::MessageSink {
public:
    void Information(const std::string& qtf) override { std::fprintf(stderr, "information: %s\n", qtf.c_str()); }
    void Warning(const std::string& qtf) override { std::fprintf(stderr, "warning: %s\n", qtf.c_str()); }
    bool Question(const std::string&) override { return false; }
};

// An engine's host with a window that shows nothing; the last status text is kept.
template <class EngineHost>
class SilentHost : public EngineHost {
public:
    void ProcessEvents() override {}
    void SetProgress(vantrel::Control, std::int64_t, std::int64_t) override {}
    void SetLabel(vantrel::Control, const std::string&) override {}
    void SetStatus(const std::string& text) override { status = text; }
    void Show(vantrel::Control, bool) override {}
    void Enable(vantrel::Control, bool) override {}
    vantrel::MessageSink& Messages() override { return messages; }

    std::string status;
    StderrMessages messages;
};

}  // namespace bench
