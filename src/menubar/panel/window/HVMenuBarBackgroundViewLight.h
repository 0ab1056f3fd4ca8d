// A light content view of the panel's frame (PanelFrameDrawing): the 42-point top band and
// the lower part, the separator and the shadow under the band; its fill colour (the
// band's) is the arrow's. Main thread only.
#pragma once

#include <QColor>
#include <QWidget>

class HVMenuBarBackgroundViewLight : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor fillColor READ fillColor)

public:
    explicit HVMenuBarBackgroundViewLight(QWidget* parent = nullptr);
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
