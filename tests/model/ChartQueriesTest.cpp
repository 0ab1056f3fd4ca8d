// The chart-data queries: on a worker context of a second coordinator they answer as the
// main queries answer in the main context, under every selection state and show-tasks mode.
#include "TimingTestSupport.h"

#include "model/queries/HVChartQueryState.h"
#include "model/records/HVUserDefaults2.h"

#include "util/colours/ColorAdditions.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>

namespace {

QString yes(bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); }

// Sorting by name hides the order of queries that promise none; pass false where the order itself
// is being compared.
QString joined(QList<HVCDTask*> tasks, bool sorted = true)
{
    QStringList names;
    for (const HVCDTask* t : tasks)
        names.append(t->taskName());
    if (sorted)
        names.sort();
    return names.join(u',');
}

// Writes each set as task@day, sorted so that the fetch order does not matter. A set without a
// task keeps its day and shows an empty name.
QString setsText(const QList<HVCDTimingSet*>& sets)
{
    QStringList items;
    for (const HVCDTimingSet* s : sets)
        items.append(QStringLiteral("%1@%2").arg(s->task() ? s->task()->taskName() : QString()).arg(s->absDay()));
    items.sort();
    return items.join(u',');
}

// P (215) > A (selected) > A1 (archived, selected); P > B (archived); P > C (hidden) > C1;
// Q (archived) > Q1 (archived, selected); R; time on A1, B, C1, Q1 and R.
class ChartQueriesTest : public TimingFixture
{
protected:
    void SetUp() override
    {
        p = task("P");
        a = child("A", p);
        a1 = child("A1", a);
        b = child("B", p);
        c = child("C", p);
        c1 = child("C1", c);
        q = task("Q");
        q1 = child("Q1", q);
        r = task("R");
        // Clears the selection everywhere first, so that exactly the three tasks below are
        // selected.
        for (HVCDTask* t : {p, a, a1, b, c, c1, q, q1, r})
            t->setTaskIsSelected(false);
        a->setTaskIsSelected(true);
        a1->setTaskIsSelected(true);
        q1->setTaskIsSelected(true);
        a1->setIsArchived(true);
        b->setIsArchived(true);
        q->setIsArchived(true);
        q1->setIsArchived(true);
        c->setIsVisibleInDataSelection(false);
        c1->setIsVisibleInDataSelection(false);
        // P is the only task given a rounding here; the tasks below it come under it through their
        // parents.
        p->setRounding(215);
        // In the range of 10 to 12 January, A1 has 7 minutes and 2 hours, B 20 minutes, C1 61
        // minutes and Q1 one hour. R's 44 minutes lie on the 13th, just outside.
        finished(a1, utcDate(2017, 1, 10, 9), utcDate(2017, 1, 10, 9, 7));
        finished(a1, utcDate(2017, 1, 12, 9), utcDate(2017, 1, 12, 11));
        finished(b, utcDate(2017, 1, 11, 9), utcDate(2017, 1, 11, 9, 20));
        finished(c1, utcDate(2017, 1, 12, 9), utcDate(2017, 1, 12, 10, 1));
        finished(q1, utcDate(2017, 1, 10, 8), utcDate(2017, 1, 10, 9));
        finished(r, utcDate(2017, 1, 13, 8), utcDate(2017, 1, 13, 8, 44));
        StoreError error;
        // The second coordinator opens the store file itself, so it sees only what has been saved.
        ASSERT_TRUE(context()->save(&error)) << error.message.toStdString();

        m_second = std::make_unique<PersistentStoreCoordinator>(&HVModelSchema::model());
        ASSERT_TRUE(m_second->addStore(tempPath(QStringLiteral("store.sqlite"))));
        m_worker = std::make_unique<HVManagedObjectContext>(ConcurrencyType::PrivateQueue, m_second.get());
    }
    void TearDown() override
    {
        // The context holds a pointer to its coordinator, so it has to go first.
        m_worker.reset();
        m_second.reset();
    }

    // Runs `work` on the worker context's own thread and waits for it.
    template <class F> auto onWorker(F work)
    {
        // The result type is whatever work returns. It must not be void and needs a default value,
        // because the variable exists before the worker fills it.
        decltype(work(m_worker.get())) result{};
        QSemaphore done;
        bool onOtherThread = false;
        // The block captures local variables by reference, which is sound only because this
        // function waits for it to finish. The work must not wait for the calling thread in turn,
        // or both would block for good.
        m_worker->perform([&] {
            onOtherThread = QThread::currentThread() != QCoreApplication::instance()->thread();
            result = work(m_worker.get());
            // Released only after result is written, so the waiting thread never reads a
            // half-finished value.
            done.release();
        });
        done.acquire();
        EXPECT_TRUE(onOtherThread);
        // Callers return strings, string lists or a bool, not records, because a record belongs to
        // its context and that context's thread.
        return result;
    }

    // Sorting by name gives both contexts the same task order, which the line-by-line comparison
    // of the answers relies on.
    static QList<HVCDTask*> tasksByName(HVManagedObjectContext* context)
    {
        QList<HVCDTask*> tasks = HVCDTask::getAllTasks_inContext(context);
        std::sort(tasks.begin(), tasks.end(), [](auto* x, auto* y) { return x->taskName() < y->taskName(); });
        return tasks;
    }

    // What the main queries answer in the main context (they read the user defaults).
    QStringList mainAnswers()
    {
        HVManagedObjectContext* ctx = context();
        QStringList lines;
        const auto all = HVCDTask::getAllCoreDataTasks_inContext(ctx);
        // A query without a result counts as an empty list here, so it equals a chart query that
        // finds nothing.
        lines << "all=" + joined(all.value_or(QList<HVCDTask*>()));
        lines << "selected=" + joined(HVCDTask::getSelectedCoreDataTasks_inContext(ctx).value_or(QList<HVCDTask*>()));
        const QList<HVCDTask*> tasks = tasksByName(ctx);
        // Left unsorted, because the chain order is the answer. If the sort gives no result, the
        // line falls back to the order by name.
        lines << "sorted=" + joined(HVCDTask::sortArrayOfTasksByViewPosition(tasks, ctx).value_or(tasks), false);
        for (const HVCDTask* t : tasks) {
            const QString n = t->taskName() + u'.';
            lines << n + "children=" + joined(t->getChildTasksConsideringArchiveState());
            lines << n + "visibleChildren=" + QString::number(t->numberOfVisibleInDataSelectionChildren());
            lines << n + "descendants=" + joined(t->getDescendantTasks(), false);
            lines << n + "archivedDescendant=" + yes(t->hasAnArchivedDescendantTask());
            lines << n + "selectedDescendant=" + yes(t->hasASelectedDescendantTask_inContext(ctx));
            lines << n + "selectedChild=" + yes(t->hasASelectedChildTask_inContext(ctx));
            lines << n + "rounding=" + QString::number(t->getProperRounding());
            // P is looked up by its id in the queried context, as the worker must do, instead of
            // using the member p.
            lines << n + "descendantOfP=" + yes(t->isDescendantOf(HVCDTask::getCoreDataTaskWithUUID(p->uuid(), ctx)));
            lines << n + "byUUID=" + HVCDTask::getCoreDataTaskWithUUID(t->uuid(), ctx)->taskName();
            lines << n + "colour=" + HVCDTask::getColorOfTaskWithUUID(t->uuid(), ctx).name(QColor::HexArgb);
            lines << n + "sets=" + setsText(t->getTimingSetsSortedByDayBetweenStartHVDate(m_first, m_last, ctx));
            lines << n + "time=" + QString::number(t->getTimeConsideringArchivedStateBetweenStartHVDate(m_first, m_last, ctx));
        }
        return lines;
    }

    // The same questions through the chart queries.
    static QStringList twinAnswers(HVManagedObjectContext* ctx, const HVChartQueryState& state, HVDate first,
                                   HVDate last, const QString& pUUID)
    {
        QStringList lines;
        lines << "all=" + joined(HVCDTask::getAllCoreDataTasks2(ctx, state));
        lines << "selected=" + joined(HVCDTask::getSelectedCoreDataTasks2(ctx, state));
        const QList<HVCDTask*> tasks = tasksByName(ctx);
        lines << "sorted=" + joined(HVCDTask::sortArrayOfTasksByViewPosition2(tasks, ctx), false);
        for (const HVCDTask* t : tasks) {
            const QString n = t->taskName() + u'.';
            lines << n + "children=" + joined(t->getChildTasksConsideringArchiveState2(state));
            lines << n + "visibleChildren=" + QString::number(t->numberOfVisibleInDataSelectionChildren2(state));
            lines << n + "descendants=" + joined(t->getDescendantTasks2(), false);
            lines << n + "archivedDescendant=" + yes(t->hasAnArchivedDescendantTask2());
            lines << n + "selectedDescendant=" + yes(t->hasASelectedDescendantTask2(ctx, state));
            lines << n + "selectedChild=" + yes(t->hasASelectedChildTask2(ctx, state));
            lines << n + "rounding=" + QString::number(t->getProperRounding2());
            lines << n + "descendantOfP=" + yes(t->isDescendantOf2(HVCDTask::getCoreDataTaskWithUUID2(pUUID, ctx)));
            lines << n + "byUUID=" + HVCDTask::getCoreDataTaskWithUUID2(t->uuid(), ctx)->taskName();
            lines << n + "colour=" + HVCDTask::getColorOfTaskWithUUID2(t->uuid(), ctx).name(QColor::HexArgb);
            lines << n + "sets=" + setsText(t->getTimingSetsBetweenWithStartHVDate(first, last, ctx));
            // The false argument leaves rounding to the state; true would give the unrounded time,
            // as TimeWithAndWithoutRounding shows.
            lines << n + "time=" + QString::number(
                t->getTimeConsideringArchivedStateBetweenStartAndEndHVDate2(first, last, false, ctx, state));
        }
        return lines;
    }

    // Records of the main context. Worker code has to find its own copies by name or id.
    HVCDTask *p, *a, *a1, *b, *c, *c1, *q, *q1, *r;
    HVDate m_first = dayNumber(2017, 1, 10);
    // The last day is included in the range.
    HVDate m_last = dayNumber(2017, 1, 12);
    std::unique_ptr<PersistentStoreCoordinator> m_second;
    // Declared after m_second, so it would also be destroyed before its coordinator without
    // TearDown.
    std::unique_ptr<HVManagedObjectContext> m_worker;
};

TEST_F(ChartQueriesTest, WorkerAnswersAsTheMainQueriesUnderEveryState)
{
    // Null stands for no stored task. The others are a selected parent, an archived leaf, the top
    // of a tree and an archived task under an archived parent.
    const QList<const HVCDTask*> storedTasks = {nullptr, a, a1, p, q1};
    for (qint64 selection = 0; selection <= 4; ++selection) {
        for (qint64 show = 0; show <= 3; ++show) {
            for (const HVCDTask* stored : storedTasks) {
                // The stored task is varied for state 1 only. That makes five rounds for state 1
                // and one for each of the other four, times four modes: 36 in all.
                if (selection != 1 && stored)
                    continue;
                SCOPED_TRACE(QStringLiteral("state %1, mode %2, stored %3")
                                 .arg(selection)
                                 .arg(show)
                                 .arg(stored ? stored->taskName() : QStringLiteral("none"))
                                 .toStdString());
                // The defaults must be written before mainAnswers and HVChartQueryState::current
                // read them, so that both sides work from the same settings.
                HVUserDefaults2::setSelectionState(HVSelectionState(selection));
                HVUserDefaults2::setShowTasks(HVShowTasks(show));
                HVUserDefaults2::setSelectedTaskInDataSelection(stored ? stored->uuid() : QString());
                const QStringList expected = mainAnswers();
                const HVChartQueryState state = HVChartQueryState::current();
                // Plain copies made on the main thread, so the lambda needs neither the fixture
                // nor the record p.
                const HVDate first = m_first;
                const HVDate last = m_last;
                const QString pUUID = p->uuid();
                const QStringList answers =
                    onWorker([&](HVManagedObjectContext* ctx) { return twinAnswers(ctx, state, first, last, pUUID); });
                // Stops on unequal lengths, since the loop below indexes both lists.
                ASSERT_EQ(answers.size(), expected.size());
                for (qsizetype i = 0; i < answers.size(); ++i)
                    EXPECT_EQ(answers[i], expected[i]);
            }
        }
    }
    // The worker changed nothing.
    EXPECT_FALSE(onWorker([](HVManagedObjectContext* ctx) { return ctx->hasChanges(); }));
}

TEST_F(ChartQueriesTest, StateIsTakenFromTheDefaultsAndTheDelegate)
{
    HVUserDefaults2::setSelectionState(HVSelectionState::OneTask);
    HVUserDefaults2::setShowTasks(HVShowTasks::Archived);
    HVUserDefaults2::setSelectedTaskInDataSelection(QStringLiteral("X"));
    app.rounding = true;
    {
        // The delegate counts only inside this block. After it, app.rounding is still true, but
        // current() no longer finds a delegate to ask.
        ScopedApplicationDelegate scoped(&app);
        const HVChartQueryState state = HVChartQueryState::current();
        EXPECT_EQ(state.selectionState, HVSelectionState::OneTask);
        EXPECT_EQ(state.showTasks, HVShowTasks::Archived);
        EXPECT_EQ(state.selectedTaskUUID, "X");
        EXPECT_TRUE(state.roundingEnabled);
    }
    // With the keys gone, current() has to supply its own defaults: all tasks, current tasks and
    // an empty id.
    defaults().removeObjectForKey(HVDefaultsKey::SelectionState);
    defaults().removeObjectForKey(HVDefaultsKey::ShowTasks);
    defaults().removeObjectForKey(HVDefaultsKey::SelectedTaskInDataSelection);
    const HVChartQueryState state = HVChartQueryState::current();
    EXPECT_EQ(state.selectionState, HVSelectionState::AllTasks);
    EXPECT_EQ(state.showTasks, HVShowTasks::Current);
    EXPECT_EQ(state.selectedTaskUUID, "");
    // A null QString also compares equal to "", so the line above cannot tell null from empty.
    EXPECT_FALSE(state.selectedTaskUUID.isNull());
    EXPECT_FALSE(state.roundingEnabled);  // no application delegate
}

TEST_F(ChartQueriesTest, TimeWithAndWithoutRounding)
{
    // The state is filled by hand, so the results do not depend on the user defaults or a
    // delegate.
    HVChartQueryState state;
    state.showTasks = HVShowTasks::All;
    state.roundingEnabled = true;
    // A1 lies under P's rounding (type 2, 15 minutes): 7 min -> 0, 2 h -> 2 h.
    EXPECT_EQ(a1->getTimeConsideringArchivedStateBetweenStartAndEndHVDate2(m_first, m_last, false, context(), state),
              7200.0);
    // The true argument switches rounding off although the state enables it: 420 s + 7200 s = 7620
    // s.
    EXPECT_EQ(a1->getTimeConsideringArchivedStateBetweenStartAndEndHVDate2(m_first, m_last, true, context(), state),
              7620.0);
    // Days on both ends count; a parent's time is its leaves' (B 20 min -> 15 min, C1 61 min -> 1 h).
    EXPECT_EQ(p->getTimeConsideringArchivedStateBetweenStartAndEndHVDate2(m_first, m_last, false, context(), state),
              7200.0 + 900.0 + 3600.0);
    // Switching it off in the state has the same effect, even with the argument false: each leaf
    // now counts its exact seconds.
    state.roundingEnabled = false;
    EXPECT_EQ(p->getTimeConsideringArchivedStateBetweenStartAndEndHVDate2(m_first, m_last, false, context(), state),
              7620.0 + 1200.0 + 3660.0);
    // With the same first and last day that one day still counts: A1's 2 hours and C1's 61
    // minutes, both on the 12th.
    EXPECT_EQ(p->getTimeConsideringArchivedStateBetweenStartAndEndHVDate2(m_last, m_last, false, context(), state),
              7200.0 + 3660.0);
    // A range whose end lies before its start gives no sets.
    EXPECT_TRUE(p->getTimingSetsBetweenWithStartHVDate(m_last, m_first, context()).isEmpty());
}

TEST_F(ChartQueriesTest, RoundingTouchesTheTaskOrADescendant)
{
    EXPECT_TRUE(p->thisTaskOrAnyDescendantRoundsTimes());
    EXPECT_TRUE(a1->thisTaskOrAnyDescendantRoundsTimes());  // -1 under 215
    p->setRounding(-1);
    EXPECT_FALSE(p->thisTaskOrAnyDescendantRoundsTimes());  // all -1
    c1->setRounding(100);  // zero minutes still counts here
    EXPECT_TRUE(p->thisTaskOrAnyDescendantRoundsTimes());
    EXPECT_TRUE(c1->thisTaskOrAnyDescendantRoundsTimes());
    // With 100 above, this fixes the limit: 99 does not count as rounding, 100 does.
    c1->setRounding(99);
    EXPECT_FALSE(p->thisTaskOrAnyDescendantRoundsTimes());
    EXPECT_FALSE(r->thisTaskOrAnyDescendantRoundsTimes());
}

TEST_F(ChartQueriesTest, ColourOfOtherLengthsIsBlack)
{
    // The length is passed explicitly; three bytes do not form a valid colour, and the answer is
    // opaque black.
    a->setTaskColor(QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(HVCDTask::getColorOfTaskWithUUID2(a->uuid(), context()), QColor(Qt::black));
    // A colour that is missing altogether gives transparent, as do an empty and an unknown id
    // below. Qt's transparent is black with zero alpha, so the comparison does tell it from the
    // black above.
    b->setValue(QStringLiteral("taskColor"), QVariant());
    EXPECT_EQ(HVCDTask::getColorOfTaskWithUUID2(b->uuid(), context()), QColor(Qt::transparent));
    EXPECT_EQ(HVCDTask::getColorOfTaskWithUUID2(QString(), context()), QColor(Qt::transparent));
    EXPECT_EQ(HVCDTask::getColorOfTaskWithUUID2(QStringLiteral("nobody"), context()), QColor(Qt::transparent));
    EXPECT_EQ(HVCDTask::getColorOfTaskWithUUID2(r->uuid(), context()), ColorAdditions::colorFromInt(r->taskColor()));
}

TEST_F(ChartQueriesTest, SetsOfADayByMode)
{
    HVChartQueryState state;
    const HVDate day = m_first;
    const struct
    {
        qint64 show;
        // The tasks with time on this day, A1 and Q1, are both archived, so mode 2 finds nothing
        // while the other modes list both. arg() replaces both %1 in one call.
        const char* expected;
    } cases[] = {{0, "A1@%1,Q1@%1"}, {1, "A1@%1,Q1@%1"}, {2, ""}, {3, "A1@%1,Q1@%1"}};
    for (const auto& c : cases) {
        state.showTasks = HVShowTasks(c.show);
        const QString expected = QString::fromLatin1(c.expected);
        // An empty text has no %1, and arg() would print a warning for it, so it is compared as it
        // stands.
        EXPECT_EQ(setsText(HVCDTimingSet::getAllTimingSetsForHVDate_context(day, context(), state)),
                  expected.isEmpty() ? expected : expected.arg(day))
            << c.show;
    }
    // SetUp never writes R's archived flag, so it is set here instead of relying on the default.
    r->setIsArchived(false);
    state.showTasks = HVShowTasks::Current;
    EXPECT_EQ(setsText(HVCDTimingSet::getAllTimingSetsForHVDate_context(dayNumber(2017, 1, 13), context(), state)),
              QStringLiteral("R@%1").arg(dayNumber(2017, 1, 13)));
}

TEST_F(ChartQueriesTest, SortOnAWorkerRepairsACircleWithoutSaving)
{
    const QString names = onWorker([](HVManagedObjectContext* ctx) {
        QList<HVCDTask*> tasks = tasksByName(ctx);
        // Both ends are looked up before the circle is closed, because afterwards no task is
        // without a previous one.
        HVCDTask* first = HVCDTask::getTopTask_inContext(ctx);
        HVCDTask* last = first->getLastTask();
        // Close the chain into a circle.
        last->setNextTask(first);
        const QList<HVCDTask*> sorted = HVCDTask::sortArrayOfTasksByViewPosition2(tasks, ctx);
        // hasChanges is asked on the worker, right after the sort, and travels back as part of the
        // text because onWorker returns a single value.
        QString text = joined(sorted, false) + (ctx->hasChanges() ? "|changed" : "|unchanged");
        return text;
    });
    EXPECT_TRUE(names.endsWith("|changed"));
    // All nine tasks of the tree must come back, so the circle neither cuts the list short nor
    // repeats a task.
    EXPECT_EQ(names.section(u'|', 0, 0).split(u',').size(), 9);
    // Nothing reached the store.
    const auto fresh = freshContext();
    // The fresh context reads the saved chain, whose last task must still have no next one.
    EXPECT_EQ(HVCDTask::getBottomTask_inContext(fresh.get())->nextTask(), nullptr);
}

} // namespace
