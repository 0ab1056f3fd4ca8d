/*
 * Tells single from double clicks with one timestamp that also serves as the waiting flag; a
 * double click or the wait's end sets it back to 0.
 */
#include "mainwindow/tree/commands/HVDataSelectionClickTracker.h"

#include "platform/Clock.h"
#include "platform/Scheduler.h"

HVDataSelectionClickTracker::~HVDataSelectionClickTracker()
{
    Scheduler::shared().cancelAll(this);
}

HVDataSelectionClickTracker::Click HVDataSelectionClickTracker::mouseDown(int row)
{
    m_previouslyClickedRow = m_clickedRow;
    m_clickedRow = row;
    const double t = Clock::shared().now().timeIntervalSinceReferenceDate();
    if (m_lastMouseDown == 0) {
        m_lastMouseDown = t;
        Scheduler::shared().scheduleAfter(this, kSingleClickKey, kDoubleClickInterval, [this] { endWait(); });
        return Click::Single;
    }
    if (t - m_lastMouseDown <= kDoubleClickInterval && m_previouslyClickedRow == m_clickedRow) {
        Scheduler::shared().cancel(this, kSingleClickKey);
        m_lastMouseDown = 0;
        return Click::Double;
    }
    // The row was still recorded above: clicks on rows 3, 5, 5 within 0.3 s give Single, Ignored,
    // Double.
    return Click::Ignored;
}

void HVDataSelectionClickTracker::endWait()
{
    m_lastMouseDown = 0;
    if (m_singleClick)
        m_singleClick();
}
