// What the chart queries read of the application's state, taken once on the main thread
// and handed to the chart operation, so that a worker thread never reads state the main
// thread may be changing, and one chart computation sees one consistent state.
#pragma once

#include <QString>

struct HVChartQueryState
{
    // The show-tasks mode: 1 archived, 2 current, 3 both; anything else shows nothing.
    qint64 showTasks = 2;
    // The selection state: 0 no task, 1 the stored task, 2 the flagged tasks, 3 all.
    qint64 selectionState = 3;
    // The uuid of the task selected alone ("" when none).
    QString selectedTaskUUID = QStringLiteral("");
    // The application's rounding switch.
    bool roundingEnabled = false;

    // The current state: the standard user defaults ("HVShowTasks", "HVSelectionState",
    // "HVSelectedTaskInDataSelection") and the application delegate's rounding switch
    // (off without a delegate). Call on the main thread.
    static HVChartQueryState current();
};
