// The date picker column's background: the out-of-focus tint behind the month list, a
// dashed line down the year-label column, bevel lines along the top and bottom, the
// shadows inside the list's left and right edges and the column's dark borders. The right
// shadow shows while the data display is shown ("HideDataDisplay" / "ShowDataDisplay").
// The column here holds the list only (the bottom bar is a widget of its own below it), so
// the drawing starts at the column's bottom edge. Main thread only.
#pragma once

#include "controls/drawing/HVPaintCache.h"
#include "controls/drawing/RecipeList.h"

#include <QWidget>

class HVDatePickerContainerView : public QWidget
{
public:
    explicit HVDatePickerContainerView(QWidget* parent = nullptr);

    bool drawRightVerticalShadow() const { return m_drawRightVerticalShadow; }
    void setDrawRightVerticalShadow(bool draw);

    static RecipeList recipe(double width, double height, bool rightShadow);

    // The colour painted under the view (the window's content fill): with an opaque one the
    // view keeps its picture composed over it and paints every pixel of its rectangle, so the
    // fill under it is skipped at each repaint of the column (the list's fade-in, scrolling).
    void setUnderlay(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_drawRightVerticalShadow = true;
    HVPaintCache m_drawn;
};
