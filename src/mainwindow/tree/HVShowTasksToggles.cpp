/*
 * Turns the show-tasks mode into new modes, hint states and hint frames. The toggles and the shown
 * tests treat the mode as two independent bits, while applying a mode picks its side effects per
 * value. Nothing is stored, so callers keep the mode and act on the answers themselves.
 */
#include "mainwindow/tree/HVShowTasksToggles.h"

HVShowTasks HVShowTasksToggles::toggledArchived(HVShowTasks mode)
{
    switch (mode) {
    case HVShowTasks::Archived: return HVShowTasks::None;
    case HVShowTasks::Current: return HVShowTasks::All;
    case HVShowTasks::All: return HVShowTasks::Current;
    case HVShowTasks::None: break;
    }
    return HVShowTasks::Archived;
}

HVShowTasks HVShowTasksToggles::toggledCurrent(HVShowTasks mode)
{
    switch (mode) {
    case HVShowTasks::Archived: return HVShowTasks::All;
    case HVShowTasks::Current: return HVShowTasks::None;
    case HVShowTasks::All: return HVShowTasks::Archived;
    case HVShowTasks::None: break;
    }
    return HVShowTasks::Current;
}

bool HVShowTasksToggles::archivedShown(HVShowTasks mode)
{
    return mode == HVShowTasks::Archived || mode == HVShowTasks::All;
}

bool HVShowTasksToggles::currentShown(HVShowTasks mode)
{
    return mode == HVShowTasks::Current || mode == HVShowTasks::All;
}

HVShowTasksToggles::Application HVShowTasksToggles::application(HVShowTasks mode)
{
    Application a;
    switch (mode) {
    case HVShowTasks::All:
        a.selectTasksHint = SelectTasksHint::Hide;
        a.repairSelectionFlags = true;
        break;
    case HVShowTasks::Current:
        a.selectTasksHint = SelectTasksHint::HideShortlyAfter;
        break;
    case HVShowTasks::Archived:
        a.selectTasksHint = SelectTasksHint::Hide;
        break;
    // None and unknown values land here: with no tasks shown, the hint to select some appears.
    default:
        a.selectTasksHint = SelectTasksHint::Show;
        break;
    }
    return a;
}

bool HVShowTasksToggles::addTaskHintShown(HVShowTasks mode, qsizetype arrangedTaskCount)
{
    return qint64(mode) >= 2 && arrangedTaskCount == 0;
}

QRect HVShowTasksToggles::addTaskHintFrame(QSize container)
{
    // For a container 300 wide, x is 203 and the width stays 300, so the frame runs on past the
    // right edge.
    return QRect(container.width() - 97, 0, container.width(), container.height());
}

QRect HVShowTasksToggles::selectTasksHintFrame(QSize container)
{
    // A container of 300 × 400 gives x 50 and y 303, so the hint ends at 403.
    return QRect(int(container.width() * 0.5) - 100, container.height() - 100 + 3, 200, 100);
}
