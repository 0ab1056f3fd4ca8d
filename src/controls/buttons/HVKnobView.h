// The raised knob of the segmented control that marks the selected segment and slides
// between segments. It draws the image of the segment under it. Active look while its
// window is the active one and the application is active (or the window is full screen),
// an inactive look otherwise. Main thread only.
#pragma once

#include <QColor>
#include <QWidget>

class HVSegmentedControl;

class HVKnobView : public QWidget
{
    Q_OBJECT
public:
    explicit HVKnobView(HVSegmentedControl* control);

    struct Look
    {
        QColor gradientTop;
        QColor gradientBottom;
        double imageFraction;
        QColor frameColor;
    };
    static Look activeLook();
    static Look inactiveLook();
    const Look& look() const { return m_look; }
    // Picks the look from the window's and the application's state.
    void changeMain();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    HVSegmentedControl* m_control;
    Look m_look;
};
