// The data display's bottom bar: a light 1-point line at its left edge. The data displays
// add their own controls to it. Main thread only.
#pragma once

#include <QWidget>

class HVDataDisplayBottomBarView : public QWidget
{
    Q_OBJECT

public:
    explicit HVDataDisplayBottomBarView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
