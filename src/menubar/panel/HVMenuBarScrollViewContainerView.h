// Holds the panel's table 1 point inside a line at its top and bottom, on the
// out-of-focus fill (PanelFrameDrawing). Main thread only.
#pragma once

#include <QWidget>

class HVMenuBarScrollViewContainerView : public QWidget
{
    Q_OBJECT

public:
    // Holds `scrollView` (reparented) between its two lines.
    explicit HVMenuBarScrollViewContainerView(QWidget* scrollView, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
