// The keys of the menu-bar panel's search field that act on the task table below it: with
// Ctrl held a key goes to the table (as if the table had the focus), except the field's own
// editing shortcuts (select all, copy, cut, paste); Tab and Return move into the table and
// select a row; Up and Down move the table's selection; Home, End, Page Up and Page Down
// scroll the table. Everything else edits the search text. Pure functions, no widget.
#pragma once

#include <QList>
#include <QString>
#include <Qt>

enum class SearchFieldKeyAction {
    Text,              // the field edits its text (typing, Left, Right, deletion, Return on an empty list)
    ToTable,           // the table handles the key (Ctrl shortcuts)
    TableSelection,    // Up or Down: the table moves its selection, the field keeps the focus
    Tab,               // the table takes the focus and selects row 0
    Return,            // the table takes the focus and selects the first leaf row
    ScrollToBeginning, // Home, Begin
    ScrollToEnd,       // End
    PageUp,
    PageDown,
};

namespace MenuBarSearchFieldKeys {

// `tableRows` counts every row of the table (the task rows and the footer).
SearchFieldKeyAction actionFor(int key, Qt::KeyboardModifiers modifiers, int tableRows);

// The row Return selects: walking down from row 0, the deepest row of the first run of rows
// whose tiers increase (tiers 1 to 3, the footer row 5; `tiers` lists every row). -1 with
// fewer than two rows.
int firstLeafRow(const QList<int>& tiers);

} // namespace MenuBarSearchFieldKeys
