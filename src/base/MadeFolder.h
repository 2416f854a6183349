#pragma once
// A folder whose name the program makes itself (the export's "search_results", a split's
// "<title>_split"), held open while files are written into it.
//
//   MadeFolder folder;
//   std::string error;
//   if (!folder.Open("/home/u/out/search_results", error)) ...;  // error says why
//   FileReplacer out(folder, "result-a.csv");                     // base/FileReplacer.h
//
// The folder's own name is never followed through a symbolic link: a link planted there, or a
// folder swapped for one while the files are written, would send them anywhere the link points.
// The folders above it are the user's choice and are taken as they are.
#include <string>

namespace vantrel {

class MadeFolder {
public:
    MadeFolder() = default;
    ~MadeFolder();
    MadeFolder(const MadeFolder&) = delete;
    MadeFolder& operator=(const MadeFolder&) = delete;

    // Makes the folder with mode 0755 (less the umask) when nothing is at `path`, and opens it.
    // False, with the reason, for a symbolic link, anything that is not a folder, or a folder
    // that cannot be made or opened.
    bool Open(const std::string& path, std::string& error);

    // The folder was made by Open, not found.
    bool Created() const { return created_; }
    // The open folder's descriptor, for the *at() calls; -1 before a successful Open.
    int Descriptor() const { return fd_; }
    const std::string& Path() const { return path_; }

private:
    int fd_ = -1;
    bool created_ = false;
    std::string path_;
};

// Why a name of the program's own is not written: a symbolic link stands there.
std::string SymbolicLinkRefusal();

}  // namespace vantrel
