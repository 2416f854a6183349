/*
 * Implements WindowTest: SetUp makes a fresh temporary folder as exeDir, and OpenWindow builds the
 * main window on it with the recorders, or the real choosers when realChoosers is set. The window
 * is held through a weak reference that becomes null once wx destroys it, which CloseWindow and
 * TearDown test. No main loop runs, so Pump drives pending events and idle work by hand. The input
 * helpers build the events a user would cause and send them through the controls' own handlers.
 */
#include "WindowFixture.h"

#include <sys/stat.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vantrel::testing {

void WindowTest::SetUp() {
    char tmpl[] = "/tmp/vantrel-window-XXXXXX";
    // mkdtemp fills in the X's in place; the assertion ends SetUp on failure.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    exeDir = tmpl;
}

void WindowTest::TearDown() {
    // Closed first so the window is gone before its folder is deleted.
    if (window_.get()) CloseWindow();
    std::error_code ec;
    // The error_code form keeps a failed delete from throwing out of TearDown.
    std::filesystem::remove_all(exeDir, ec);
}

vantrel3& WindowTest::OpenWindow() {
    vantrel3Options options;
    options.exedir = exeDir;
    options.messages = &messages;
    options.dialogs = realChoosers ? nullptr : &dialogs;
    options.opener = &opener;
    auto* w = new vantrel3(options);
    window_ = w;
    w->Show();
    Pump(50);
    return *w;
}

void WindowTest::CloseWindow() {
    vantrel3* w = window_.get();
    if (!w) return;
    w->Close();
    // Up to 200 pumps of at least 5 ms each, about a second, before the test fails.
    for (int i = 0; i < 200 && window_.get(); ++i) Pump(5);
    ASSERT_EQ(window_.get(), nullptr) << "the window did not close";
}

void WindowTest::Pump(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        // With ms at 0 the loop runs once and never sleeps.
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        if (ms > 0) wxMilliSleep(2);
    } while (std::chrono::steady_clock::now() < until);
}

void WindowTest::PressButton(wxButton* button) {
    // Mouse button down rather than wxEVT_BUTTON, because that is what the buttons act on.
    wxMouseEvent e(wxEVT_LEFT_DOWN);
    e.SetEventObject(button);
    e.SetId(button->GetId());
    e.m_x = button->GetSize().x / 2;
    e.m_y = button->GetSize().y / 2;
    e.m_leftDown = true;
    button->GetEventHandler()->ProcessEvent(e);
}

void WindowTest::TypeText(wxTextCtrl* ctrl, const std::string& utf8) {
    // Appends one character per WriteText so each raises its own text event.
    ctrl->SetInsertionPointEnd();
    const wxString text = wxString::FromUTF8(utf8.c_str());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) ctrl->WriteText(wxString(*it));
}

void WindowTest::PressEnter(wxTextCtrl* ctrl) {
    wxCommandEvent e(wxEVT_TEXT_ENTER, ctrl->GetId());
    e.SetEventObject(ctrl);
    e.SetString(ctrl->GetValue());
    ctrl->GetEventHandler()->ProcessEvent(e);
}

void WindowTest::SelectEntry(wxChoice* choice, int index) {
    // SetSelection sends no event, so the choice event is sent by hand with the index and its
    // text.
    choice->SetSelection(index);
    wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
    e.SetEventObject(choice);
    e.SetInt(index);
    e.SetString(choice->GetString(index));
    choice->GetEventHandler()->ProcessEvent(e);
}

std::string WindowTest::PathOf(const std::string& relative) const { return exeDir + "/" + relative; }

void WindowTest::WriteFile(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path p(PathOf(relative));
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << p;
}

std::optional<std::string> WindowTest::ReadFile(const std::string& relative) const {
    std::ifstream in(PathOf(relative), std::ios::binary);
    // Null when the file cannot be opened, which keeps a missing file apart from an empty one.
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WindowTest::Exists(const std::string& relative) const {
    struct stat st;
    // Succeeds for folders as well as files.
    return ::stat(PathOf(relative).c_str(), &st) == 0;
}

}  // namespace vantrel::testing
