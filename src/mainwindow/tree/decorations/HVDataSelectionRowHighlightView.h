// The highlight of the task tree's selected row: a view three rows high (78 points) laid
// over the selected row and its two neighbours as an overlay of the tree (it never takes
// the mouse). It draws, indented by 15 points per tier below the first, a frame over the
// selected row with a shade into the rows above and below; a tier-2 or tier-3 row drawn
// selected also gets the tier-colour bands along its edges and a bar at its right end. The
// look comes from the row's code (HVDataSelectionHighlightPlacement). The upper band (the
// shade in the row above) is also what the title-bar part and the strip above row 0 show.
// Main thread only.
#pragma once

#include "controls/drawing/RecipeList.h"

#include <QWidget>

class HVDataSelectionRowHighlightView : public QWidget
{
    Q_OBJECT

public:
    explicit HVDataSelectionRowHighlightView(QWidget* parent = nullptr);

    int highlightedRowTier() const { return m_tier; }
    void setHighlightedRowTier(int tier) { m_tier = tier; }
    bool rowSelected() const { return m_rowSelected; }
    void setRowSelected(bool selected) { m_rowSelected = selected; }

    // The frame's colour.
    static QColor frameColor(bool rowSelected);
    // The highlight of a view `width` wide (78 high), and its upper band (26 high) at `y`.
    static RecipeList highlight(int width, int tier, bool rowSelected);
    static RecipeList upperBand(qreal y, int width);
    // Paints the highlight of a view `width` wide (78 high) on any painter.
    static void paintHighlight(QPainter& painter, int width, int tier, bool rowSelected);
    // Paints the upper band (26 high) at `y` across `width` with `opacity`.
    static void paintUpperBand(QPainter& painter, qreal y, int width, qreal opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_tier = 1;
    bool m_rowSelected = true;
};
