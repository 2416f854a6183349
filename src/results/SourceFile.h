#pragma once
// Opening a result row's source file with the desktop's default handler.
#include <cstddef>
#include <optional>
#include <string>

#include "results/ResultGridModel.h"

namespace vantrel {

// Starts the desktop's handler for a file. The window holds one; tests hand it a recorder.
class FileLauncher {
public:
    virtual ~FileLauncher() = default;
    // Returns false and says why in `error` when no handler could be started.
    virtual bool Open(const std::string& path, std::string& error) = 0;
};

// The desktop's default handler, asked through GIO; where GIO knows none, xdg-open is started
// with the file's URI as its one argument. Nothing goes through a shell.
class DesktopFileLauncher : public FileLauncher {
public:
    bool Open(const std::string& path, std::string& error) override;
};

// The file a double click on `row` opens: the row's first cell, trimmed, backslashes made slashes,
// when it names an existing regular file. Title rows and missing files give nothing.
std::optional<std::string> SourceFileOfRow(const ResultGridModel& model, std::optional<std::size_t> row);

}  // namespace vantrel
