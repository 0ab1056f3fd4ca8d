// The model's task tree with time on a real store file, its second connection for the
// picker's refetches, and a manager on it:
//   P ─ A ─ A1 (red), A2 (blue)
//     └ B (green)
//   T (black)
// A1 has time on 30 November 2016 and 1 February 2017, A2 on 30 November 2016, T on
// 15 December 2016 (UTC). Every task is shown in the tree, in selection state "all tasks",
// so the leaves carry the dots.
#pragma once

#include "TaskTreeFixture.h"

#include "datepicker/state/HVDatePickerManager.h"
#include "datepicker/state/HVDatePickerRefetchDataOperation.h"

#include "model/records/HVUserDefaults2.h"
#include "model/store/HVModelSchema.h"
#include "util/colours/ColorAdditions.h"

#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include "support/EventLoopWaits.h"

class DatePickerStateFixture : public TaskTreeFixture
{
protected:
    void SetUp() override
    {
        TaskTreeFixture::SetUp();
        clock().setNow(utcDate(2017, 3, 5));
        for (HVCDTask* task : {p, a, a1, a2, b, t})
            task->setIsVisibleInDataSelection(true);
        a1->setTaskColor(ColorAdditions::intColor(Qt::red));
        a2->setTaskColor(ColorAdditions::intColor(Qt::blue));
        b->setTaskColor(ColorAdditions::intColor(Qt::green));
        t->setTaskColor(ColorAdditions::intColor(Qt::black));
        finished(a1, utcDate(2016, 11, 30, 9), utcDate(2016, 11, 30, 10));
        finished(a2, utcDate(2016, 11, 30, 11), utcDate(2016, 11, 30, 12));
        finished(t, utcDate(2016, 12, 15, 9), utcDate(2016, 12, 15, 10));
        finished(a1, utcDate(2017, 2, 1, 9), utcDate(2017, 2, 1, 10));
        HVUserDefaults2::setSelectionState(HVSelectionState::AllTasks);
        save();
        background = std::make_unique<PersistentStoreCoordinator>(&HVModelSchema::model());
        ASSERT_TRUE(background->addStore(tempPath(QStringLiteral("store.sqlite"))));
        manager = std::make_unique<HVDatePickerManager>(nullptr, background.get());
        QObject::connect(manager.get(), &HVDatePickerManager::redrawTrigger, [this] { ++redraws; });
        queue.setMaxConcurrentOperationCount(4);
    }
    void TearDown() override
    {
        queue.waitUntilAllOperationsAreFinished();
        drainEvents();
        manager.reset();
        background.reset();
    }

    void save()
    {
        StoreError error;
        ASSERT_TRUE(context()->save(&error)) << error.message.toStdString();
    }

    static bool processEventsUntil(const std::function<bool()>& done) { return hvtest::processEventsUntil(done); }
    static void drainEvents() { hvtest::drainEvents(); }

    // Runs one refetch without its wait and lets its result reach the manager.
    std::shared_ptr<const DatePickerSnapshot> refetchNow()
    {
        auto op = manager->refetch(queue, 0.0);
        op->waitUntilFinished();
        drainEvents();
        return manager->snapshot();
    }

    // "uuid,uuid" of a day's entries.
    static QString uuidsOf(const DatePickerSnapshot::DayEntries& entries)
    {
        QStringList out;
        for (qsizetype i = 0; i < entries.size(); ++i)
            out.append(entries.at(i).taskID);
        return out.join(u',');
    }

    std::unique_ptr<PersistentStoreCoordinator> background;
    std::unique_ptr<HVDatePickerManager> manager;
    OperationQueue queue;
    int redraws = 0;
};
