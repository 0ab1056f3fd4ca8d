// A view that paints its area fully transparent, replacing what was there. Main thread only.
#pragma once

#include <QWidget>

class HVClearView : public QWidget
{
    Q_OBJECT
public:
    explicit HVClearView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
