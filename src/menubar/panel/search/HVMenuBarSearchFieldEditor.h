// The key routing of the menu-bar panel's search field (MenuBarSearchFieldKeys decides): an
// event filter on the field that hands table-bound keys to the panel's task table. Up and
// Down move the table's selection while the field keeps the focus; Tab selects row 0 and
// Return the first leaf row (MenuBarSearchFieldKeys::firstLeafRow), both with the row
// highlight, and give the table the focus; Ctrl shortcuts act on the table. Without a table
// the table-bound keys do nothing. Main thread only; field and table are held weakly.
#pragma once

#include <QObject>
#include <QPointer>

class HVMenuBarTableView;
class QKeyEvent;
class QLineEdit;

class HVMenuBarSearchFieldEditor : public QObject
{
    Q_OBJECT

public:
    // Installs itself on `field` (a child of the field: it goes with it).
    HVMenuBarSearchFieldEditor(QLineEdit* field, HVMenuBarTableView* table);

    HVMenuBarTableView* table() const;
    // Routes one key press; false when the field should handle it.
    bool keyDown(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<int> tiersOfRows() const;

    QPointer<QLineEdit> m_field;
    QPointer<HVMenuBarTableView> m_table;
};
