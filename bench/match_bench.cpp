// Speed of the six row matchers over generated CSV rows, whole-row and by column, against grep
// on the same lines in the same run: "grep -c -i -F" for the literal lookups, "grep -c -P" for
// regular expressions.
//
//   build/bench/match_bench [rows]      (default 1000000; data goes to a temporary folder)
#include <glib.h>
#include <glib/gstdio.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/BenchCommon.h"
#include "search/RowMatcher.h"

using namespace vantrel;

namespace {

using bench::Clock;

// The name pools mix plain ASCII with accented UTF-8 names, so the matchers are timed on
// multi-byte text as well as ASCII.
const char* const kFirst[] = {"James", "Mary", "Robert", "Patricia", "John", "Jennifer", "Michael",
                              "Linda", "David", "Elizabeth", "William", "Barbara", "Richard",
                              "Susan", "Joseph", "Jessica", "Thomas", "Sarah", "Chloé", "Zoë"};
// Smith and Smyth both sit here and both match the regex Sm[iy]th; Schmidt and the other near
// spellings give the sound-alike matchers rows to tell apart.
const char* const kLast[] = {"Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller",
                             "Davis", "Rodriguez", "Martinez", "Hernandez", "Lopez", "Gonzalez",
                             "Wilson", "Anderson", "Thomas", "Taylor", "Moore", "Jackson",
                             "Martin", "Lee", "Perez", "Thompson", "White", "Harris", "Smyth",
                             "Sánchez", "Müller", "Knight", "Schmidt"};
const char* const kCity[] = {"Leeds", "York", "London", "Manchester", "Bristol", "Leicester",
                             "Sheffield", "Liverpool", "Newcastle", "Nottingham", "Oxford",
                             "Cambridge", "Göteborg", "Zürich", "Kraków"};
const char* const kStreet[] = {"High Street", "Station Road", "Main Street", "Park Road",
                               "Church Lane", "London Road", "Victoria Road", "Green Lane"};

// The rows are views into text, so text must stay unchanged once they are made; Generate fills
// rows only after the whole text is written.
struct Data {
    std::string text;                    // every row, each followed by a line feed
    // Each view ends before its row's line feed.
    std::vector<std::string_view> rows;
};

// Makes seven fields per row to fit kTitleLine: id, first name, last name, a quoted "number
// street, city" address holding a comma, a city, an email and a phone. The fixed seed 2024 gives
// the same rows on every run, so hit counts can be compared between runs.
Data Generate(std::size_t count) {
    std::mt19937 random(2024);
    // items binds to a reference to the array, so the sizeof division gives its element count
    // rather than a pointer's size.
    auto pick = [&](auto& items) { return items[random() % (sizeof items / sizeof items[0])]; };
    Data d;
    // About 90 bytes a row is only an estimate; longer rows just make the string grow.
    d.text.reserve(count * 90);
    std::vector<std::size_t> starts;
    starts.reserve(count);
    char number[32];
    for (std::size_t i = 0; i < count; ++i) {
        starts.push_back(d.text.size());
        // Ids count up from 100000, so row 0 starts "100000,".
        std::snprintf(number, sizeof number, "%zu,", 100000 + i);
        d.text += number;
        const std::string first = pick(kFirst);
        const std::string last = pick(kLast);
        d.text += first + "," + last + ",";
        std::snprintf(number, sizeof number, "%u ", static_cast<unsigned>(1 + random() % 250));
        d.text += "\"" + std::string(number) + pick(kStreet) + ", " + pick(kCity) + "\",";
        d.text += pick(kCity);
        d.text += ",";
        d.text += first + "." + last + "@example.org,";
        // The phone is "0" plus nine zero-padded digits, e.g. 42 gives "0000000042".
        std::snprintf(number, sizeof number, "0%09u", static_cast<unsigned>(random() % 1000000000u));
        d.text += number;
        d.text += "\n";
    }
    d.rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // A row ends at the line feed before the next row's start. For "a\nbc\n" the starts are 0
        // and 2: row 0 ends at 1 ("a"), row 1 at size 5 minus 1 = 4 ("bc"). A count of 0 makes no
        // rows.
        const std::size_t end = (i + 1 < count ? starts[i + 1] : d.text.size()) - 1;
        d.rows.push_back(std::string_view(d.text).substr(starts[i], end - starts[i]));
    }
    return d;
}

const char* const kTitleLine = "Id,First Name,Last Name,Address,City,Email,Phone";

struct Result {
    double seconds = 0;
    long hits = 0;
};

// The matcher is set up once, then every row is matched in three passes; the fastest pass is kept
// with its hit count.
Result TimeMatcher(const Data& d, int lookup, const std::string& criterion) {
    RowMatcher m;
    m.SetCriteria(lookup, {criterion}, 9, 0);
    m.SetMatchType(0);
    m.SetFile(kTitleLine, ',');
    Result best;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        long hits = 0;
        // Each match adds one to the hit count.
        for (std::string_view row : d.rows) hits += m.Matches(row);
        const double s = bench::SecondsSince(start);
        // Run 0 seeds best; a later run replaces it only when it is faster.
        if (run == 0 || s < best.seconds) best = {s, hits};
    }
    return best;
}

// Runs grep from an argument vector (no shell) and times it; the count it prints is the hits.
Result TimeGrep(const std::vector<std::string>& args) {
    Result best;
    for (int run = 0; run < 3; ++run) {
        const bench::ProgramRun grep = bench::RunProgram(args, bench::Output::Capture);
        // Only a failure to start ends the program; grep -c exits with status 1 when nothing
        // matches, yet still prints 0, which is parsed as the count.
        if (!grep.started) {
            std::fprintf(stderr, "cannot run grep: %s\n", grep.error.c_str());
            std::exit(1);
        }
        // strtol reads the leading count; empty output gives 0 hits.
        const long hits = std::strtol(grep.out.c_str(), nullptr, 10);
        if (run == 0 || grep.seconds < best.seconds) best = {grep.seconds, hits};
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    const Data d = Generate(count);
    const double megabytes = static_cast<double>(d.text.size()) / 1e6;

    gchar* folder = g_dir_make_tmp("match_bench_XXXXXX", nullptr);
    const std::string path = std::string(folder) + "/rows.csv";
    // grep cannot read the rows in memory, so the same bytes are written to a file for it.
    if (!g_file_set_contents(path.c_str(), d.text.data(), static_cast<gssize>(d.text.size()), nullptr)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    // grep -i folds case by the locale, so the locale is printed; LC_ALL takes precedence over
    // LANG.
    const char* lang = g_getenv("LC_ALL") ? g_getenv("LC_ALL") : g_getenv("LANG");
    std::printf("%zu rows, %.1f MB; grep locale %s\n\n", count, megabytes, lang ? lang : "(unset: C)");

    // Each grep is timed once, best of three, before any matcher, and the result is shared by all
    // runs that point at it.
    const Result grepF = TimeGrep({"grep", "-c", "-i", "-F", "smith", path});
    const Result grepP = TimeGrep({"grep", "-c", "-P", "Sm[iy]th", path});
    std::printf("%-34s %8.3f s %8.0f MB/s %8ld hits\n", "grep -c -i -F smith", grepF.seconds,
                megabytes / grepF.seconds, grepF.hits);
    std::printf("%-34s %8.3f s %8.0f MB/s %8ld hits\n\n", "grep -c -P Sm[iy]th", grepP.seconds,
                megabytes / grepP.seconds, grepP.hits);

    // goal is a limit on time as a ratio to grep; minimumMBs is a throughput floor, used by the
    // runs with no grep to compare against.
    struct Run {
        const char* name;
        int lookup;
        const char* criterion;
        const Result* grep;
        double goal;  // at most this many times grep's time; 0: none
        double minimumMBs;
    };
    // Lookup numbers 0 to 5 follow the names: Contains, Starts With, Exact Match, Soundex,
    // Metaphone, Regex.
    const Run runs[] = {
        {"Contains, whole row", 0, "smith", &grepF, 3, 0},
        {"Contains, by column", 0, "e==smith", &grepF, 6, 0},
        // A value found in every row, never in the column: every row is split and tested.
        {"Contains, by column", 0, "e==example", &grepF, 6, 0},
        {"Starts With, whole row", 1, "smi", &grepF, 0, 0},
        {"Starts With, by column", 1, "e==smi", &grepF, 0, 0},
        {"Starts With, whole row", 1, "example", &grepF, 0, 0},
        {"Exact Match, whole row", 2, "leeds", &grepF, 0, 0},
        {"Exact Match, by column", 2, "g==leeds", &grepF, 0, 0},
        {"Soundex, whole row", 3, "smith", nullptr, 0, 100},
        {"Soundex, by column", 3, "e==smith", nullptr, 0, 100},
        {"Metaphone, whole row", 4, "smith", nullptr, 0, 100},
        {"Metaphone, by column", 4, "e==smith", nullptr, 0, 100},
        {"Regex, whole row", 5, "Sm[iy]th", &grepP, 3, 0},
        {"Regex, by column", 5, "e==^Sm[iy]th$", &grepP, 0, 0},
    };
    std::printf("%-24s %-14s %8s %9s %9s %10s  %s\n", "matcher", "criterion", "seconds", "MB/s",
                "hits", "x grep", "goal");
    bool allMet = true;
    for (const Run& r : runs) {
        const Result res = TimeMatcher(d, r.lookup, r.criterion);
        const double mbs = megabytes / res.seconds;
        // The ratio is 0 without grep and is then neither checked nor printed.
        const double ratio = r.grep ? res.seconds / r.grep->seconds : 0;
        std::string goal = "-";
        // A ratio goal is checked before the throughput floor. For example, 0.9 s against grep's
        // 0.4 s gives 2.25, which meets a goal of 3.
        if (r.goal > 0) {
            const bool met = ratio <= r.goal;
            allMet = allMet && met;
            goal = (met ? "met (<= " : "MISSED (<= ") + std::to_string(static_cast<int>(r.goal)) + "x)";
        } else if (r.minimumMBs > 0) {
            const bool met = mbs > r.minimumMBs;
            allMet = allMet && met;
            goal = (met ? "met (> " : "MISSED (> ") + std::to_string(static_cast<int>(r.minimumMBs)) + " MB/s)";
        }
        char times[32] = "-";
        if (r.grep) std::snprintf(times, sizeof times, "%.2f", ratio);
        std::printf("%-24s %-14s %8.3f %9.0f %9ld %10s  %s\n", r.name, r.criterion, res.seconds, mbs,
                    res.hits, times, goal.c_str());
    }
    // Both matchers are run again, three passes each, only to compare their counts with grep's;
    // this time is not in the table.
    std::printf("\nwhole-row Contains found %s grep -i -F's count; whole-row Regex found %s grep -P's\n",
                TimeMatcher(d, 0, "smith").hits == grepF.hits ? "exactly" : "NOT",
                TimeMatcher(d, 5, "Sm[iy]th").hits == grepP.hits ? "exactly" : "NOT");

    // The file is removed first, since g_rmdir removes only an empty folder.
    g_remove(path.c_str());
    g_rmdir(folder);
    g_free(folder);
    // Exit 2 means a goal was missed; 1 means the file could not be written or grep could not
    // start.
    return allMet ? 0 : 2;
}
