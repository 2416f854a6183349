#pragma once
// The main window as the index build sees it: the window's own host for the controls and the
// messages, plus the database session, the search folder and the column-title list.
#include <functional>

#include "base/HostForwarder.h"
#include "index/BuildIndex.h"

class vantrel3;

namespace vantrel {

class WindowIndexHost : public HostForwarder<IndexHost> {
public:
    explicit WindowIndexHost(vantrel3& window);
    SqliteSession& Database() override;
    std::string DatabaseFile() override;
    std::string SearchFolderText() override;
    void RefreshColumnTitles() override;

    // Runs before the list is refilled: the refill scans again and must find the build's
    // results in the window's fields, as it would after any build.
    std::function<void()> beforeRefresh;

private:
    vantrel3& window_;
};

}  // namespace vantrel
