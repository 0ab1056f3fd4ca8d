// The selection image of the main window's sidebar: the highlight that slides behind the
// chosen row (HVSideBar moves it), drawn from HVSideBarLook's recipe and cached. It takes
// no mouse input. Main thread only.
#pragma once

#include "controls/drawing/HVPaintCache.h"

#include <QWidget>

class HVSideBarSelectionImage : public QWidget
{
    Q_OBJECT

public:
    explicit HVSideBarSelectionImage(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HVPaintCache m_cache;
};
