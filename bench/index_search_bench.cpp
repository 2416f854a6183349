// Speed of the index search, measured in the same run against the sqlite3 shell running the
// same statements on the same index, and against the FullText search of the same folder.
//
//   build/bench/index_search_bench [--folder DIR] [--rounds N]
//
// Uses the customer corpus of search_bench (/work/bench-data/search, ~320 MB; made once when
// missing) and builds its index once into /work/bench-data/index-search/csvindex.db (again when
// the folder's files change). Then, interleaved and best of N rounds (default 3), for each case:
//   ours:     the search the window runs (SearchDriver + IndexSearcher), search type "Index";
//   FullText: the same driver reading the files line by line;
//   sqlite3:  sqlite3 -batch <db> ".read <file>" with, per file, the COUNT(*) and the SELECT that
//             the index search runs, output to /dev/null.
// The goal is ours within 1.2x of the sqlite3 shell. Hit counts are printed beside each other
// (the shell's LIKE folds ASCII letters only; the cases use ASCII words, so they agree).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/BenchCommon.h"
#include "common/NullIndexHost.h"
#include "common/CustomerCorpus.h"
#include "index/BuildIndex.h"
#include "index/IndexFormat.h"
#include "search/ColumnLetters.h"
#include "search/CriteriaText.h"
#include "search/IndexQuery.h"
#include "search/IndexSearcher.h"
#include "search/SearchDriver.h"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

class NullSearchHost : public bench::SilentHost<SearchHost> {
public:
    std::string folder, criteria;
    int lookup = 0, match = 0, searchtype = kIndex;
    SearchSettings Settings() override { return {}; }
    std::string SearchFolderText() override { return folder; }
    bool RemindersOn() override { return false; }
    std::string CriteriaText() override { return criteria; }
    void SetCriteriaText(const std::string& text) override { criteria = text; }
    int LookupType() override { return lookup; }
    int SearchType() override { return searchtype; }
    int MatchType() override { return match; }
    void ResetResultGrid() override {}
    void SuspendGridUpdates() override {}
    void ResumeGridUpdates() override {}
    void AddResultLines(const std::vector<std::string>&) override {}
    void FinishResultGrid() override {}
};

class BenchIndexSearchHost : public IndexSearchHost {
public:
    explicit BenchIndexSearchHost(SqliteSession& db) : db_(db) {}
    SqliteSession& Database() override { return db_; }
    std::string DatabaseFile() override { return db_.Path(); }
    bool FolderChanged() override { return false; }
    void SetFolderChanged() override {}
    std::int64_t IndexedRecords() override { return 0; }
    bool RebuildIndex(FolderScan&) override { return false; }

private:
    SqliteSession& db_;
};

struct Case {
    const char* name;
    const char* criteria;
    int lookup;
};

const Case kCases[] = {
    {"column Contains (lastname==smi)", "lastname==smi", kContains},
    {"whole-row Contains (harrogate)", "harrogate", kContains},
    {"Exact Match (f==york)", "f==york", kExactMatch},
};

// The statements the index search runs for `c`, one file after the other, each ended by ";".
std::string ShellStatements(SqliteSession& db, const Case& c, bool countOnly) {
    static const std::vector<std::string> letters = BuildColumnLetters();
    const std::vector<std::string> criteria = BuildCriteriaList(c.criteria, c.lookup);
    const LikeForm form = c.lookup == kExactMatch ? LikeForm::Exact : LikeForm::Contains;
    std::string out;
    SqliteStatement st = db.Prepare("SELECT ftable, ftitles FROM filelist ORDER BY id");
    while (st.Next()) {
        const std::string sql = BuildIndexQuery(form, criteria, letters, 0, st.Text(0), st.Text(1));
        if (countOnly) {
            out += "SELECT COUNT(*) FROM (" + sql + ");\n";
        } else {
            out += "SELECT COUNT(*) FROM " + QuoteIdentifier(st.Text(0)) + ";\n";
            out += sql + ";\n";
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--folder" && i + 1 < argc) folder = argv[++i];
        else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: index_search_bench [--folder DIR] [--rounds N]\n");
            return 2;
        }
    }
    if (folder.empty()) {
        folder = bench::kCustomerCorpus;
        bench::EnsureCustomerCorpus(folder, 32, 10u << 20);
    }
    const std::string work = "/work/bench-data/index-search";
    std::error_code ec;
    fs::create_directories(work, ec);

    bench::NullIndexHost build;
    build.dbfile = work + "/csvindex.db";
    build.folder = folder;
    // The index is made again only when it was made for another folder or is incomplete.
    const std::string marker = work + "/.built-for";
    std::string builtFor;
    std::getline(std::ifstream(marker), builtFor);
    if (builtFor != folder || !fs::exists(build.dbfile)) {
        FolderScan scan;
        SeparatorCounts counts;
        int separator = 0;
        std::int64_t processed = 0, records = 0;
        bool changed = true;
        IndexBuildFields fields{scan, counts, separator, processed, records, changed};
        std::fprintf(stderr, "building the index of %s ...\n", folder.c_str());
        const auto t0 = bench::Clock::now();
        if (IndexFolder(build, IndexBuildSettings{}, fields) != IndexBuildOutcome::Built) {
            std::fprintf(stderr, "the index build failed\n");
            return 1;
        }
        std::fprintf(stderr, "built: %lld rows in %.1f s\n", static_cast<long long>(records),
                     bench::SecondsSince(t0));
        std::ofstream(marker) << folder << "\n";
    } else if (!build.db.Open(build.dbfile)) {
        std::fprintf(stderr, "cannot open %s\n", build.dbfile.c_str());
        return 1;
    }
    std::uintmax_t csvBytes = 0;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && IsCsvName(it->path().filename().string())) csvBytes += it->file_size(ec);

    struct Figures {
        double ours = 1e99, fulltext = 1e99, shell = 1e99;
        std::int64_t oursHits = 0, fulltextHits = 0, shellHits = 0;
    };
    std::vector<Figures> figures(std::size(kCases));
    const std::string sqlFile = work + "/statements-" + std::to_string(::getpid()) + ".sql";

    for (std::size_t k = 0; k < std::size(kCases); ++k) {
        const bench::ProgramRun count =
            bench::RunProgram({"sqlite3", "-batch", build.dbfile, ShellStatements(build.db, kCases[k], true)},
                              bench::Output::Capture);
        if (!count.succeeded) {
            std::fprintf(stderr, "sqlite3: %s\n", count.error.c_str());
            return 1;
        }
        std::size_t at = 0;
        while (at < count.out.size()) {
            figures[k].shellHits += std::atoll(count.out.c_str() + at);
            at = count.out.find('\n', at);
            if (at == std::string::npos) break;
            ++at;
        }
    }

    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < std::size(kCases); ++k) {
            const Case& c = kCases[k];
            Figures& f = figures[k];
            for (int type : {kIndex, kFullText}) {
                NullSearchHost host;
                host.folder = folder;
                host.criteria = c.criteria;
                host.lookup = c.lookup;
                host.searchtype = type;
                BenchIndexSearchHost indexHost(build.db);
                IndexSearcher index(indexHost);
                SearchDriver search(host);
                search.SetIndexSearch(&index);
                const auto t0 = bench::Clock::now();
                search.Run();
                const double s = bench::SecondsSince(t0);
                if (type == kIndex) {
                    f.ours = std::min(f.ours, s);
                    f.oursHits = search.resultcount();
                } else {
                    f.fulltext = std::min(f.fulltext, s);
                    f.fulltextHits = search.resultcount();
                }
            }
            std::ofstream(sqlFile) << ShellStatements(build.db, c, false);
            const bench::ProgramRun run = bench::RunProgram(
                {"sqlite3", "-batch", "-cmd", ".output /dev/null", build.dbfile, ".read " + sqlFile},
                bench::Output::Discard);
            if (!run.succeeded) {
                std::fprintf(stderr, "sqlite3: %s\n", run.error.c_str());
                return 1;
            }
            f.shell = std::min(f.shell, run.seconds);
        }
    }
    fs::remove(sqlFile, ec);

    std::printf("index search over %.0f MB of CSV files (%s), best of %d rounds\n", csvBytes / 1e6, folder.c_str(),
                rounds);
    for (std::size_t k = 0; k < std::size(kCases); ++k) {
        const Figures& f = figures[k];
        std::printf("%s\n", kCases[k].name);
        std::printf("  ours Index %7.3f s  %9lld hits\n", f.ours, static_cast<long long>(f.oursHits));
        std::printf("  sqlite3    %7.3f s  %9lld hits   ratio ours/sqlite3 %.2f (goal <= 1.2)\n", f.shell,
                    static_cast<long long>(f.shellHits), f.ours / f.shell);
        std::printf("  FullText   %7.3f s  %9lld hits   Index is %.2fx %s than FullText\n", f.fulltext,
                    static_cast<long long>(f.fulltextHits),
                    f.ours < f.fulltext ? f.fulltext / f.ours : f.ours / f.fulltext,
                    f.ours < f.fulltext ? "faster" : "slower");
    }
    return 0;
}
