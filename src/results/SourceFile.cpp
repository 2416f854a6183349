#include "results/SourceFile.h"

#include <sys/stat.h>

#include "base/DesktopLaunch.h"
#include "base/Path.h"
#include "base/Trim.h"

namespace vantrel {

bool DesktopFileLauncher::Open(const std::string& path, std::string& error) {
    // xdg-open gets the URI too, never the path: a name beginning with "-" would be an option.
    const std::string uri = FileUri(path);
    return LaunchDefaultHandler(uri, uri, error);
}

std::optional<std::string> SourceFileOfRow(const ResultGridModel& model, std::optional<std::size_t> row) {
    if (!row || *row >= model.RowCount() || model.IsTitleRow(*row)) return std::nullopt;
    const std::string_view shown = model.Cell(*row, 0);
    if (shown.empty() || shown.find('\0') != std::string_view::npos) return std::nullopt;
    auto isFile = [](const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    };
    // The search puts the path there exactly as it read the file; a backslash or blank at an end
    // in it is part of a name, and turning or trimming it would name another file.
    std::string path(shown);
    if (isFile(path)) return path;
    path = ToForwardSlashes(TrimView(shown));
    if (path.empty() || !isFile(path)) return std::nullopt;
    return path;
}

}  // namespace vantrel
