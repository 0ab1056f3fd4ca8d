// The tinted bevel frame behind the task tree (HVDataSelectionDecorations::scrollViewFrame):
// it shows wherever the tree's rows leave space. It lies under the tree, never takes the
// mouse, and paints everything but its top `clearTop` points.
//
// Every column of the frame left of its right-hand 7 points is the same (the tint and the
// top and bottom lines), so the frame is drawn once, 135 points wide, for its height and
// colours, and then painted from that picture: its first 128 columns copied across the
// width, its last 7 at the right edge. A divider drag resizes the frame at every step.
// Given the opaque colour the window paints under it (`setUnderlay`), the picture is kept
// composed over that colour: the frame then covers its whole rectangle, says so
// (`Qt::WA_OpaquePaintEvent`, so the window's fill under it is skipped) and each paint is a
// plain copy, not a blend (the tree's fade-in repaints the column some forty times).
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

    void setUnderlay(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_clearTop;
    QPixmap m_body;
    QPixmap m_edge;
    RecipeList m_pictureRecipe;
    qreal m_pictureRatio = 0;
    QColor m_underlay;
};
