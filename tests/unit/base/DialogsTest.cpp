/*
 * Checks UsableChoice, which turns a file chooser's answer into a path or into nothing. Each call
 * gets a fresh Recorder as its message sink, so the test can compare what would have been shown to
 * the user. That comparison covers both what was shown and in what order, and no text from one
 * case can spill into the next.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Dialogs.h"

using namespace vantrel;

namespace {

// Keeps every message in order, prefixed with a letter for its kind, so a test can tell a warning
// from a question by text alone.
class Recorder : public MessageSink {
public:
    void Information(const std::string& qtf) override { texts.push_back("i:" + qtf); }
    void Warning(const std::string& qtf) override { texts.push_back("w:" + qtf); }
    // Answers yes to any question, so a question can never end a test early.
    bool Question(const std::string& qtf) override {
        texts.push_back("q:" + qtf);
        return true;
    }
    std::vector<std::string> texts;
};

}  // namespace

// A cancelled chooser is silent; one that gave no path is told, with its title escaped; any
// other answer is the path, bytes as they are.
TEST(UsableChoice, CancelEmptyAndPaths) {
    struct Case {
        std::optional<std::string> answer;
        std::optional<std::string> path;
        std::vector<std::string> texts;
    };
    const std::string told = "w:[* Select Export Path]&The chooser did not give back the path of your choice.&Nothing was done.";
    const Case cases[] = {
        {std::nullopt, std::nullopt, {}},
        {std::string(), std::nullopt, {told}},
        {std::string("/home/u/exp\xE9"), std::string("/home/u/exp\xE9"), {}},
        {std::string("/"), std::string("/"), {}},
        {std::string("relative"), std::string("relative"), {}},
    };
    for (const Case& c : cases) {
        Recorder r;
        // A cancelled answer has no text to print, so failures name it "(cancelled)" instead.
        EXPECT_EQ(UsableChoice(c.answer, "Select Export Path", r), c.path) << c.answer.value_or("(cancelled)");
        EXPECT_EQ(r.texts, c.texts) << c.answer.value_or("(cancelled)");
    }
    // A second title shows that the title given is the one placed in bold inside the warning, not
    // a fixed one.
    Recorder r;
    EXPECT_EQ(UsableChoice(std::string(), "Save As csv file", r), std::nullopt);
    EXPECT_EQ(r.texts, std::vector<std::string>{
                           "w:[* Save As csv file]&The chooser did not give back the path of your choice.&Nothing was done."});
}
