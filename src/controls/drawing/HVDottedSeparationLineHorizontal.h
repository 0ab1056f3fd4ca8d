// A two-tone dotted horizontal line along the bottom of its area: a dark dot above a light
// one every 3 pixels (DottedLine). Main thread only.
#pragma once

#include <QWidget>

class HVDottedSeparationLineHorizontal : public QWidget
{
    Q_OBJECT
public:
    explicit HVDottedSeparationLineHorizontal(QWidget* parent = nullptr) : QWidget(parent) {}
    QSize sizeHint() const override { return {100, 2}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
