// The date picker's bottom bar background: a light line at its left edge and a dark one at
// x = 284, the column's right border. It lies behind the bar's controls and takes no
// clicks. Main thread only.
#pragma once

#include "controls/drawing/RecipeList.h"

#include <QWidget>

class HVDatePickerBottomBarView : public QWidget
{
public:
    explicit HVDatePickerBottomBarView(QWidget* parent = nullptr);
    static RecipeList recipe();

protected:
    void paintEvent(QPaintEvent* event) override;
};
