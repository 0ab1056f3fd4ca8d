// Whether a task dragged from the task tree can be dropped on the path of a timing or of a
// daily timing set, and the drop itself. Available only for a task drag whose uuid names
// a task of the record's context that has no child tasks (timings belong to leaf tasks),
// when the record has a task and that is not the dragged one. The drop assigns the timing,
// or every timing of the set, to the task as one undo step "Assign Task" with its save
// (the record's context: its undo manager and its delegate). Main thread.
#pragma once

#include <QString>

class HVCDTask;
class HVTimingSetOrTiming;
class QMimeData;

inline constexpr char kAssignTaskActionName[] = "Assign Task";
// The label the drag pointer shows over an accepting path control.
inline constexpr char kAssignToTaskLabel[] = "Assign to Task";

class HVPathControlDrop
{
public:
    // The task the record would be assigned to; nullptr when the drop is not available.
    static HVCDTask* draggedLeafTask(const QMimeData* mime, HVTimingSetOrTiming* record);
    static bool dropAvailable(const QMimeData* mime, HVTimingSetOrTiming* record)
    {
        return draggedLeafTask(mime, record) != nullptr;
    }
    // Assigns the record to the dragged task when the drop is (still) available; true when
    // it did. A drop that is not available changes nothing.
    static bool performDrop(const QMimeData* mime, HVTimingSetOrTiming* record);
};
