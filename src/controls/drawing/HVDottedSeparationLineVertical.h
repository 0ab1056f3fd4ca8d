// A two-tone dotted vertical line along the left of its area, from the bottom up: a light
// dot below a dark one every 3 pixels (DottedLine). Main thread only.
#pragma once

#include <QWidget>

class HVDottedSeparationLineVertical : public QWidget
{
    Q_OBJECT
public:
    explicit HVDottedSeparationLineVertical(QWidget* parent = nullptr) : QWidget(parent) {}
    QSize sizeHint() const override { return {1, 100}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
