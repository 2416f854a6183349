// The Index search and the FullText search give the same result lines for generated folders and
// criteria, wherever the two are meant to agree: fields without the separator, double quotes,
// "|" or blanks at their ends; under "Match ALL" criteria that make at most one test each (the
// FullText search counts successful tests, the index joins criteria with AND). References name
// the first three columns of every file or the fourth column that only some files have.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "base/Utf8Case.h"
#include "index/BuildIndex.h"
#include "search/CriteriaText.h"
#include "search/IndexSearcher.h"
#include "search/SearchDriver.h"
#include "../index/IndexTestSupport.h"
#include "RecordingSearchHost.h"
#include "TestIndexSearchHost.h"

using namespace vantrel;
using vantrel::testing::TestIndexSearchHost;
using vantrel::testing::RecordingSearchHost;
using vantrel::testing::TempFolder;

namespace {

const std::vector<std::string> kWords = {
    "Smith", "smithers", "SMITH-JONES", "50%", "500", "a_c", "abc", "O'Brien", "o'brien jr", "École",
    "école", "ÉCOLE du Nord", "Ærø", "Straße", "İzmir", "10% off", "x_y_z", "don't", "",
};
const std::vector<std::string> kTitles = {"Name", "City", "Note", "Code"};

struct DiffCase {
    const char* name;
    int lookup;
    int match;
};
std::ostream& operator<<(std::ostream& out, const DiffCase& c) { return out << c.name; }

class IndexDifferential : public ::testing::TestWithParam<DiffCase> {};

std::string Upper(const std::string& s) {
    std::string out;
    AppendUpperUtf8(s, out);
    return out;
}

TEST_P(IndexDifferential, SameResultLinesAsFullText) {
    const DiffCase& c = GetParam();
    std::mt19937 rng(20261212u + static_cast<unsigned>(c.lookup * 2 + c.match));
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };

    TempFolder dir;
    const std::string folder = dir.path() + "/search";
    std::filesystem::create_directories(dir.path() + "/include");
    // Every file has the first three titles, so the letters C to E and those titles name a
    // column everywhere; some have a fourth, which the letter F and "Code" name.
    for (int f = 0; f < 4; ++f) {
        const std::size_t columns = 3 + (f % 2);
        std::string text;
        for (std::size_t t = 0; t < columns; ++t) text += (t ? "," : "") + kTitles[t];
        text += "\n";
        for (int r = 0; r < 25; ++r) {
            for (std::size_t t = 0; t < columns; ++t) text += (t ? "," : "") + kWords[pick(kWords.size())];
            text += "\n";
        }
        dir.Write("search/f" + std::to_string(f) + ".csv", text);
    }
    TestIndexSearchHost index;
    index.build.dbfile = dir.path() + "/include/csvindex.db";
    index.build.folder = folder;
    FolderScan scan;
    ASSERT_TRUE(index.RebuildIndex(scan));

    RecordingSearchHost host;
    host.folder = folder;
    host.lookup = c.lookup;
    host.match = c.match;
    IndexSearcher searcher(index);
    SearchDriver search(host);
    search.SetIndexSearch(&searcher);

    auto value = [&]() {
        std::string word = kWords[pick(kWords.size() - 1)];
        if (pick(8) == 0) return std::string("nowhere");
        if (c.lookup == kContains && word.size() > 2) {
            const std::size_t from = pick(word.size() / 2);
            word = word.substr(from, 1 + pick(word.size() - from));
            // Keep whole UTF-8 characters.
            while (!word.empty() && (static_cast<unsigned char>(word[0]) & 0xC0) == 0x80) word.erase(0, 1);
            while (!word.empty() && !IsValidUtf8(word)) word.pop_back();
            if (word.empty() || word.front() == ' ' || word.back() == ' ') word = "smith";
        } else if (c.lookup == kStartsWith && word.size() > 2) {
            word = word.substr(0, 2 + pick(word.size() - 1));
            while (!IsValidUtf8(word)) word.pop_back();
            if (word.back() == ' ') word.pop_back();
        }
        return pick(3) == 0 ? Upper(word) : word;
    };
    int compared = 0, withHits = 0;
    for (int round = 0; round < 60; ++round) {
        std::string criteria;
        const std::size_t count = 1 + pick(3);
        for (std::size_t k = 0; k < count; ++k) {
            if (k) criteria += "//";
            switch (pick(3)) {
                case 0: criteria += value(); break;
                case 1: criteria += std::string(1, static_cast<char>('c' + pick(4))) + "==" + value(); break;
                default: criteria += kTitles[pick(4)] + "==" + value(); break;
            }
        }
        // A criterion must have a value: "==x" or "c==" alone would be whole-row texts.
        if (criteria.find("==//") != std::string::npos || criteria.size() < 1) continue;
        host.criteria = criteria;
        host.searchtype = kIndex;
        search.RunSearch();
        const std::vector<std::string> byIndex = host.GridLines();
        host.searchtype = kFullText;
        search.RunSearch();
        const std::vector<std::string> byLines = host.GridLines();
        EXPECT_EQ(byIndex, byLines) << "criteria: " << criteria;
        ++compared;
        if (!byLines.empty()) ++withHits;
    }
    EXPECT_TRUE(host.messages.questions.empty());
    EXPECT_TRUE(host.messages.warnings.empty());
    // The comparison means something only when many rounds found rows.
    EXPECT_GT(withHits, compared / 4);
}

INSTANTIATE_TEST_SUITE_P(IndexSearch, IndexDifferential,
                         ::testing::Values(DiffCase{"ContainsAny", kContains, 0}, DiffCase{"ContainsAll", kContains, 1},
                                           DiffCase{"StartsWithAny", kStartsWith, 0},
                                           DiffCase{"StartsWithAll", kStartsWith, 1},
                                           DiffCase{"ExactAny", kExactMatch, 0}, DiffCase{"ExactAll", kExactMatch, 1}),
                         [](const ::testing::TestParamInfo<DiffCase>& p) { return std::string(p.param.name); });

}  // namespace
