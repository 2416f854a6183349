#pragma once
// Putting bytes on the system clipboard as plain text exactly as they are: the copies build
// their text from the grid's bytes and must not pass it through a wxString, which would turn
// bytes that are not UTF-8 into something else.
#include <string>
#include <vector>

namespace vantrel {

enum class ClipboardEncoding {
    Utf8,    // offered as UTF-8 text
    Locale,  // offered as plain text in the system character set
};

// The names under which the clipboard offers the text.
std::vector<const char*> ClipboardTextTargets(ClipboardEncoding encoding);

// Clears the clipboard and puts `bytes` on it. False when the clipboard cannot be opened.
bool PutClipboardText(const std::string& bytes, ClipboardEncoding encoding);

}  // namespace vantrel
