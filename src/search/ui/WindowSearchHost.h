#pragma once
// The main window as the search sees it: the window's own host for the controls, the messages
// and the processing of events, plus the search's inputs and the result grid.
#include "base/HostForwarder.h"
#include "search/SearchHost.h"

class vantrel3;

namespace vantrel {

class WindowSearchHost : public HostForwarder<SearchHost> {
public:
    explicit WindowSearchHost(vantrel3& window);
    ~WindowSearchHost() override;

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
