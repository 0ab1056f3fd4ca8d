// The rules the three charts share: under every selection state and show-tasks mode,
// bar, line and pie add up the same time, each set once, and the day span they chart.
#include "ChartDataFixture.h"

#include "charts/data/ChartTasks.h"

#include <cmath>

using namespace ChartComputations;

class ChartTasksTest : public ChartDataFixture
{
};

TEST_F(ChartTasksTest, BarLineAndPieAgreeUnderEverySelection)
{
    // A parent selected with a grandchild under an unselected child counts the grandchild
    // once, in every chart.
    for (HVShowTasks mode : {HVShowTasks::Current, HVShowTasks::All, HVShowTasks::Archived}) {
        for (auto selection : {HVSelectionState::OneTask, HVSelectionState::SomeTasks, HVSelectionState::AllTasks}) {
            for (bool closed : {false, true}) {
                SCOPED_TRACE(testing::Message() << "mode " << qint64(mode) << ", state " << qint64(selection)
                                                << (closed ? ", A closed" : ""));
                p->setTaskIsSelected(true);
                a1->setTaskIsSelected(true);
                b->setTaskIsSelected(true);
                a1->setIsVisibleInDataSelection(!closed);
                a2->setIsVisibleInDataSelection(!closed);
                ChartRequest r = request();
                r.queryState.showTasks = mode;
                r.queryState.selectionState = selection;
                r.queryState.selectedTaskUUID = p->uuid();
                const BarChartData bar = getBarChartData(context(), r);
                const LineChartData line = getLineChartData(context(), r);
                const PieChartData pie = getPieChartData(context(), r);
                EXPECT_EQ(bar.totalTime, line.totalTime);
                EXPECT_EQ(bar.totalTime, pie.totalTime);
                ASSERT_EQ(bar.numberOfColumns(), line.numberOfColumns());
                for (qsizetype c = 0; c < bar.numberOfColumns(); ++c)
                    EXPECT_EQ(bar.y(c), line.dayTotals.at(c)) << "day " << c;
                // Each set counts at most once: no chart exceeds the time of the sets shown.
                EXPECT_LE(bar.totalTime, (60 + 30 + 20 + 10) * 60.0);
                QStringList sliceTasks;
                for (const PieChartEntry& e : pie.entries)
                    sliceTasks.append(e.taskUUID);
                sliceTasks.sort();
                QStringList stackTasks = bar.taskUUIDs;
                stackTasks.sort();
                EXPECT_EQ(sliceTasks, stackTasks);
            }
        }
    }
}

TEST_F(ChartTasksTest, SourcesOfATaskFollowTheShowTasksMode)
{
    struct Case
    {
        HVShowTasks mode;
        const char* pSources;
    };
    const Case cases[] = {
        {HVShowTasks::Current, "A1,A2"},
        {HVShowTasks::All, "A1,A2,B"},
        {HVShowTasks::Archived, "B"},
    };
    for (const Case& c : cases) {
        ChartRequest r = request();
        r.queryState.showTasks = c.mode;
        const ChartTasks tasks(context(), r);
        EXPECT_EQ(sortedNames(tasks.sources(p)).join(u','), QString::fromLatin1(c.pSources)) << qint64(c.mode);
        EXPECT_EQ(names(tasks.sources(t)), QStringList{QStringLiteral("T")});
    }
}

TEST(ChartTasks, DurationsThatAddToAChart)
{
    const struct
    {
        double seconds;
        bool adds;
    } cases[] = {{0, true}, {1800, true}, {-0.0, true}, {-1, false}, {qInf(), false}, {-qInf(), false},
                 {std::nan(""), false}};
    for (const auto& c : cases)
        EXPECT_EQ(ChartTasks::addsToChart(c.seconds), c.adds) << c.seconds;
}

TEST_F(ChartTasksTest, DaySpanOfTasksTheirChildrenAndGrandchildren)
{
    // B is archived: its time counts for its parent's span whatever the mode shows.
    finished(b, utcDate(2017, 1, 5, 9), utcDate(2017, 1, 5, 10));
    HVCDTask* old = task("Old");
    const ChartRequest r = request();
    struct Case
    {
        const char* name;
        QList<HVCDTask*> tasks;
        HVDayRange span;
    };
    const Case cases[] = {
        {"no task", {}, {r.today, r.today}},
        {"a task without sets", {old}, {r.today, r.today}},
        {"a leaf with one day", {t}, {jan(13), jan(13)}},
        {"a parent: its children's and grandchildren's days", {p}, {jan(5), jan(12)}},
        {"a child: its children's days", {a}, {jan(10), jan(12)}},
        {"several", {a2, t}, {jan(12), jan(13)}},
    };
    // With unsaved changes the sets are visited; once saved, the store answers.
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "unsaved");
        if (saved) {
            ASSERT_TRUE(context()->save());
        }
        for (const Case& c : cases)
            EXPECT_EQ(getMinAndMaxAbsDay(c.tasks, context(), r), c.span) << c.name;
    }

    // A set on day 0 (1970-01-01) makes the span unusable: today.
    finished(old, utcDate(1970, 1, 1, 9), utcDate(1970, 1, 1, 10));
    for (bool saved : {false, true}) {
        if (saved) {
            ASSERT_TRUE(context()->save());
        }
        EXPECT_EQ(getMinAndMaxAbsDay({old, t}, context(), r), (HVDayRange{r.today, r.today})) << saved;
    }
}

TEST_F(ChartTasksTest, FewAndManyTasksReadTheSameSets)
{
    // Up to kFewTasks tasks, all days' sets are read through the tasks' relationships;
    // beyond, in one read of every set. The span and the charts come out alike either way.
    QList<HVCDTask*> many;
    for (qsizetype i = 0; i < ChartTasks::kFewTasks + 8; ++i) {
        HVCDTask* w = task(QStringLiteral("W%1").arg(i));
        finished(w, utcDate(2018, 1, 1, 9).addingTimeInterval(double(i) * 86400),
                 utcDate(2018, 1, 1, 9, 10).addingTimeInterval(double(i) * 86400));
        many.append(w);
    }
    const qint64 first = dayNumber(2018, 1, 1);
    for (qsizetype n : {qsizetype(1), ChartTasks::kFewTasks, ChartTasks::kFewTasks + 1, many.size()}) {
        SCOPED_TRACE(n);
        const QList<HVCDTask*> tasks = many.first(n);
        ChartRequest r = request();
        EXPECT_EQ(getMinAndMaxAbsDay(tasks, context(), r), (HVDayRange{first, first + n - 1}));
        selectOnly(r, tasks, many);
        const BarChartData bar = getBarChartData(context(), r);
        EXPECT_EQ(bar.earliestHVDate, first);
        EXPECT_EQ(bar.numberOfColumns(), n);
        EXPECT_EQ(bar.taskUUIDs.size(), n);
        EXPECT_EQ(bar.totalTime, double(n) * 600);
        EXPECT_EQ(getLineChartData(context(), r).totalTime, double(n) * 600);
        EXPECT_EQ(getPieChartData(context(), r).entries.size(), n);
    }
}
