// The task tree of the model's tests with time, for the timings table:
//   P ─ A ─ A1, A2
//     └ B (archived)
//   T
// Timings (UTC, January 2017): A1 9:00-10:00 on the 10th, B 11:00-11:20 on the 10th, P
// 8:00-8:05 on the 11th, A2 9:00-9:30 on the 12th, T 8:00-8:10 on the 13th, and A1 from
// 23:00 on the 14th to 1:00 on the 15th (over midnight: sets on both days).
#pragma once

#include "TaskTreeFixture.h"

#include "timings/data/HVTimedEntriesArrayController.h"

#include "app/menu/MainMenuNames.h"
#include "model/records/HVUserDefaults2.h"

#include <memory>

class TimingsFixture : public TaskTreeFixture
{
protected:
    void SetUp() override
    {
        TaskTreeFixture::SetUp();
        b->setIsArchived(true);
        finished(a1, utcDate(2017, 1, 10, 9), utcDate(2017, 1, 10, 10));
        finished(b, utcDate(2017, 1, 10, 11), utcDate(2017, 1, 10, 11, 20));
        finished(p, utcDate(2017, 1, 11, 8), utcDate(2017, 1, 11, 8, 5));
        finished(a2, utcDate(2017, 1, 12, 9), utcDate(2017, 1, 12, 9, 30));
        finished(t, utcDate(2017, 1, 13, 8), utcDate(2017, 1, 13, 8, 10));
        overMidnight = finished(a1, utcDate(2017, 1, 14, 23), utcDate(2017, 1, 15, 1));
        context()->processPendingChanges();
        showAll();
    }

    static qint64 jan(int day) { return dayNumber(2017, 1, day); }

    void showAll()
    {
        HVUserDefaults2::setSelectionState(HVSelectionState::AllTasks);
        HVUserDefaults2::setShowTasks(HVShowTasks::All);
    }
    void setCompact(bool compact) { defaults().setBool(compact, MainMenuDefaults::CompactTimings); }

    // A controller as the display makes one, with its entity switch done.
    std::unique_ptr<HVTimedEntriesArrayController> makeController()
    {
        auto controller = std::make_unique<HVTimedEntriesArrayController>(context());
        scheduler().runDue();
        return controller;
    }

    // "<task>:<day of January>" of each row, in order.
    static QString describe(const HVTimedEntriesArrayController& controller)
    {
        return describe(controller, false);
    }
    // With `noteLines`, each row with a note says its line count after a slash ("T:13/2").
    static QString describe(const HVTimedEntriesArrayController& controller, bool noteLines)
    {
        QStringList rows;
        for (int i = 0; i < controller.count(); ++i) {
            const TimingsRow& row = controller.arrangedRows()[size_t(i)];
            const HVTimingSetOrTiming* item = controller.itemAt(i); // looks the row's object up
            const HVCDTask* task = item ? item->task() : nullptr;
            const int lines = noteLines ? controller.noteLinesOfRow(i) : 0;
            rows.append(QStringLiteral("%1:%2%3")
                            .arg(task ? task->taskName() : QStringLiteral("-"))
                            .arg(row.day - jan(1) + 1)
                            .arg(lines > 0 ? QStringLiteral("/%1").arg(lines) : QString()));
        }
        return rows.join(u' ');
    }

    HVCDTiming* overMidnight = nullptr;
};
