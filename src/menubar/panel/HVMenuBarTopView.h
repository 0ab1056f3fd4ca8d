// The strip of one row above the panel table's first row, seen when the list is pulled
// down past its top (PanelFrameDrawing): the separator and the bevel over row 0 (the row
// highlight overlay carries a selected row 0's highlight on into it). Main thread only.
#pragma once

#include <QWidget>

#include <functional>

class HVMenuBarTopView : public QWidget
{
    Q_OBJECT

public:
    // What the strip shows depends on the table: its number of rows (the footer counts),
    // whether row 0 has a view and whether it is selected.
    struct TableState
    {
        int rowCount = 0;
        bool rowZeroHasView = false;
        bool rowZeroSelected = false;
    };
    explicit HVMenuBarTopView(std::function<TableState()> table, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<TableState()> m_table;
};
