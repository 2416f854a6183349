#pragma once
// Making any text show literally inside a QTF message.
//
//   sink.Warning("Unable to open [* " + QtfEscape(path));
//
// Every ASCII character that is neither a letter, a digit nor a blank gets a backquote in front,
// so the markup never reads it as a command; a line feed becomes "&", QTF's paragraph break.
// Bytes from 128 on (UTF-8 text) pass unchanged.
#include <string>
#include <string_view>

namespace vantrel {

std::string QtfEscape(std::string_view text);

}  // namespace vantrel
