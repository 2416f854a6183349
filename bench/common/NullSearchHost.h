/*
 * Stands in for the search window. The benchmark sets the public fields, and the overrides hand
 * them back, while SearchType always reports full text. AddResultLines adds every line to
 * gridLines, which ResetResultGrid sets back to zero. It also passes the lines on to a result grid
 * model when grid is set and writes them to stdout when print is set.
 */
#pragma once
// The search's host for benchmarks: a window that draws nothing and counts the grid lines, or
// prints them on stdout.
#include <cstdio>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "results/ResultGridModel.h"
#include "search/SearchHost.h"
#include "search/SearchKinds.h"

namespace bench {

class NullSearchHost : public SilentHost<vantrel::SearchHost> {
public:
    vantrel::SearchSettings settings;
    std::string folder, criteria;
    int lookup = 0, match = 0;
    bool print = false;
    vantrel::ResultGridModel* grid = nullptr;
    std::size_t gridLines = 0;

    vantrel::SearchSettings Settings() override { return settings; }
    std::string SearchFolderText() override { return folder; }
    bool RemindersOn() override { return false; }
    std::string CriteriaText() override { return criteria; }
    void SetCriteriaText(const std::string& text) override { criteria = text; }
    int LookupType() override { return lookup; }
    int SearchType() override { return vantrel::kFullText; }
    int MatchType() override { return match; }
    void ResetResultGrid() override { gridLines = 0; }
    void SuspendGridUpdates() override {}
    void ResumeGridUpdates() override {}
    void AddResultLines(const std::vector<std::string>& lines) override {
        gridLines += lines.size();
        if (grid) grid->AddResultLines(lines, false);
        if (print)
            for (const std::string& l : lines) {
                // fwrite with the line's own length writes every byte, including any zero bytes,
                // which a string-based put would cut short.
                std::fwrite(l.data(), 1, l.size(), stdout);
                std::fputc('\n', stdout);
            }
    }
    void FinishResultGrid() override {}
};

}  // namespace bench
