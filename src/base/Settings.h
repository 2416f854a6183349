#pragma once
// The settings the engines read: the values of the settings file "vantrel.ini" (shell/Settings.h
// reads it) as the window holds them. The window keeps each in its own field under its name and
// hands every engine one value of this type (vantrel3::CurrentSettings), so a new setting is
// added here, to the file's reader and to that one copy, whichever engines read it.
#include <cstddef>

namespace vantrel {

// How far a folder scan may go.
struct ScanLimits {
    int maxdepth = 20;
    int maxfiles = 20000;
    int maxfolders = 20000;
};

struct Settings {
    bool usesystemcharset = false;
    int maxdepth = 20;
    int maxfiles = 20000;
    int maxfolders = 20000;
    int maxresults = 320000;
    int codelength = 9;
    int customseparator = 0;
    int spacereplace = 0;
    int filesplitnum = 2;
    // Not in the file: the longest line an engine reads; 0 for the engine's own limit (see
    // SearchSettings and IndexBuildSettings). Tests and benchmarks lower it. A file with a
    // longer line (gigabytes of zero bytes without a line feed, say) keeps what came before it
    // and gets a warning, instead of a block the size of the file.
    std::size_t maxline = 0;

    ScanLimits Limits() const { return {maxdepth, maxfiles, maxfolders}; }
    bool operator==(const Settings&) const = default;
};

}  // namespace vantrel
