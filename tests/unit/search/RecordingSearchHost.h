#pragma once
// A search host for tests: records every call in order as a short text, answers the reads from
// plain fields, and runs a test's callback each time the search processes events (to cancel,
// edit the criteria or delete a file at a chosen moment).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../../common/TempFolder.h"
#include "search/SearchHost.h"

namespace vantrel::testing {

struct RecordedMessages : MessageSink {
    std::vector<std::string> information, warnings, log;
    std::vector<std::string>* calls = nullptr;  // the host's record of calls, when there is one

    void Record(const std::string& entry) {
        log.push_back(entry);
        if (calls != nullptr) calls->push_back(entry);
    }
    void Information(const std::string& qtf) override {
        information.push_back(qtf);
        Record("info:" + qtf);
    }
    void Warning(const std::string& qtf) override {
        warnings.push_back(qtf);
        Record("warning:" + qtf);
    }
    bool Question(const std::string& qtf) override {
        questions.push_back(qtf);
        Record("question:" + qtf);
        return answer;
    }
    std::vector<std::string> questions;
    bool answer = false;  // the answer to every question
};

inline const char* ControlName(Control c) {
    switch (c) {
        case Control::prgress: return "prgress";
        case Control::prgress2: return "prgress2";
        case Control::prgress_label: return "prgress_label";
        case Control::prgress_label2: return "prgress_label2";
        case Control::indexinfolabel: return "indexinfolabel";
        case Control::searchbutton: return "searchbutton";
        case Control::stopbutton: return "stopbutton";
        case Control::clearbutton: return "clearbutton";
        case Control::choosepathbutton: return "choosepathbutton";
        case Control::criteria: return "criteria";
        case Control::lookupdroplist: return "lookupdroplist";
        case Control::searchtypedroplist: return "searchtypedroplist";
        case Control::finddroplist: return "finddroplist";
        case Control::columndroplist: return "columndroplist";
        case Control::menu: return "menu";
        case Control::grid: return "grid";
        case Control::reminderpanel: return "reminderpanel";
    }
    return "?";
}

class RecordingSearchHost : public SearchHost {
public:
    RecordingSearchHost() { messages.calls = &calls; }
    RecordingSearchHost(const RecordingSearchHost&) = delete;
    RecordingSearchHost& operator=(const RecordingSearchHost&) = delete;

    // Inputs.
    SearchSettings settings;
    std::string folder;
    std::string criteria;
    int lookup = 0;
    int searchtype = 0;
    int match = 0;
    bool reminders = true;
    // The clock: starts at `clockStart`, and `clockStep` passes at every reading.
    std::int64_t clock = 1000000;
    std::int64_t clockStep = 0;

    // Called at every processing of events, with its number (1 for the first).
    std::function<void(int)> onEvents;

    // What the search did.
    std::vector<std::string> calls;                       // every call, in order
    std::vector<std::vector<std::string>> gridFills;      // AddResultLines, one entry per file
    std::vector<std::string> statuses;
    int events = 0;
    RecordedMessages messages;
    std::map<std::string, bool> shown, enabled;           // last state of each control
    bool gridSuspended = false;

    // Every grid line of the search, in order.
    std::vector<std::string> GridLines() const {
        std::vector<std::string> all;
        for (const auto& fill : gridFills) all.insert(all.end(), fill.begin(), fill.end());
        return all;
    }

    void ProcessEvents() override {
        ++events;
        calls.push_back("events");
        if (onEvents) onEvents(events);
    }
    void SetProgress(Control bar, std::int64_t value, std::int64_t total) override {
        calls.push_back(std::string("progress:") + ControlName(bar) + ":" + std::to_string(value) + "/" +
                        std::to_string(total));
    }
    void SetLabel(Control label, const std::string& text) override {
        calls.push_back(std::string("label:") + ControlName(label) + ":" + text);
    }
    void SetStatus(const std::string& text) override {
        statuses.push_back(text);
        calls.push_back("status:" + text);
    }
    void Show(Control c, bool s) override {
        shown[ControlName(c)] = s;
        calls.push_back(std::string(s ? "show:" : "hide:") + ControlName(c));
    }
    void Enable(Control c, bool e) override {
        enabled[ControlName(c)] = e;
        calls.push_back(std::string(e ? "enable:" : "disable:") + ControlName(c));
    }
    MessageSink& Messages() override { return messages; }

    SearchSettings Settings() override { return settings; }
    std::string SearchFolderText() override { return folder; }
    bool RemindersOn() override { return reminders; }
    std::string CriteriaText() override { return criteria; }
    void SetCriteriaText(const std::string& text) override {
        criteria = text;
        calls.push_back("setcriteria:" + text);
    }
    int LookupType() override { return lookup; }
    int SearchType() override { return searchtype; }
    int MatchType() override { return match; }
    void ResetResultGrid() override {
        gridFills.clear();
        calls.push_back("resetgrid");
    }
    void SuspendGridUpdates() override {
        gridSuspended = true;
        calls.push_back("suspendgrid");
    }
    void ResumeGridUpdates() override {
        gridSuspended = false;
        calls.push_back("resumegrid");
    }
    void AddResultLines(const std::vector<std::string>& lines) override {
        gridFills.push_back(lines);
        calls.push_back("addlines:" + std::to_string(lines.size()));
    }
    void FinishResultGrid() override { calls.push_back("finishgrid"); }
    std::int64_t MonotonicMilliseconds() override {
        const std::int64_t now = clock;
        clock += clockStep;
        return now;
    }

    // Calls that start with `prefix`, in order.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
};


}  // namespace vantrel::testing
