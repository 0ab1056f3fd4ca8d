// When an overlay scroller shows: the keep-visible rules of the task lists' scroller as a
// plain state machine on Scheduler::shared(), so tests step through them on a manual clock.
//
// A flash request shows the scroller after a short delay (flash: 0.2 s; the right-away
// kinds: on the next turn of the event loop) and arms the one hide timer (2.0, 1.8 or
// 1.0 s); a newer request replaces the hide timer, so a burst keeps the scroller up until
// the last one's time runs out. While it is to be kept visible, or the pointer rests over
// it, it re-flashes every 0.5 s; the pointer entering starts that after 0.25 s if it is
// still inside.
//
// A flash (the toolkit's overlay flash, which this stands in for) shows the knob for
// kFlashSeconds; scrolling flashes it too. The knob is shown while that lasts.
//
// Main thread only. Pending calls are cancelled when the object goes away.
#pragma once

#include <functional>

class HVScrollerTiming
{
public:
    static constexpr double kFlashDelay = 0.2;
    static constexpr double kFlashHide = 2.0;
    static constexpr double kRightAwayHide = 1.8;
    static constexpr double kShortHide = 1.0;
    static constexpr double kKeepVisibleInterval = 0.5;
    static constexpr double kMouseEnterDelay = 0.25;
    static constexpr double kFlashSeconds = 0.75;

    // `knobShownChanged` is called whenever knobShown() changes.
    explicit HVScrollerTiming(std::function<void()> knobShownChanged = {});
    ~HVScrollerTiming();
    HVScrollerTiming(const HVScrollerTiming&) = delete;
    HVScrollerTiming& operator=(const HVScrollerTiming&) = delete;

    void flash();
    void flashRightAway();
    void flashShortRightAway();
    void show() { setScrollerVisible(true); }
    void hide() { setScrollerVisible(false); }

    bool scrollerVisible() const { return m_scrollerVisible; }
    // A change from hidden to visible starts the keep-visible loop.
    void setScrollerVisible(bool visible);

    bool mouseInside() const { return m_mouseInside; }
    void mouseEntered();
    void mouseExited();

    // The toolkit's short flash: the knob shows for kFlashSeconds from now.
    void flashKnob();
    bool knobShown() const { return m_knobShown; }

private:
    void requestFlash(double showDelay, double hideAfter);
    void continuouslyFlashScroller();
    void setKnobShown(bool shown);

    std::function<void()> m_knobShownChanged;
    bool m_scrollerVisible = false;
    bool m_mouseInside = false;
    bool m_knobShown = false;
};
