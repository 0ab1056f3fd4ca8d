// A thin dark knob drawn over the edge of a scroll area's content in place of its scroll
// bar (the toolkit has no overlay scrollers). It attaches to any QAbstractScrollArea (the
// shared table view is one): the area's own bar is switched off and keeps only the range
// and value, which the knob shows and its drag sets. The wheel scrolls as usual; a click
// off the knob goes to the content below (the knob is the only part that takes the mouse,
// and only while it shows and there is something to scroll).
//
// Kinds:
// - HVScroller (the task lists, the date picker, the charts): vertical, stays hidden until
//   flashed, the content scrolls, or the pointer comes near its edge; then it keeps itself
//   up as HVScrollerTiming says.
// - HVPopoverScroller: vertical, 8 pixels in, shown only while scrolling.
// - HVHorizontalTextViewScroller: horizontal, shown only while scrolling.
//
// An area with a contentChanged() signal (the shared table view) shows the knob for a
// moment whenever its content changes, as it does when the content scrolls.
//
// The scroller is a child of the area and lives as long as it. Main thread only.
#pragma once

#include "controls/scroll/HVScrollerTiming.h"
#include "controls/scroll/OverlayScrollerGeometry.h"

#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QScrollBar;

class HVScroller : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Scroller, PopoverScroller, HorizontalTextViewScroller };

    explicit HVScroller(QAbstractScrollArea* area) : HVScroller(area, Kind::Scroller) {}
    ~HVScroller() override;

    Kind kind() const { return m_kind; }
    Qt::Orientation orientation() const;
    QAbstractScrollArea* scrollArea() const { return m_area; }

    // Flash requests (HVScroller only; the other kinds ignore them).
    void flash();
    void flashRightAway();
    void flashShortRightAway();
    const HVScrollerTiming& timing() const { return m_timing; }

    // Whether the knob is drawn now, and where (in this widget's coordinates).
    bool isKnobShown() const;
    QRectF knobRect() const;
    OverlayScrollerGeometry::KnobPart knobPart() const;

    // Moves the scroller along its breadth (the popover scroll view moves it 1 pixel right).
    void setBreadthOffset(int offset);

    // The strip's breadth across its axis (areas that place the scroller themselves read it).
    QSize sizeHint() const override;

protected:
    HVScroller(QAbstractScrollArea* area, Kind kind);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void contentChanged();

private:
    QScrollBar* bar() const;
    void place();
    void refresh();
    void scrolled();
    void updatePointer(QPoint globalPosition);
    double trackLength() const;

    QAbstractScrollArea* m_area;
    QPointer<QWidget> m_viewport; // the area's at attach time
    Kind m_kind;
    HVScrollerTiming m_timing;
    int m_breadthOffset = 0;
    bool m_dragging = false;
    double m_grabOffset = 0;
};
