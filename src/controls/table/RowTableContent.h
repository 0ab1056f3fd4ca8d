// The content of a RowTableView: one widget as tall as all rows together, in content
// coordinates, moved inside the table's viewport as the table scrolls. It holds the row
// widgets of the visible rows and the overlay widgets. It paints nothing and takes no input
// itself: clicks on it reach the table.
#pragma once

#include <QPointer>
#include <QWidget>

class RowTableView;

class RowTableContent : public QWidget
{
    Q_OBJECT
public:
    RowTableContent(RowTableView* table, QWidget* viewport);

    // The table it belongs to (nullptr while the table is being destroyed).
    RowTableView* table() const { return m_table; }

private:
    QPointer<RowTableView> m_table;
};
