/*
 * Decides what a key in the search field does and which row Return picks. actionFor tests Ctrl
 * first, so Ctrl with Home goes to the table as a key instead of scrolling it. firstLeafRow works
 * on plain tier numbers.
 */
#include "menubar/panel/search/MenuBarSearchFieldKeys.h"

namespace MenuBarSearchFieldKeys {

SearchFieldKeyAction actionFor(int key, Qt::KeyboardModifiers modifiers, int tableRows)
{
    using A = SearchFieldKeyAction;
    if (modifiers & Qt::ControlModifier) {
        // The field keeps its own editing shortcuts (on the other platform the menu's key
        // equivalents took them before the table could).
        switch (key) {
        case Qt::Key_A:
        case Qt::Key_C:
        case Qt::Key_V:
        case Qt::Key_X:
            return A::Text;
        default:
            return A::ToTable;
        }
    }
    switch (key) {
    case Qt::Key_Tab:
        return A::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return tableRows < 2 ? A::Text : A::Return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        return A::TableSelection;
    case Qt::Key_Home:
        return A::ScrollToBeginning;
    case Qt::Key_End:
        return A::ScrollToEnd;
    case Qt::Key_PageUp:
        return A::PageUp;
    case Qt::Key_PageDown:
        return A::PageDown;
    default:
        return A::Text;
    }
}

int firstLeafRow(const QList<int>& tiers)
{
    if (tiers.size() < 2)
        return -1;
    const int last = int(tiers.size()) - 1;
    int previous = 0;
    for (int row = 0; row <= last; ++row) {
        const int tier = tiers.at(row);
        // Tiers 1, 2, 3, 1, 5 stop at row 3, where 1 is not above 3, and give row 2; tiers 1, 5
        // stop at the last row and give row 0.
        if (tier <= previous || row == last)
            return row - 1;
        previous = tier;
    }
    return last - 1;
}

} // namespace MenuBarSearchFieldKeys
