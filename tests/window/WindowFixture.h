#pragma once
// Window tests: the real main window under Xvfb, with recorded messages and scripted choosers.
//
// Write a test as
//
//     #include "WindowFixture.h"
//
//     TEST_F(WindowTest, ClearGridEmptiesTheGrid) {
//         WriteFile("include/vantrel.ini", "MAXRESULTS=5\n");   // relative to the exe folder
//         vantrel3& w = OpenWindow();                            // constructs, shows, pumps
//         TypeText(w.criteria, "smith");                          // one wxEVT_TEXT per character
//         PressEnter(w.criteria);                                 // wxEVT_TEXT_ENTER
//         PressButton(w.clearbutton);                             // mouse button down (they act on it)
//         SelectEntry(w.lookupdroplist, 3);                       // as the user picks it: wxEVT_CHOICE
//         EXPECT_TRUE(messages.Texts().empty());
//         CloseWindow();                                          // SaveAndQuit, waits until destroyed
//     }
//
// - Each test gets a fresh temporary "executable folder" (exeDir); the window makes include/ in it.
//   It is removed after the test.
// - `messages` records every Information/Warning/Question text (QTF as given); Questions are
//   answered from messages.answers (front first), and "No" when it is empty.
// - `opener` records the files and web pages handed to the desktop's handlers.
// - `dialogs` answers the choosers from its queues (nullopt = the user cancelled) and records
//   the requests. Nothing modal ever opens, unless a test sets `realChoosers` before OpenWindow:
//   then the window shows the GTK choosers, and the test answers them (ChooserPathTest.cpp).
// - Buttons act when the mouse button goes down (or Space/Enter): PressButton sends that event.
//   A wxEVT_BUTTON sent by hand reaches no handler.
// - Pump() lets wx deliver pending events and idle work; window() is null once the window has
//   been destroyed (WindowGone()).
// - The suite is one binary run under xvfb-run by ctest (label "window"); wx is started once for
//   it in WindowTestMain.cpp.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "base/MessageSink.h"
#include "shell/ui/vantrel3.h"

namespace vantrel::testing {

// A widget's text as UTF-8 bytes, for comparing with the strings of a test.
inline std::string Text(const wxString& s) { return std::string(s.utf8_str()); }

class RecordingMessageSink : public MessageSink {
public:
    enum class Kind { Information, Warning, Question, About };
    struct Message {
        Kind kind;
        std::string qtf;
    };
    void Information(const std::string& qtf) override { log.push_back({Kind::Information, qtf}); }
    void Warning(const std::string& qtf) override { log.push_back({Kind::Warning, qtf}); }
    bool Question(const std::string& qtf) override {
        log.push_back({Kind::Question, qtf});
        if (answers.empty()) return false;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void About(const std::string& title, const std::string& qtf) override {
        log.push_back({Kind::About, qtf});
        aboutTitles.push_back(title);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& m : log) t.push_back(m.qtf);
        return t;
    }
    std::vector<Message> log;
    std::deque<bool> answers;
    std::vector<std::string> aboutTitles;
};

// Records what the window hands to the desktop's handlers, and starts nothing.
class RecordingOpener : public DesktopOpener {
public:
    bool OpenFile(const std::string& path, std::string&) override {
        files.push_back(path);
        return true;
    }
    bool OpenWebPage(const std::string& address, std::string&) override {
        pages.push_back(address);
        return true;
    }
    std::vector<std::string> files, pages;
};

class RecordingDialogs : public Dialogs {
public:
    struct Request {
        std::string kind;  // "folder", "save" or "open"
        std::string title, folder, name, wildcard;
    };
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& start) override {
        requests.push_back({"folder", title, start, {}, {}});
        return Next(folders);
    }
    std::optional<std::string> ChooseSaveFile(const std::string& title, const std::string& folder,
                                              const std::string& name, const std::string& wildcard) override {
        requests.push_back({"save", title, folder, name, wildcard});
        return Next(saveFiles);
    }
    std::optional<std::string> ChooseOpenFile(const std::string& title, const std::string& folder,
                                              const std::string& wildcard) override {
        requests.push_back({"open", title, folder, {}, wildcard});
        return Next(openFiles);
    }
    std::deque<std::optional<std::string>> folders, saveFiles, openFiles;
    std::vector<Request> requests;

private:
    static std::optional<std::string> Next(std::deque<std::optional<std::string>>& q) {
        if (q.empty()) return std::nullopt;
        auto v = q.front();
        q.pop_front();
        return v;
    }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Constructs the window on exeDir with the recorders, shows it and pumps events.
    vantrel3& OpenWindow();
    // Closes it as the window manager's close button does and waits until it is destroyed.
    void CloseWindow();
    vantrel3* window() const { return window_.get(); }
    bool WindowGone() const { return window_.get() == nullptr; }

    // Delivers pending events and idle work, for about `ms` milliseconds at least once.
    static void Pump(int ms = 0);

    // Real wx events, delivered through the controls' own handlers.
    static void PressButton(wxButton* button);
    static void TypeText(wxTextCtrl* ctrl, const std::string& utf8);
    static void PressEnter(wxTextCtrl* ctrl);
    static void SelectEntry(wxChoice* choice, int index);

    // Files relative to exeDir.
    std::string PathOf(const std::string& relative) const;
    void WriteFile(const std::string& relative, const std::string& bytes) const;
    std::optional<std::string> ReadFile(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

    std::string exeDir;
    RecordingMessageSink messages;
    RecordingDialogs dialogs;
    RecordingOpener opener;
    bool realChoosers = false;

private:
    wxWeakRef<vantrel3> window_;
};

}  // namespace vantrel::testing
