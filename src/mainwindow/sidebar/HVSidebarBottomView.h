// The tinted block under the sidebar's buttons, from the top of the sidebar column down to
// 37 points above the window's bottom (the bar's place), with its bevel along the left
// edge and two lines at its foot. Main thread only.
#pragma once

#include "controls/drawing/HVPaintCache.h"

#include <QWidget>

class HVSidebarBottomView : public QWidget
{
    Q_OBJECT

public:
    explicit HVSidebarBottomView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HVPaintCache m_cache;
};
