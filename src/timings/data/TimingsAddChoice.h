// Where adding a timing puts it: which task and which moment, from the task tree's focus,
// the considered tasks, the table's rows and the range. No store writes: the display carries
// the answer out (one "Add Timing" step, a finished timing of zero duration).
//
// The task: the task tree's selected task when the tree has the focus and the task is a
// considered leaf; else the only considered leaf; else (two or more leaves) the task of the
// one selected row, else of the first row, else the first considered leaf. No considered
// leaf: nothing is added.
//
// The moment (seconds cut to the minute): with rows, now when now is after the first
// (newest) row's start and today is in the range; otherwise the first row's end plus a
// minute, or noon of that row's day when that moment falls on another day (by the new-day
// hour). Without rows: now, and when today is outside the range the range goes to all time.
#pragma once

#include "platform/Date.h"

#include <QList>
#include <QString>

#include <optional>

class HVCDTask;

struct TimingsAddFirstRow
{
    Date start;
    double duration = 0;
    qint32 day = 0;
};

struct TimingsAddDate
{
    Date date;
    bool switchToAllTime = false;
};

class TimingsAddChoice
{
public:
    static HVCDTask* chooseTask(HVCDTask* focusedTreeTask, const QList<HVCDTask*>& considered,
                                HVCDTask* singleSelectedRowTask, HVCDTask* firstRowTask);
    static TimingsAddDate chooseDate(const std::optional<TimingsAddFirstRow>& firstRow, bool todayInRange,
                                     Date now, int newDayHour, const QString& timeZoneName);
};
