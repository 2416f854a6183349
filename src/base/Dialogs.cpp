/*
 * Turns a chooser's answer into a usable path, warning under the chooser's title when the path
 * came back empty.
 */
#include "base/Dialogs.h"

#include "base/QtfEscape.h"

namespace vantrel {

std::optional<std::string> UsableChoice(std::optional<std::string> answer, const std::string& title,
                                        MessageSink& messages) {
    // A cancel returns nullopt without any message.
    if (!answer) return std::nullopt;
    if (answer->empty()) {
        messages.Warning("[* " + QtfEscape(title) +
                         "]&The chooser did not give back the path of your choice.&Nothing was done.");
        return std::nullopt;
    }
    return answer;
}

}  // namespace vantrel
