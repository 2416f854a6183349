// The "Show table info" command of the main window.
#include "base/QtfEscape.h"
#include "index/TableInfo.h"
#include "shell/ui/vantrel3.h"

int64_t vantrel3::CountIndexedRecords() { return vantrel::CountIndexedRecords(db); }

void vantrel3::ShowTableInfo() {
    // A build replaces the database file and reopens the session while it processes events.
    if (OperationRunning()) return;
    vantrel::TableInfoReport report = vantrel::MakeTableInfoReport(db);
    tableinfo = std::move(report.entries);
    // The rows actually stored replace what the last build counted, and go with the window state.
    if (report.total) indexedrecords = *report.total;
    messages().Information(vantrel::QtfEscape(report.text));
}
