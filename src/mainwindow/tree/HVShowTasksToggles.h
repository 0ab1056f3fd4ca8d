// The show-tasks mode of the task tree ("HVShowTasks", a two-bit set: 1 archived tasks, 2
// current tasks, 3 both, 0 none) as the tree's controls see it: what the two toggles (in
// the header and in the View menu) make of the mode, what applying a mode does besides
// setting the list's predicate, and where the two hints stand in the tree's column.
// Pure functions.
#pragma once

#include "model/queries/HVModes.h"

#include <QRect>
#include <QSize>

class HVShowTasksToggles
{
public:
    // "Show archived tasks": 0 → 1, 1 → 0, 2 → 3, 3 → 2 (any other value → 1).
    static HVShowTasks toggledArchived(HVShowTasks mode);
    // "Show current tasks": 0 → 2, 1 → 3, 2 → 0, 3 → 1 (any other value → 2).
    static HVShowTasks toggledCurrent(HVShowTasks mode);
    // Whether the toggle of a bit looks pressed: the bit is set in a mode of 1 to 3.
    static bool archivedShown(HVShowTasks mode);
    static bool currentShown(HVShowTasks mode);

    // What applying a mode does besides setting the predicate.
    enum class SelectTasksHint { Hide, HideShortlyAfter, Show };
    struct Application
    {
        SelectTasksHint selectTasksHint = SelectTasksHint::Hide;
        // The selection flags are made consistent first (undo registration off).
        bool repairSelectionFlags = false;
    };
    static Application application(HVShowTasks mode);
    // The delay of the select-tasks hint's hiding in mode 2, in seconds.
    static constexpr double kHideSelectTasksHintDelay = 0.1;

    // The add-task hint shows in modes 2 and 3 (compared as signed) while the list is empty.
    static bool addTaskHintShown(HVShowTasks mode, qsizetype arrangedTaskCount);

    // The hints' frames in a container of `size` (y downwards): the add-task hint is the
    // container's bounds moved to x = width − 97, so that its left 97 points show at the
    // right edge; the select-tasks hint is 200 × 100, centred, its bottom 3 points below
    // the container's bottom edge.
    static QRect addTaskHintFrame(QSize container);
    static QRect selectTasksHintFrame(QSize container);
};
