// An etched horizontal separator of the preference panes: a dark line over a light one,
// each 1 high across the whole width, fading out towards both ends. Main thread only.
#pragma once

#include <QWidget>

class HVPreferencesLine : public QWidget
{
    Q_OBJECT
public:
    explicit HVPreferencesLine(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(300, 2); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
