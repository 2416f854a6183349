#pragma once
// Writing a file that is either whole or not there: the bytes go to a temporary file beside the
// target, which takes the target's name only once every write, the flush to the disk and the
// close have succeeded. A failure at any step removes the temporary file and leaves an earlier
// file of that name as it was, so no one mistakes half a file for a finished one.
//
//   FileReplacer out(path);
//   std::string error;
//   if (!out.Open(error)) ...;              // the folder is missing or not writable
//   out.Write(line); ...                     // false from the first failed write on
//   if (!out.Commit(error)) ...;            // error says why ("No space left on device")
//
// A path the user chose: a target that is a symbolic link is written where the link points.
// A name the program makes itself, in a folder it made (base/MadeFolder.h): a symbolic link at
// that name is never followed nor replaced; Open, or Commit when one appeared meanwhile, fails
// and the link stays as it is.
//
// The new file gets the mode of the file it replaces, or 0644 less the umask. A file that cannot
// be written, or whose mode lets no one write it, is not replaced: Open fails.
#include <string>
#include <string_view>

namespace vantrel {

class MadeFolder;

class FileReplacer {
public:
    explicit FileReplacer(std::string path);
    // `name` in `folder`, which must stay open until the file is committed or abandoned.
    FileReplacer(const MadeFolder& folder, std::string_view name);
    ~FileReplacer();  // abandons a file that was not committed
    FileReplacer(const FileReplacer&) = delete;
    FileReplacer& operator=(const FileReplacer&) = delete;

    // Commit flushes the file to the disk before it takes the name, unless told not to: a crash
    // of the whole system can then leave the name holding less than was written, but a failed
    // write or a process that dies still leave nothing under it.
    void SyncOnCommit(bool sync) { sync_ = sync; }

    bool Open(std::string& error);
    bool Write(std::string_view bytes);
    bool Commit(std::string& error);
    // Removes the temporary file; the target stays as it was.
    void Abandon();

    const std::string& Path() const { return path_; }

private:
    bool Flush();
    // The target's name is a symbolic link, where links are not followed.
    bool RefusedLink() const;

    std::string path_;
    int dir_;              // the folder that target_ and temp_ are relative to (AT_FDCWD: none)
    bool followLinks_;
    bool sync_ = true;
    std::string target_;  // the name that is replaced: path_, or where its link points
    std::string temp_;
    int fd_ = -1;
    int errno_ = 0;  // the first failure of a write
    std::string buffer_;
};

// The text of an errno value, in UTF-8.
std::string ErrorText(int error);

}  // namespace vantrel
