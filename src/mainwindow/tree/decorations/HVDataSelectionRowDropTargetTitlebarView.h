// The title-bar part of the drop-target marker of the task tree
// (HVDataSelectionRowDropTargetView): the make-subtask arrow's top in the header strip
// when the drag's target is row 0. 20 × 8, never takes the mouse, placed by the tree's
// drop handling. Main thread only.
#pragma once

#include <QWidget>

class HVDataSelectionRowDropTargetTitlebarView : public QWidget
{
    Q_OBJECT

public:
    explicit HVDataSelectionRowDropTargetTitlebarView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
