// The strip above the task tree's first row, 26 points high, seen only while the tree is
// pulled down past its top: a light line along its bottom edge, a dark one when row 0 is
// the selected row, and, while row 0 is drawn selected, the bevel of its block (with the
// highlight's upper band when row 0 is also the selected row). The tree tells it row 0's
// display style vector and whether row 0 is selected. It never takes the mouse. Main
// thread only.
#pragma once

#include "mainwindow/tree/decorations/HVDataSelectionHighlightPlacement.h"

#include <QWidget>

class HVDataSelectionTopView : public QWidget
{
    Q_OBJECT

public:
    explicit HVDataSelectionTopView(QWidget* parent = nullptr);

    void setRow0(int vector, bool selected);
    HVDataSelectionHighlightPlacement::TopStrip look() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_vector = 0;
    bool m_selected = false;
};
