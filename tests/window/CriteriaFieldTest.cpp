// The criteria field: its reminders, the lookup-type line, the lists each lookup type allows,
// and pasting a picked column title.
#include <wx/menu.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

#include "WindowFixture.h"
#include "shell/WindowState.h"
#include "shell/ui/ReminderPanel.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

const std::string kSlash = " Reminder & [* Multiple criteria must be separated by '//' (double forward slash). ]";
const std::string kEquals = " Reminder & [* Column Id and criteria must be separated by '==' (double equals). ]";
const std::string kColumnAB = " Reminder & [* Columns A and B are not searchable. ]";
const std::string kAddress = " Reminder & [* You cannot search http,ftp etc. ]";

// One change of the text, as a paste into the field makes it.
void SetCriteria(vantrel3& w, const std::string& text) { w.criteria->SetValue(wxString::FromUTF8(text)); }

// The reminder the panel shows, or "" when it is hidden (a hidden panel must also be empty).
std::string ShownReminder(vantrel3& w) {
    if (!w.reminderpanel->IsShown()) {
        EXPECT_EQ(w.reminderpanel->GetQtf(), "");
        return "";
    }
    return w.reminderpanel->GetQtf().empty() ? "<an empty panel shown>" : w.reminderpanel->GetQtf();
}

std::string SavedState(int lookuptype, int searchtype, const std::string& folder = {}) {
    WindowState s;
    s.placement.normal = s.placement.current = {0, 0, 900, 450};
    s.lookuptype = lookuptype;
    s.searchtype = searchtype;
    s.basepath = folder;
    return EncodeWindowState(s);
}

int EntryIndex(wxChoice* list, const std::string& text) { return list->FindString(wxString::FromUTF8(text)); }

}  // namespace

TEST_F(WindowTest, RemindersFollowTheCriteriaText) {
    vantrel3& w = OpenWindow();
    EXPECT_EQ(Text(w.criterialookupinfo->GetLabel()), "Lookup Type: Contains ");
    struct Case { const char* text; const std::string* reminder; };
    const std::string none;
    const Case cases[] = {
        {"smith/jones", &kSlash},  {"smith//jones", &none},  {"c=smith", &kEquals}, {"c==smith", &none},
        {"A == x", &kColumnAB},    {"bob==x", &none},        {"https://x", &kAddress},
        {"http://x/y", &kSlash},   {"HTTP://X", &none},      {"x // a == y", &kColumnAB},
        {"d==smith // e==jones", &none},
    };
    for (const Case& c : cases) {
        SetCriteria(w, c.text);
        EXPECT_EQ(ShownReminder(w), *c.reminder) << c.text;
        EXPECT_EQ(Text(w.criterialookupinfo->GetLabel()), "Lookup Type: [* Contains ] ") << c.text;
    }

    // Typed character by character: the reminder appears with the slash and goes with the
    // second one.
    SetCriteria(w, "");
    TypeText(w.criteria, "ab/");
    EXPECT_EQ(ShownReminder(w), "");
    TypeText(w.criteria, "c");
    EXPECT_EQ(ShownReminder(w), kSlash);
    w.criteria->SetInsertionPoint(3);
    w.criteria->WriteText("/");
    EXPECT_EQ(ShownReminder(w), "");

    // Another lookup type keeps a reminder that is shown; the next change decides again.
    SetCriteria(w, "c=x");
    SelectEntry(w.lookupdroplist, 1);
    EXPECT_EQ(ShownReminder(w), kEquals);
    EXPECT_EQ(Text(w.criterialookupinfo->GetLabel()), "Lookup Type: Starts With ");
    SetCriteria(w, "c=xy");
    EXPECT_EQ(Text(w.criterialookupinfo->GetLabel()), "Lookup Type: [* Starts With ] ");

    // Switched off: every change hides the panel and the line stays as the lookup type left it.
    SelectEntry(w.lookupdroplist, 2);
    w.reminders = 0;
    SetCriteria(w, "smith/jones");
    EXPECT_EQ(ShownReminder(w), "");
    EXPECT_EQ(Text(w.criterialookupinfo->GetLabel()), "Lookup Type: Exact Match ");
    EXPECT_TRUE(messages.log.empty());
}

TEST_F(WindowTest, LookupTypeSetsTheListsTheLineAndTheLabel) {
    vantrel3& w = OpenWindow();
    SelectEntry(w.searchtypedroplist, 1);

    // Regex: the search type goes back to FullText, and the user may choose Index again.
    SelectEntry(w.lookupdroplist, 5);
    EXPECT_EQ(w.searchtypedroplist->GetSelection(), 0);
    EXPECT_EQ(Text(w.criterialookupinfo->GetLabel()), "Lookup Type: Regex ");
    SelectEntry(w.searchtypedroplist, 1);
    EXPECT_TRUE(w.searchtypedroplist->IsEnabled());

    // Sqlite: Index, both lists locked, the label reads as the start of a statement.
    SelectEntry(w.lookupdroplist, 6);
    EXPECT_EQ(w.searchtypedroplist->GetSelection(), 1);
    EXPECT_FALSE(w.searchtypedroplist->IsEnabled());
    EXPECT_FALSE(w.finddroplist->IsEnabled());
    EXPECT_EQ(Text(w.criterialookupinfo->GetLabel()), "Lookup Type: Sqlite QUERY ");
    EXPECT_EQ(Text(w.criterialabel->GetLabel()), "SELECT * FROM index WHERE ");
    // SQL text gets no reminder.
    SetCriteria(w, "vtl_a=1 or x/y");
    EXPECT_EQ(ShownReminder(w), "");
    EXPECT_EQ(Text(w.criterialookupinfo->GetLabel()), "Lookup Type: [* SQlite QUERY ]");

    // Back to Contains: the lists are free again, the search type stays Index.
    SelectEntry(w.lookupdroplist, 0);
    EXPECT_EQ(w.searchtypedroplist->GetSelection(), 1);
    EXPECT_TRUE(w.searchtypedroplist->IsEnabled());
    EXPECT_TRUE(w.finddroplist->IsEnabled());
    EXPECT_EQ(Text(w.criterialookupinfo->GetLabel()), "Lookup Type: Contains ");
    EXPECT_EQ(Text(w.criterialabel->GetLabel()), "Search Criteria ");
}

TEST_F(WindowTest, SavedLookupTypeIsAppliedAtStart) {
    struct Case { int lookuptype, searchtype, expectedSearchType; bool listsEnabled; const char* line; const char* label; };
    const Case cases[] = {
        {6, 0, 1, false, "Lookup Type: Sqlite QUERY ", "SELECT * FROM index WHERE "},
        {4, 1, 0, true, "Lookup Type: Metaphone ", "Search Criteria "},
        {1, 1, 1, true, "Lookup Type: Starts With ", "Search Criteria "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WriteFile("include/vantrel.cfg", SavedState(c.lookuptype, c.searchtype));
        vantrel3& w = OpenWindow();
        EXPECT_TRUE(messages.log.empty());
        EXPECT_EQ(w.lookupdroplist->GetSelection(), c.lookuptype);
        EXPECT_EQ(w.searchtypedroplist->GetSelection(), c.expectedSearchType);
        EXPECT_EQ(w.searchtypedroplist->IsEnabled(), c.listsEnabled);
        EXPECT_EQ(w.finddroplist->IsEnabled(), c.listsEnabled);
        EXPECT_EQ(Text(w.criterialookupinfo->GetLabel()), c.line);
        EXPECT_EQ(Text(w.criterialabel->GetLabel()), c.label);
        CloseWindow();
    }
}

TEST_F(WindowTest, PickedColumnTitleIsPastedAtTheCursor) {
    WriteFile("data/people.csv", "FirstName,LastName,Town\nAnn,Lee,Oslo\n");
    WriteFile("include/vantrel.cfg", SavedState(0, 0, PathOf("data")));
    vantrel3& w = OpenWindow();
    ASSERT_NE(EntryIndex(w.columndroplist, "LastName [D]"), wxNOT_FOUND);
    SelectEntry(w.columndroplist, EntryIndex(w.columndroplist, "LastName [D]"));
    EXPECT_EQ(w.columnref, "LastName");

    // The menu: the paste entry, a separator, the field's own edit commands.
    auto choose = [&](const char* entry, std::vector<std::string>* labels = nullptr) {
        wxMenu menu;
        w.CriteriaMenu(menu);
        if (labels)
            for (wxMenuItem* item : menu.GetMenuItems())
                labels->push_back(item->IsSeparator() ? "-" : Text(item->GetItemLabelText()));
        const int id = menu.FindItem(entry);
        ASSERT_NE(id, wxNOT_FOUND) << entry;
        ASSERT_TRUE(menu.IsEnabled(id)) << entry;
        menu.SendEvent(id);
    };
    SetCriteria(w, "==smith");
    w.criteria->SetInsertionPoint(0);
    std::vector<std::string> labels;
    choose("Paste Column Title", &labels);
    EXPECT_EQ(labels, (std::vector<std::string>{"Paste Column Title", "-", "Cut", "Copy", "Paste", "Delete", "Select All"}));
    EXPECT_EQ(Text(w.criteria->GetValue()), "LastName==smith");
    EXPECT_EQ(w.criteria->GetInsertionPoint(), 8);

    // A selection is replaced, and the change action sees the new text.
    SetCriteria(w, "c=x");
    ASSERT_EQ(ShownReminder(w), kEquals);
    w.criteria->SetSelection(0, 1);
    choose("Paste Column Title");
    EXPECT_EQ(Text(w.criteria->GetValue()), "LastName=x");
    EXPECT_EQ(w.criteria->GetInsertionPoint(), 8);
    w.criteria->SetSelection(8, 9);
    choose("Paste Column Title");
    EXPECT_EQ(Text(w.criteria->GetValue()), "LastNameLastNamex");
    EXPECT_EQ(ShownReminder(w), "");

    // The edit commands act on the field.
    w.criteria->SetSelection(0, 8);
    choose("Delete");
    EXPECT_EQ(Text(w.criteria->GetValue()), "LastNamex");
    choose("Select All");
    long from = -1, to = -1;
    w.criteria->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 9);

    // Without a title, a paste only removes the selection (and the change is seen).
    w.columnref.clear();
    SetCriteria(w, "c=x");
    w.criteria->SetSelection(1, 2);
    choose("Paste Column Title");
    EXPECT_EQ(Text(w.criteria->GetValue()), "cx");
    EXPECT_EQ(ShownReminder(w), "");
}

TEST_F(WindowTest, EditEntriesAreEnabledAsTheFieldAllows) {
    vantrel3& w = OpenWindow();
    auto enabled = [&](const char* entry) {
        wxMenu menu;
        w.CriteriaMenu(menu);
        return menu.IsEnabled(menu.FindItem(entry));
    };
    EXPECT_FALSE(enabled("Cut"));
    EXPECT_FALSE(enabled("Delete"));
    EXPECT_FALSE(enabled("Select All"));
    EXPECT_TRUE(enabled("Paste Column Title"));
    SetCriteria(w, "smith");
    w.criteria->SetSelection(0, 2);
    EXPECT_TRUE(enabled("Cut"));
    EXPECT_TRUE(enabled("Copy"));
    EXPECT_TRUE(enabled("Delete"));
    EXPECT_TRUE(enabled("Select All"));

    // A list without entries gives nothing to paste, and nothing fails.
    w.SelectColumnReference();
    EXPECT_EQ(w.columnref, "");
}
