#pragma once
#include <optional>
#include <string>

namespace vantrel {

// The modal choosers of files and folders. The window shows GTK dialogs; tests answer at once,
// so no test ever blocks on a modal window. Paths are bytes; nullopt means the user cancelled.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A folder, starting in `start` when it is not empty.
    virtual std::optional<std::string> ChooseFolder(const std::string& title, const std::string& start) = 0;
    // A file to write, starting in `folder` with the name `name`; `wildcard` as wxWidgets takes it
    // ("CSV files (*.csv)|*.csv").
    virtual std::optional<std::string> ChooseSaveFile(const std::string& title, const std::string& folder,
                                                      const std::string& name, const std::string& wildcard) = 0;
    // A file to read.
    virtual std::optional<std::string> ChooseOpenFile(const std::string& title, const std::string& folder,
                                                      const std::string& wildcard) = 0;
};

}  // namespace vantrel
