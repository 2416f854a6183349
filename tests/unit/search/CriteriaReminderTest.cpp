#include <gtest/gtest.h>

#include "search/CriteriaReminder.h"

using namespace vantrel;

TEST(CriteriaReminder, FirstMatchingReminderInOrder) {
    using R = CriteriaReminder;
    struct Case { const char* criteria; R reminder; };
    const Case cases[] = {
        // A single slash between criteria.
        {"smith/jones", R::SingleSlash},
        {"12/05/2020", R::SingleSlash},
        {"c==x/y", R::SingleSlash},
        {"smith//jones", R::None},
        {"smith // jones", R::None},
        {"a+/ b", R::SingleSlash},
        // A single equals sign between column and value.
        {"c=smith", R::SingleEquals},
        {"c = smith", R::SingleEquals},
        {"a=x==y", R::SingleEquals},
        {"c==smith", R::None},
        {"c== a", R::None},
        {"c  =  smith", R::None},  // one blank at most on each side
        // Columns A and B used as references.
        {"a==x", R::ColumnAOrB},
        {"A == x", R::ColumnAOrB},
        {"b,c==x", R::ColumnAOrB},
        {"c , a==x", R::ColumnAOrB},
        {"x // a == y", R::ColumnAOrB},
        {"ab==x", R::None},
        {"bob==x", R::None},
        {"c==a", R::None},
        // Web and FTP addresses, in lower case only; the slash reminder is tried first.
        {"http://x", R::WebAddress},
        {"https://x", R::WebAddress},
        {"ftp://host", R::WebAddress},
        {"HTTP://X", R::None},
        {"http://x/y", R::SingleSlash},
        // Well-formed criteria.
        {"d==smith // e==jones", R::None},
        {"", R::None},
        {"smith", R::None},
        {"caf\xC3\xA9 12/05", R::SingleSlash},  // UTF-8 elsewhere in the text does not stop the match
        {"\xC3\xA9/\xC3\xA9", R::None},        // letters outside ASCII are not in the classes
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseReminder(c.criteria), c.reminder) << "'" << c.criteria << "'";
}

TEST(CriteriaReminder, TextsAreTheReminderPanelsQtf) {
    using R = CriteriaReminder;
    EXPECT_EQ(ReminderText(R::None), "");
    EXPECT_EQ(ReminderText(R::SingleSlash),
              " Reminder & [* Multiple criteria must be separated by '//' (double forward slash). ]");
    EXPECT_EQ(ReminderText(R::SingleEquals),
              " Reminder & [* Column Id and criteria must be separated by '==' (double equals). ]");
    EXPECT_EQ(ReminderText(R::ColumnAOrB), " Reminder & [* Columns A and B are not searchable. ]");
    EXPECT_EQ(ReminderText(R::WebAddress), " Reminder & [* You cannot search http,ftp etc. ]");
}
