// A horizontal line that fades out at both ends (the popovers' separators). Main thread only.
#pragma once

#include <QWidget>

class HVSeparationLine : public QWidget
{
    Q_OBJECT
public:
    explicit HVSeparationLine(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {100, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
