// The list of all running timers that opens under the status item. The menu-bar panel's
// controller owns it (PanelControllerInterface::additionalTimersPanel) and the status item
// drives it; menubar/extras/ implements it, tests use fakes. Main thread only.
#pragma once

#include <QList>

class HVCDTiming;

class AdditionalTimersPanel
{
public:
    virtual ~AdditionalTimersPanel() = default;
    virtual bool isVisible() const = 0;
    // Shows the panel with one row per timing (latest modified first), under the status
    // item; hides the menu-bar panel when `hideMainPanel`.
    virtual void showWithSortedTimings(const QList<HVCDTiming*>& timings, bool hideMainPanel) = 0;
    virtual void hide() = 0;
    // Places the visible panel under the status item again and rebuilds its rows.
    virtual void repositionAndResizeWithRunningTimings(const QList<HVCDTiming*>& timings) = 0;
    // Places the visible panel under the status item again.
    virtual void reposition() = 0;
    // The pointer is over the panel's window (no other window above it there).
    virtual bool isUnderMouse() const = 0;
};
