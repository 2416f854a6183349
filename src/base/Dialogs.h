#pragma once
#include <optional>
#include <string>

#include "base/MessageSink.h"

namespace vantrel {

// The modal choosers of files and folders. The window shows GTK dialogs; tests answer at once,
// so no test ever blocks on a modal window. Paths are bytes, exactly as the file system names
// them; nullopt means the user cancelled. An empty path means the user chose something the
// chooser could not give back as a path (a place with no local path): see UsableChoice.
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

// The path to work on from a chooser's answer, or nullopt when there is none: the user cancelled
// (nothing is said), or the chooser gave back no path, which the user is told (the chooser's
// title names which choice) so that nothing is written or changed silently.
//
//   const auto folder = UsableChoice(dialogs.ChooseFolder(title, start), title, messages);
//   if (!folder) return;
std::optional<std::string> UsableChoice(std::optional<std::string> answer, const std::string& title,
                                        MessageSink& messages);

}  // namespace vantrel
