// The order in which Tab walks the main window's controls. The window's four focus areas
// form a ring (task tree, date picker, data display, sidebar), as the areas' own Tab keys
// hand the focus on; each control belongs to the column it stands over (header and bar
// included) and follows the ring. Within a column the controls go in reading order (top to
// bottom, left to right); the task tree and the data display come before their column's
// other controls, the date picker after them (its Tab goes straight on to the data display,
// so its controls are met on the way to it), so that Shift+Tab walks the same way back.
// Pure functions.
#pragma once

#include <QList>
#include <QRect>

class MainWindowFocusOrder
{
public:
    enum class Column { Tree, DatePicker, DataDisplay, Sidebar };

    struct Control
    {
        Column column = Column::Tree;
        // The column's focus area itself (the tree, the month list, the display, the sidebar).
        bool isArea = false;
        // Its frame in the window.
        QRect frame;
    };

    // The indexes of `controls` in Tab order.
    static QList<int> order(const QList<Control>& controls);
    // The column a control whose centre lies at `x` belongs to, given the columns' left
    // edges (tree, picker, sidebar, display, as they stand from left to right; a column of no
    // width counts for nothing).
    static Column columnAt(int x, const QList<std::pair<Column, QRect>>& columns);
    // The control Tab (`next`) or Shift+Tab moves to from the control at `from` (an index of
    // `ordered`); the walk wraps around. -1 when there is none.
    static int step(const QList<int>& ordered, int from, bool next);
};
