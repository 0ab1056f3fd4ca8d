#include "mainwindow/chrome/MainWindowFocusOrder.h"

#include <algorithm>
#include <tuple>

QList<int> MainWindowFocusOrder::order(const QList<Control>& controls)
{
    const auto key = [&](int i) {
        const Control& c = controls.at(i);
        // Tree and display first in their column, the date picker last in its.
        int within = 1;
        if (c.isArea)
            within = c.column == Column::DatePicker ? 2 : 0;
        return std::make_tuple(int(c.column), within, c.frame.top(), c.frame.left());
    };
    QList<int> indexes;
    for (int i = 0; i < controls.size(); ++i)
        indexes << i;
    std::stable_sort(indexes.begin(), indexes.end(), [&](int a, int b) { return key(a) < key(b); });
    return indexes;
}

MainWindowFocusOrder::Column MainWindowFocusOrder::columnAt(int x, const QList<std::pair<Column, QRect>>& columns)
{
    Column found = Column::Tree;
    for (const auto& [column, rect] : columns) {
        if (rect.width() <= 0)
            continue;
        if (x >= rect.left())
            found = column;
    }
    return found;
}

int MainWindowFocusOrder::step(const QList<int>& ordered, int from, bool next)
{
    const qsizetype at = ordered.indexOf(from);
    if (at < 0 || ordered.isEmpty())
        return -1;
    const qsizetype size = ordered.size();
    return ordered.at((at + (next ? 1 : size - 1)) % size);
}
