// The compact per-day table: entries keep the order they were given, look-ups are
// bounds-checked, and a span of thousands of years costs only its days with data.
#include "datepicker/state/DatePickerSnapshot.h"

#include <gtest/gtest.h>

TEST(DatePickerSnapshotTest, DaysKeepTheirEntriesInOrderAndLookUpsStayInBounds)
{
    DatePickerSnapshot::Builder builder;
    const quint32 red = builder.addEntry({QStringLiteral("R"), Qt::red});
    const quint32 blue = builder.addEntry({QStringLiteral("B"), Qt::blue});
    builder.addDay(1, 4, blue);
    builder.addDay(0, 0, red);
    builder.addDay(1, 4, red);
    builder.addDay(1, 31, red);  // no such day index
    builder.addDay(-1, 3, red);  // before the table
    builder.addDay(5, 3, red);   // after it: dropped when built
    builder.addDay(0, 2, 7);     // no such entry
    const auto s = builder.build(HVDayRange{20170115, 20170220}, 3);
    EXPECT_EQ(s->numberOfMonths(), 2);
    EXPECT_EQ(s->generation(), 3u);
    const auto day = s->entriesForDate(2017, 2, 5);
    ASSERT_EQ(day.size(), 2);
    EXPECT_EQ(day.at(0).taskID, QStringLiteral("B"));
    EXPECT_EQ(day.at(1).taskID, QStringLiteral("R"));
    EXPECT_EQ(s->entriesForDay(0, 0).size(), 1);
    EXPECT_TRUE(s->entriesForDay(0, 2).isEmpty());
    EXPECT_TRUE(s->entriesForDay(5, 3).isEmpty());
    EXPECT_TRUE(s->monthIsInTable(2017, 1));
    EXPECT_FALSE(s->monthIsInTable(2017, 3));
}

TEST(DatePickerSnapshotTest, SpansOfAnyLengthCostTheirDaysOnly)
{
    struct Case
    {
        const char* name;
        HVDayRange span;
        qint64 months;
    };
    const Case cases[] = {
        {"1900 to 9999", {19000101, 99991231}, (9999 - 1900) * 12 + 12},
        {"end before start", {20170301, 20170101}, 0},
        {"one day", {20170301, 20170301}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DatePickerSnapshot::Builder builder;
        const quint32 e = builder.addEntry({QStringLiteral("X"), Qt::red});
        builder.addDay(0, 0, e);
        builder.addDay(c.months - 1, 30, e);
        const auto s = builder.build(c.span, 1);
        EXPECT_EQ(s->numberOfMonths(), c.months);
        EXPECT_LT(s->memoryUsage(), 1024u);
        EXPECT_TRUE(s->entriesForDay(c.months, 0).isEmpty());
        if (c.months > 0) {
            EXPECT_EQ(s->entriesForDay(c.months - 1, 30).size(), 1);
        }
    }
}
