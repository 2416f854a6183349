// The lookup type "Sqlite" in the real window: statements typed into the criteria field, and
// the split command writing under the home folder.
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "base/QtfEscape.h"
#include "results/ui/ResultGrid.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

// HOME for the window's lifetime: the split command writes into it.
class ScopedHome {
public:
    // Keeps the earlier HOME only when it was set, then overwrites it for the window to use.
    explicit ScopedHome(const std::string& home) {
        if (const char* old = std::getenv("HOME")) old_ = old;
        ::setenv("HOME", home.c_str(), 1);
    }
    // Puts the earlier value back, or removes HOME when there was none, so later tests see the
    // environment as it was.
    ~ScopedHome() {
        if (old_) ::setenv("HOME", old_->c_str(), 1);
        else ::unsetenv("HOME");
    }

private:
    // Empty when HOME was unset, which the destructor tells apart from a HOME that held an empty
    // string.
    std::optional<std::string> old_;
};

// Reads every cell as UTF-8 and drops each row's trailing empty cells, so a row
// "Source","Row","Name","City","" compares equal to a four-entry literal.
std::vector<std::vector<std::string>> ShownRows(ResultGrid* g) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < g->GetNumberRows(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < g->GetNumberCols(); ++c) row.push_back(Text(g->GetCellValue(r, c)));
        while (!row.empty() && row.back().empty()) row.pop_back();
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST_F(WindowTest, SqliteStatementsTypedInTheWindowFillTheGridAndSplitCommandsWriteUnderHome) {
    std::string people = "Name,City\nAnn,Oslo\nBob,Rome\n";
    // Forty filler rows that match neither condition of the statement typed below, so only Bob's
    // row is expected in the grid.
    for (int i = 0; i < 40; ++i) people += "person" + std::to_string(i) + "," + std::string(60, 'c') + "\n";
    WriteFile("data/people.csv", people);
    std::filesystem::create_directories(PathOf("home"));
    // Set before OpenWindow so the window finds the test's home; restored when the test body ends.
    ScopedHome home(PathOf("home"));

    vantrel3& w = OpenWindow();
    w.basepathedit->ChangeValue(wxString::FromUTF8(PathOf("data")));
    w.BuildIndex();
    // Drops what the index build reported, so only messages from the statements are checked.
    messages.log.clear();
    w.searchtypedroplist->SetSelection(1);
    SelectEntry(w.lookupdroplist, 6);

    TypeText(w.criteria, "name = 'Bob' or city = 'salt and pepper'");
    PressEnter(w.criteria);
    Pump(100);
    const std::string path = PathOf("data/people.csv");
    using Rows = std::vector<std::vector<std::string>>;
    // The header row, then Bob's record with its source file and row "2", the second data line of
    // the file.
    EXPECT_EQ(ShownRows(w.grid), (Rows{{"Source", "Row", "Name", "City"}, {path, "2", "Bob", "Rome"}}));
    EXPECT_TRUE(messages.Texts().empty());

    w.criteria->Clear();
    TypeText(w.criteria, "select table1 split 2");
    PressEnter(w.criteria);
    Pump(100);
    const std::string folder = PathOf("home") + "/VTL-SPLIT/people_split";
    EXPECT_TRUE(std::filesystem::exists(folder + "/people_1.csv"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/people_2.csv"));
    // Messages are recorded as QTF, so the folder is compared in its QtfEscape form.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"[* All Done! ] & Files were save in:- &" +
                                                         QtfEscape(folder + "/")});
    EXPECT_TRUE(w.searchbutton->IsShown());
    EXPECT_FALSE(w.stopbutton->IsShown());
    EXPECT_FALSE(w.prgress->IsShown());
    CloseWindow();
}
