// The table a control sits in (a row editor hands keys and the focus to it): the
// nearest ancestor that is a RowTableView, or that a table of another kind marked with
// markAsTable(). Found by class name, so controls need not include the table.
#pragma once

class QWidget;

class HVEnclosingTable
{
public:
    // The nearest enclosing table of `widget`; nullptr when it sits in none.
    static QWidget* of(const QWidget* widget);
    // Lets `widget` count as a table for the controls inside it.
    static void markAsTable(QWidget* widget);
    static bool isTable(const QWidget* widget);
};
