// The drag of a task out of the task tree, as other views receive it: the private type
// "DataSelectionDropType" marks it; a leaf task's uuid comes as plain text beside it.
// The task tree writes it, the path controls of the timings read it.
#pragma once

#include <QString>

class QMimeData;

inline constexpr char kDataSelectionDropType[] = "DataSelectionDropType";

class HVDataSelectionDrag
{
public:
    // A new drag payload for the task `uuid` (caller owns it). The plain text is written
    // only for a leaf task, since only leaf tasks take timings.
    static QMimeData* mimeDataForTask(const QString& uuid, bool isLeafTask);
    // Whether `mime` is a task drag of the task tree.
    static bool isTaskDrag(const QMimeData* mime);
    // The plain string of a task drag (a leaf task's uuid); null when there is none.
    static QString plainString(const QMimeData* mime);
};
