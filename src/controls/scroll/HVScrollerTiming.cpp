/*
 * Turns flash requests and pointer visits into a knob that is up or down. A request sets
 * m_scrollerVisible through delayed calls, and its change to true starts a loop that flashes the
 * knob every 0.5 s while that flag or m_mouseInside holds. As a flash lasts 0.75 s, each pass
 * renews it before it runs out.
 */
#include "controls/scroll/HVScrollerTiming.h"

#include "platform/Scheduler.h"

#include <QString>

namespace {
const QString kShow = QStringLiteral("HVScroller.show");
const QString kAutoHide = QStringLiteral("HVScroller.autoHide");
const QString kLoop = QStringLiteral("HVScroller.keepVisible");
const QString kMouseEnter = QStringLiteral("HVScroller.showIfMouseInside");
const QString kFade = QStringLiteral("HVScroller.fade");
} // namespace

HVScrollerTiming::HVScrollerTiming(std::function<void()> knobShownChanged)
    : m_knobShownChanged(std::move(knobShownChanged))
{
}

HVScrollerTiming::~HVScrollerTiming() { Scheduler::shared().cancelAll(this); }

// Both delays count from the request, so this one stays visible for 2.0 - 0.2 = 1.8 s.
void HVScrollerTiming::flash() { requestFlash(kFlashDelay, kFlashHide); }
void HVScrollerTiming::flashRightAway() { requestFlash(0, kRightAwayHide); }
void HVScrollerTiming::flashShortRightAway() { requestFlash(0, kShortHide); }

void HVScrollerTiming::requestFlash(double showDelay, double hideAfter)
{
    Scheduler& scheduler = Scheduler::shared();
    scheduler.cancel(this, kAutoHide);
    scheduler.scheduleAfter(this, kShow, showDelay, [this] { show(); });
    scheduler.scheduleAfter(this, kAutoHide, hideAfter, [this] { hide(); });
}

void HVScrollerTiming::setScrollerVisible(bool visible)
{
    const bool starts = visible && !m_scrollerVisible;
    m_scrollerVisible = visible;
    if (starts)
        continuouslyFlashScroller();
}

void HVScrollerTiming::continuouslyFlashScroller()
{
    // One loop at a time: a new start replaces a pass still pending.
    Scheduler::shared().cancel(this, kLoop);
    // Flashing before the test gives one last flash after both flags drop, so the knob goes out
    // 0.75 s after that pass.
    flashKnob();
    if (m_scrollerVisible || m_mouseInside)
        Scheduler::shared().scheduleAfter(this, kLoop, kKeepVisibleInterval, [this] { continuouslyFlashScroller(); });
}

void HVScrollerTiming::mouseEntered()
{
    m_mouseInside = true;
    Scheduler::shared().cancel(this, kMouseEnter);
    Scheduler::shared().scheduleAfter(this, kMouseEnter, kMouseEnterDelay, [this] {
        // mouseExited() leaves this call pending, so a pointer that only brushed the strip is
        // caught here.
        if (m_mouseInside)
            continuouslyFlashScroller();
    });
}

void HVScrollerTiming::mouseExited() { m_mouseInside = false; }

void HVScrollerTiming::flashKnob()
{
    setKnobShown(true);
    Scheduler::shared().cancel(this, kFade);
    Scheduler::shared().scheduleAfter(this, kFade, kFlashSeconds, [this] { setKnobShown(false); });
}

void HVScrollerTiming::setKnobShown(bool shown)
{
    // A renewed flash only moves the fade; the callback runs on real changes.
    if (shown == m_knobShown)
        return;
    m_knobShown = shown;
    if (m_knobShownChanged)
        m_knobShownChanged();
}
