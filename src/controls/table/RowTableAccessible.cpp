/*
 * Presents a table to assistive technology as a list whose children are its live rows. Qt calls
 * the factory for a widget, which answers with a list for the table's content and a list item for
 * a row widget inside it. The list asks the table for its rows on each call, so it follows rows
 * that come and go.
 */
#include "controls/table/RowTableAccessible.h"

#include "controls/table/RowTableContent.h"
#include "controls/table/RowTableView.h"

#include <QAccessibleWidget>

#include <mutex>

namespace {

// The content of a table: a list of its live rows, in row order.
class ContentAccessible : public QAccessibleWidget
{
public:
    explicit ContentAccessible(RowTableContent* content) : QAccessibleWidget(content, QAccessible::List) {}

    int childCount() const override { return int(rows().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> widgets = rows();
        // The query leads back through the factory below, which gives the row its list item role.
        return index >= 0 && index < widgets.size() ? QAccessible::queryAccessibleInterface(widgets.at(index))
                                                    : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The type test guards the static cast that follows.
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        // A widget not among the live rows yields -1.
        return int(rows().indexOf(static_cast<QWidget*>(child->object())));
    }

    QString text(QAccessible::Text t) const override
    {
        const RowTableView* table = content()->table();
        // The content answers with the table's own name when one is set, since it stands for the
        // table as the list.
        if (t == QAccessible::Name && table && !table->accessibleName().isEmpty())
            return table->accessibleName();
        return QAccessibleWidget::text(t);
    }

private:
    RowTableContent* content() const { return static_cast<RowTableContent*>(widget()); }

    QList<QWidget*> rows() const
    {
        const RowTableView* table = content()->table();
        return table ? table->liveRowWidgets() : QList<QWidget*>();
    }
};

QAccessibleInterface* rowTableFactory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* content = qobject_cast<RowTableContent*>(widget))
        return new ContentAccessible(content);
    // A widget without a parent gives null here and falls through to the end.
    auto* content = qobject_cast<RowTableContent*>(widget->parentWidget());
    // Everything in the content but the overlays is a row widget (live or pooled).
    if (content && content->table() && !content->table()->hasOverlay(widget))
        return new QAccessibleWidget(widget, QAccessible::ListItem);
    // Null tells Qt to go on to other factories.
    return nullptr;
}

} // namespace

void RowTableAccessible::install()
{
    static std::once_flag once;
    // Repeated calls, from whatever thread, register the factory once.
    std::call_once(once, [] { QAccessible::installFactory(rowTableFactory); });
}
