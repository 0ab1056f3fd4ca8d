// The data display column's container: it holds the display shown, the empty-display
// message and the column's own views, and draws the dashed rounded outline the displays
// sit in (HVDataDisplayOverlayView::paintDashedFrame). Main thread only.
#pragma once

#include <QWidget>

class HVDataDisplayContainerView : public QWidget
{
    Q_OBJECT

public:
    explicit HVDataDisplayContainerView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
