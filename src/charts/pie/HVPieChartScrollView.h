// The scroll view that holds the pie chart's view, with the overlay scroller (HVScroller)
// and the data display's rounded frame (HVDataDisplayOverlayView) laid over it. The chart
// view fits the visible height while the pie and its legend fit, and grows taller (and
// scrolls) when the legend's rows need more.
//
// Keys: Up and Down a line, Page Up and Page Down a visible height, Home the top and End
// the bottom (modifiers ignored); Tab (caught before the focus chain) posts
// "MakeSidebarFirstResponder". Taking the focus posts "FirstResponderChanged" {"Sender": 3}.
// Main thread only.
#pragma once

#include "charts/pie/HVPieChartView.h"
#include "controls/scroll/HVScroller.h"
#include "controls/views/HVDataDisplayOverlayView.h"

#include <QPointer>
#include <QScrollArea>

class HVPieChartScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit HVPieChartScrollView(QWidget* parent = nullptr);
    ~HVPieChartScrollView() override;

    void setChartView(HVPieChartView* view);
    HVPieChartView* chartView() const { return m_chartView; }
    HVScroller* scroller() const { return m_scroller; }
    HVDataDisplayOverlayView* overlay() const { return m_overlay; }

    // One line of the arrow keys, in pixels.
    static constexpr int kLineScroll = 20;
    // The visible area's top (the vertical position) and height.
    int verticalPosition() const;
    int visibleHeight() const;
    // The chart view fits the visible width and at least the visible height.
    void fitChartView();

signals:
    // The content scrolled (the clip view's bounds changed).
    void scrolled();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scrollToY(int y);
    void placeOverlay();

    QPointer<HVPieChartView> m_chartView;
    QPointer<HVScroller> m_scroller;
    QPointer<HVDataDisplayOverlayView> m_overlay;
};
