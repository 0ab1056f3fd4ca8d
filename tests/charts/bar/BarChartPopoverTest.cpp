// The hover popover's rules: the task and seconds of a highlighted segment (none where the
// data have no such segment), the text after the path, and the window following the pointer.
#include "charts/bar/BarChartPopover.h"

#include <gtest/gtest.h>

namespace {

// Two columns from day 100: column 0 holds stacks 0 (600 s) and 2 (3,690 s); column 1 none.
BarChartData twoColumns(QStringList uuids = {"a", "b", "c"})
{
    BarChartData data;
    data.taskUUIDs = uuids;
    data.taskColors = {Qt::red, Qt::green, Qt::blue};
    data.setColumns(2, 100);
    data.beginColumn(0);
    data.add(0, 600);
    data.add(2, 3690);
    data.beginColumn(1);
    data.endColumns();
    return data;
}

} // namespace

TEST(BarChartPopover, SegmentTask)
{
    struct Case
    {
        const char* name;
        ChartHighlight highlight;
        std::optional<BarChartSegmentTask> expected;
    };
    const Case cases[] = {
        {"a stack", {0, 2}, BarChartSegmentTask{"c", Qt::blue, 3690}},
        {"a lower stack without time in the column", {0, 1}, BarChartSegmentTask{"b", Qt::green, 0}},
        {"the whole column", {0, -1}, BarChartSegmentTask{"a", Qt::red, 4290}},
        {"a stack above the column's values", {1, 0}, std::nullopt},
        {"a stack beyond the tasks", {0, 3}, std::nullopt},
        {"a column beyond the data", {2, 0}, std::nullopt},
        {"a negative column", {-1, -1}, std::nullopt},
    };
    const BarChartData data = twoColumns();
    for (const Case& c : cases) {
        EXPECT_EQ(BarChartPopover::segmentTask(data, c.highlight), c.expected) << c.name;
    }
    // No tasks at all (a look-up by stack index would read out of range): no popover.
    EXPECT_EQ(BarChartPopover::segmentTask(twoColumns({}), {0, -1}), std::nullopt);
}

TEST(BarChartPopover, DurationTextRoundsToTheMinute)
{
    EXPECT_EQ(BarChartPopover::durationText(3690), QStringLiteral(", 1h 2m"));
    EXPECT_EQ(BarChartPopover::durationText(7500), QStringLiteral(", 2h 5m"));
}

TEST(BarChartPopover, WindowFollowsThePointer)
{
    // Bottom edge 27 below the pointer; left of it (direction 2) the right edge 2 right of it.
    EXPECT_EQ(BarChartPopover::followingTopLeft({500, 300}, {120, 30}, 1), QPointF(500, 297));
    EXPECT_EQ(BarChartPopover::followingTopLeft({500, 300}, {120, 30}, 2), QPointF(382, 297));
}
