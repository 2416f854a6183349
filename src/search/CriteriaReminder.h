#pragma once
// The hints the criteria field shows while the user types: each one points at a likely slip in
// the criteria grammar ("//" between criteria, "==" between columns and value, columns A and B
// hold the path and the row number, addresses cannot be searched). They never block a search.
//
//   if (auto qtf = ReminderText(ChooseReminder(text)); !qtf.empty()) panel.Show(qtf);
#include <string_view>

namespace vantrel {

enum class CriteriaReminder {
    None,
    SingleSlash,   // "smith/jones": criteria are separated by "//"
    SingleEquals,  // "c=smith": columns and value are separated by "=="
    ColumnAOrB,    // "a==x": columns A and B are the path and the row number
    WebAddress,    // "http://x": addresses cannot be searched
};

// The first reminder, in the order above, that the criteria text calls for.
CriteriaReminder ChooseReminder(std::string_view criteria);

// The QTF text of a reminder; empty for None.
std::string_view ReminderText(CriteriaReminder reminder);

}  // namespace vantrel
