// The tinted bevel frame behind the task tree (HVDataSelectionDecorations::scrollViewFrame):
// it shows wherever the tree's rows leave space. It lies under the tree, never takes the
// mouse, and paints everything but its top `clearTop` points.
//
// Every column of the frame left of its right-hand 7 points is the same (the tint and the
// top and bottom lines), so the frame is drawn once, 135 points wide, for its height and
// colours, and then painted from that picture: its first 128 columns copied across the
// width, its last 7 at the right edge. A divider drag resizes the frame at every step.
// Main thread only.
#pragma once

#include "controls/drawing/RecipeList.h"
#include "mainwindow/tree/decorations/HVDataSelectionDecorations.h"

#include <QPixmap>
#include <QWidget>

class HVDataSelectionScrollFrameView : public QWidget
{
    Q_OBJECT

public:
    explicit HVDataSelectionScrollFrameView(int clearTop, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_clearTop;
    QPixmap m_body;
    QPixmap m_edge;
    RecipeList m_pictureRecipe;
    qreal m_pictureRatio = 0;
};
