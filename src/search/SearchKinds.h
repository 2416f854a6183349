#pragma once
// The small vocabularies the parts of the search share: what the window's lookup and search-type
// lists select, and how the search of one file ends.
namespace vantrel {

// Lookup types: the positions of the entries of the lookup list.
enum LookupKind : int {
    kContains = 0,
    kStartsWith = 1,
    kExactMatch = 2,
    kSoundex = 3,
    kMetaphone = 4,
    kRegex = 5,
    kSqlite = 6,
};

// Search types: the positions of the entries of the search-type list.
enum SearchKind : int { kFullText = 0, kIndex = 1 };

// How the processing of one file ends, and what follows it.
enum class FileOutcome {
    done,     // the file's lines go into the grid; the next file follows (or the end, after a cancel)
    skipped,  // nothing enters the grid; the next file follows
    ended,    // nothing enters the grid; the end of the search follows
    stopped,  // the controls are already restored; the search returns without its end
};

}  // namespace vantrel
