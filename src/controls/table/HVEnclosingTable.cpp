/*
 * Finds the table around a control by walking up its parents, matching either the class name,
 * subclasses included, or a dynamic property set on the widget.
 */
#include "controls/table/HVEnclosingTable.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr char kTableProperty[] = "hvIsTableView";
}

bool HVEnclosingTable::isTable(const QWidget* widget)
{
    return widget && (widget->inherits("RowTableView") || widget->property(kTableProperty).toBool());
}

QWidget* HVEnclosingTable::of(const QWidget* widget)
{
    // Starts at the parent, so a table never counts as its own enclosing table.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (isTable(w))
            return w;
    }
    return nullptr;
}

void HVEnclosingTable::markAsTable(QWidget* widget)
{
    if (widget)
        widget->setProperty(kTableProperty, true);
}
