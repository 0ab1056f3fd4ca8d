// The task tree of the model's tests with time, for the chart computations, and short
// ways to ask for a chart's data and to read it back as text:
//   P ─ A ─ A1, A2
//     └ B (archived)
//   T
// in display order P, A, A1, A2, B, T. Time (UTC days of January 2017): A1 60 min on the
// 10th, A2 30 min on the 12th, B 20 min on the 10th, T 10 min on the 13th, and P 5 min of
// its own on the 11th (a task with children adds none of its own).
#pragma once

#include "TaskTreeFixture.h"

#include "charts/data/ChartComputations.h"
#include "charts/data/ChartRequest.h"

#include <QHash>
#include <QTimeZone>

#include <functional>

class ChartDataFixture : public TaskTreeFixture
{
protected:
    void SetUp() override
    {
        TaskTreeFixture::SetUp();
        b->setIsArchived(true);
        finished(a1, utcDate(2017, 1, 10, 9), utcDate(2017, 1, 10, 10));
        finished(a2, utcDate(2017, 1, 12, 9), utcDate(2017, 1, 12, 9, 30));
        finished(b, utcDate(2017, 1, 10, 11), utcDate(2017, 1, 10, 11, 20));
        finished(t, utcDate(2017, 1, 13, 8), utcDate(2017, 1, 13, 8, 10));
        finished(p, utcDate(2017, 1, 11, 8), utcDate(2017, 1, 11, 8, 5));
    }

    // A row of a table of selections: how the request (and the tasks) are set up, and what
    // the chart shows then.
    struct SelectionCase
    {
        const char* name;
        std::function<void(ChartRequest&)> setUp;
        const char* shown;
    };
    // Every fixture task shown in the task tree and unselected.
    void showAllUnselected()
    {
        for (HVCDTask* task : {p, a, a1, a2, b, t}) {
            task->setIsVisibleInDataSelection(true);
            task->setTaskIsSelected(false);
        }
    }

    static qint64 jan(int day) { return dayNumber(2017, 1, day); }

    // A request of all tasks over all time, as the defaults read when absent, today the
    // clock's day, weeks from `firstWeekday`.
    ChartRequest request(qint64 start = HVDateRange::kAllTimeStart, qint64 end = HVDateRange::kAllTimeEnd,
                         int firstWeekday = 1) const
    {
        ChartRequest r;
        r.startDay = start;
        r.endDay = end;
        r.today = dayNumber(2017, 3, 5);
        r.calendar = Calendar(QTimeZone::utc(), firstWeekday);
        return r;
    }

    // Selection state "one task": `task` alone.
    static void selectAlone(ChartRequest& r, const HVCDTask* task)
    {
        r.queryState.selectionState = HVSelectionState::OneTask;
        r.queryState.selectedTaskUUID = task->uuid();
    }
    // Selection state "some tasks": of the fixture's tasks and `others`, exactly `selected`
    // carry the selection flag.
    void selectOnly(ChartRequest& r, const QList<HVCDTask*>& selected, const QList<HVCDTask*>& others = {})
    {
        r.queryState.selectionState = HVSelectionState::SomeTasks;
        for (HVCDTask* task : QList<HVCDTask*>{p, a, a1, a2, b, t} + others)
            task->setTaskIsSelected(selected.contains(task));
    }

    // The task names of uuids (the fixture's and those a test made).
    QString nameOf(const QString& uuid)
    {
        const HVCDTask* task = HVCDTask::getCoreDataTaskWithUUID(uuid, context());
        return task ? task->taskName() : QStringLiteral("?");
    }

    // "<x>:[minutes of each stack]" for each column with a stack, and the stacks' tasks:
    // "17176:[60,20] 17178:[0,30] | A1 B A2".
    QString describe(const BarChartData& data)
    {
        QStringList columns;
        for (qsizetype c = 0; c < data.numberOfColumns(); ++c) {
            const QList<double> values = data.stackValues(c);
            if (values.isEmpty())
                continue;
            QStringList minutes;
            for (double v : values)
                minutes.append(QString::number(v / 60.0));
            columns.append(QStringLiteral("%1:[%2]").arg(data.x(c)).arg(minutes.join(u',')));
        }
        QStringList stacks;
        for (const QString& uuid : data.taskUUIDs)
            stacks.append(nameOf(uuid));
        return columns.join(u' ') + QStringLiteral(" | ") + stacks.join(u' ');
    }

    // "<name>:<minutes>" of each slice, in order.
    QString describe(const PieChartData& data)
    {
        QStringList slices;
        for (const PieChartEntry& e : data.entries)
            slices.append(QStringLiteral("%1:%2").arg(nameOf(e.taskUUID)).arg(e.value / 60.0));
        return slices.join(u' ');
    }

    // "<day index>:<minutes>" of each day with time.
    static QString describe(const LineChartData& data)
    {
        QStringList days;
        for (qsizetype i = 0; i < data.dayTotals.size(); ++i)
            if (data.dayTotals.at(i) != 0)
                days.append(QStringLiteral("%1:%2").arg(i).arg(data.dayTotals.at(i) / 60.0));
        return days.join(u' ');
    }
};
