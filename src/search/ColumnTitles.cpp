#include "search/ColumnTitles.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/LineReader.h"
#include "base/Path.h"
#include "base/PatternSet.h"
#include "base/QtfEscape.h"
#include "base/Trim.h"
#include "csv/DetectSeparator.h"
#include "csv/SanitizeTitle.h"
#include "search/ColumnLetters.h"
#include "search/RowFields.h"

namespace vantrel {

bool LooksLikeDataLine(std::string_view firstLine) {
    // Dates ("05/01"), numbers and numbered names ("Col10") in a first line mean the file has no
    // title line; its first data row would otherwise fill the list with values.
    thread_local const PatternSet dataLike({"[/0-9]{1,2}[/0-9]{1,2}", "^[0-9]{2,15}$", "^[0-9]"});
    return dataLike.MatchesAny(firstLine);
}

bool IsExistingFolder(std::string_view folderText) {
    return IsFolder(ToForwardSlashes(folderText));
}

CollectedTitles CollectColumnTitles(std::string_view folder, const ColumnTitleOptions& options,
                                    const std::vector<std::string>& columnletters, FolderScan& scan,
                                    FolderLister& lister, Host& host) {
    CollectedTitles out;
    ScanFolders(ToForwardSlashes(folder), options.limits, scan, lister,
                [&](const std::string& text) { host.SetStatus(text); });
    if (scan.csvfiles.empty()) {
        host.Messages().Information("The current folder does not contain any CSV files.");
        host.Enable(Control::searchbutton, true);
        host.Enable(Control::menu, true);
        return out;
    }

    std::string line;
    std::string error;
    RowFields titles;
    for (const std::string& path : scan.csvfiles) {
        out.currentfile = path;
        if (!ReadFirstLine(path, line, error)) {
            host.Messages().Warning("Unable to open [* " + QtfEscape(path));
            continue;
        }
        if (LooksLikeDataLine(line)) continue;

        const SeparatorCounts counts = CountSeparators(line, options.customseparator);
        out.countedTitleLine = true;
        out.customSeparatorCount = counts.custom;
        titles.Reset(line, ChooseSeparator(counts, options.customseparator));
        std::size_t p = 0;
        for (std::string_view title; p < kMaxListedTitles && titles.Next(title); ++p) {
            const std::string name(TrimView(SanitizeTitle(title, options.spacereplace)));
            if (name.empty()) continue;
            out.titles.push_back({name + " [" + TitleLetter(columnletters, p) + "]", static_cast<int>(p)});
        }
    }
    return out;
}

CollectedTitles CollectColumnTitles(std::string_view folder, const ColumnTitleOptions& options,
                                    const std::vector<std::string>& columnletters, FolderScan& scan, Host& host) {
    PosixFolderLister lister;
    return CollectColumnTitles(folder, options, columnletters, scan, lister, host);
}

std::vector<std::string> ColumnTitleEntries(const std::vector<TitleEntry>& titles) {
    std::vector<std::string> entries;
    // A single title is no choice at all; the count is taken before repeats are dropped.
    if (titles.size() < 2) return entries;
    // Many files often share one title line, so repeats are looked up, not searched for.
    std::set<std::pair<std::string_view, int>> seen;
    for (const TitleEntry& t : titles)
        if (seen.emplace(t.text, t.position).second) entries.push_back(t.text);
    // std::string compares bytes as unsigned values, so capitals sort before small letters
    // and UTF-8 letters after ASCII.
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace vantrel
