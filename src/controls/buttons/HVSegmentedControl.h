// A small image-only segmented control whose selected segment is marked by a raised knob
// (HVKnobView) that slides to the chosen segment and can be dragged along the control.
// The task tree's selection mode ("DataSelectionMode") and the date picker's range mode
// ("TimeIntervalDuration") use it.
//
// Segments are 34 pixels wide and the control 24 high. A click selects the segment under
// it (the knob slides there in 0.25 s); a drag that starts on the knob moves it with the
// pointer and snaps it to the nearest segment on release (0.15 s). Every completed click
// or drag emits segmentActivated, also when the selection did not change. Left and Right
// move the selection from the keyboard. Each segment may have a tool tip.
//
// Knob positions come from SegmentedKnobGeometry; the slides are QVariantAnimations.
// Main thread only.
#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

class HVKnobView;
class QVariantAnimation;

class HVSegmentedControl : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSegmentWidth = 34;
    static constexpr int kHeight = 24;
    static constexpr int kClickSlideMs = 250;
    static constexpr int kSnapSlideMs = 150;

    explicit HVSegmentedControl(int segmentCount, QWidget* parent = nullptr);

    int segmentCount() const { return m_images.size(); }
    void setSegmentImage(int segment, const QImage& image);
    QImage segmentImage(int segment) const;
    void setSegmentToolTip(int segment, const QString& text);
    QString segmentToolTip(int segment) const;

    // The identifier tells the two uses apart: "DataSelectionMode" and
    // "TimeIntervalDuration" take their tool tips and, without animation, their selection
    // from the user defaults (selection state, time interval duration); any other
    // identifier gets neither.
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier);

    int selectedSegment() const { return m_selected; }
    // Slides the knob to `index` (nothing when it is already selected); without animation
    // the knob jumps. −1 selects nothing and puts the knob out of sight on the left; an
    // index past the last segment puts the knob on the last one.
    void setSelectedSegment(int index, bool animate = true);

    // The knob's x, where every drag starts from.
    double location() const { return m_location; }
    HVKnobView* knobView() const { return m_knob; }
    // The running slide (tests step through it), or null.
    QVariantAnimation* knobAnimation() const { return m_slide; }

    // Draws a segment's image centred in `frame` at `opacity` (the knob draws the image of
    // the segment under it with this).
    void drawSegmentImage(QPainter& painter, int segment, const QRectF& frame, double opacity) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void segmentActivated(int index);
    void selectedSegmentChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double segmentWidth() const;
    void animateTo(int x, int durationMs);
    void moveKnobTo(double x);
    void offsetLocationByX(double dx);
    void activate(int index);
    bool activeLook() const;

    QList<QImage> m_images;
    QList<QString> m_toolTips;
    QString m_identifier;
    int m_selected = -1;
    double m_location = 0;
    HVKnobView* m_knob;
    QVariantAnimation* m_slide = nullptr;

    // The pointer's track from a press to its release.
    bool m_tracking = false;
    bool m_pressOnKnob = false;
    bool m_dragged = false;
    QPointF m_pressPoint;
    QPointF m_previousPoint;
};
