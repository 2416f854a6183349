#pragma once
// The main window as the search sees it: the window's own host for the controls, the messages
// and the processing of events, plus the search's inputs and the result grid.
#include "search/SearchHost.h"

class vantrel3;

namespace vantrel {

class WindowSearchHost : public SearchHost {
public:
    explicit WindowSearchHost(vantrel3& window) : window_(window) {}
    ~WindowSearchHost() override;

    void ProcessEvents() override;
    void SetProgress(Control bar, int64_t value, int64_t total) override;
    void SetLabel(Control label, const std::string& text) override;
    void SetStatus(const std::string& text) override;
    void Show(Control c, bool shown) override;
    void Enable(Control c, bool enabled) override;
    MessageSink& Messages() override;

    SearchSettings Settings() override;
    std::string SearchFolderText() override;
    bool RemindersOn() override;
    std::string CriteriaText() override;
    void SetCriteriaText(const std::string& text) override;
    int LookupType() override;
    int SearchType() override;
    int MatchType() override;

    void ResetResultGrid() override;
    void SuspendGridUpdates() override;
    void ResumeGridUpdates() override;
    void AddResultLines(const std::vector<std::string>& resultlines) override;
    void FinishResultGrid() override;

private:
    vantrel3& window_;
    // wxGrid counts its batches; the search suspends and resumes as a switch.
    bool suspended_ = false;
};

}  // namespace vantrel
