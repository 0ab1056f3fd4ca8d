/*
 * Catches key presses meant for the search field and carries out on the task table those that
 * belong there. eventFilter passes each press to keyDown, which gets an action from
 * MenuBarSearchFieldKeys for the key, the modifiers and the row count. A false result lets the
 * press go on to the field; true swallows it.
 */
#include "menubar/panel/search/HVMenuBarSearchFieldEditor.h"

#include "menubar/table/HVMenuBarTableRowModel.h"
#include "menubar/table/HVMenuBarTableView.h"
#include "menubar/panel/search/MenuBarSearchFieldKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

HVMenuBarSearchFieldEditor::HVMenuBarSearchFieldEditor(QLineEdit* field, HVMenuBarTableView* table)
    : QObject(field), m_field(field), m_table(table)
{
    if (field)
        field->installEventFilter(this);
}

HVMenuBarTableView* HVMenuBarSearchFieldEditor::table() const
{
    return m_table;
}

bool HVMenuBarSearchFieldEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress && keyDown(static_cast<QKeyEvent*>(event)))
        return true;
    // Tab would move the focus along the focus chain before any key press arrives.
    if (watched == m_field && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver Tab as an ordinary key press, which keyDown then
        // handles. Tab with a modifier is left alone.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier)
            event->accept();
    }
    return QObject::eventFilter(watched, event);
}

// Gives one tier for each row, in row order, so that the index firstLeafRow returns is also a row
// of the table.
QList<int> HVMenuBarSearchFieldEditor::tiersOfRows() const
{
    QList<int> tiers;
    if (!m_table)
        return tiers;
    const int rows = m_table->numberOfRows();
    for (int row = 0; row < rows; ++row)
        tiers.append(m_table->isTaskRow(row) ? HVMenuBarTableRowModel::tierOfTask(m_table->taskAtRow(row)) : 5);
    return tiers;
}

bool HVMenuBarSearchFieldEditor::keyDown(QKeyEvent* event)
{
    using A = SearchFieldKeyAction;
    HVMenuBarTableView* table = m_table;
    // Without a table there are 0 rows, so Return counts as text and goes to the field, while the
    // table's keys are swallowed below.
    const int rows = table ? table->numberOfRows() : 0;
    const A action = MenuBarSearchFieldKeys::actionFor(event->key(), event->modifiers(), rows);
    if (action == A::Text)
        return false;
    if (!table)
        return true;
    switch (action) {
    case A::Text:
        return false;
    case A::ToTable:
        QCoreApplication::sendEvent(table, event);
        return true;
    case A::TableSelection: {
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat());
        QCoreApplication::sendEvent(table, &copy);
        // The table's own keys take the focus; from the field the focus stays in the field.
        if (m_field)
            m_field->setFocus(Qt::OtherFocusReason);
        return true;
    }
    case A::Tab:
        table->makeTableViewFirstResponder();
        // A single row is just the footer, so there is no task to select.
        if (rows >= 2) {
            table->selectRowIndexes({0}, false);
            table->addRowHighlightForRow(0, 0);
        }
        return true;
    case A::Return: {
        table->makeTableViewFirstResponder();
        const int row = MenuBarSearchFieldKeys::firstLeafRow(tiersOfRows());
        // With -1 nothing is selected, but the table has already taken the focus.
        if (row >= 0) {
            table->selectRowIndexes({row}, false);
            table->addRowHighlightForRow(row, 0);
        }
        return true;
    }
    case A::ScrollToBeginning:
        table->scrollToBegining();
        return true;
    case A::ScrollToEnd:
        table->scrollToEnd();
        return true;
    case A::PageUp:
        table->scrollPageUp();
        return true;
    case A::PageDown:
        table->scrollPageDown();
        return true;
    }
    return false;
}
