#pragma once
#include <string>

namespace vantrel {

// Where every message to the user goes. Texts are QTF markup as the program writes them;
// the window renders them in modal boxes, tests record them and answer the questions.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void Information(const std::string& qtf) = 0;
    virtual void Warning(const std::string& qtf) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool Question(const std::string& qtf) = 0;
    // The about box: a prompt titled `title` with the program's image and "OK". Sinks that
    // show no images take it as information.
    virtual void About(const std::string& title, const std::string& qtf) { Information(qtf); }
};

}  // namespace vantrel
