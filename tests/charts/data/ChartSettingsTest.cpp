// The charts' settings read as typed values, and the request taken from them.
#include "ChartDataFixture.h"

#include "charts/data/ChartSettings.h"

#include "model/records/HVUserDefaults2.h"

#include "util/dates/HVCalendar.h"

// Checks that stored settings of the wrong type or text still read as a usable period or switch,
// and that a chart request gathers them together with the state of the application and the clock.
// The first two tests write one stored value after another through the fixture's defaults and read
// each back through ChartSettings. The request test must set up delegate, calendar, clock and
// defaults before it calls ChartRequest::current, because the request keeps what it found at that
// moment.
class ChartSettingsTest : public ChartDataFixture
{
};

TEST_F(ChartSettingsTest, AnUnknownPeriodReadsAsDaily)
{
    const QString key = HVDefaultsKey::VerticalBarChartMeasuringPeriod;
    struct Case
    {
        QVariant stored;
        ChartPeriod period;
    };
    // Only the four exact lower-case strings select a period. A capital letter, a number or a list
    // that merely contains "weekly" falls back to daily, as an absent value does.
    const Case cases[] = {
        {QVariant(), ChartPeriod::Daily},
        {QStringLiteral("daily"), ChartPeriod::Daily},
        {QStringLiteral("weekly"), ChartPeriod::Weekly},
        {QStringLiteral("monthly"), ChartPeriod::Monthly},
        {QStringLiteral("yearly"), ChartPeriod::Yearly},
        {QStringLiteral("Weekly"), ChartPeriod::Daily},
        {QStringLiteral("fortnightly"), ChartPeriod::Daily},
        {QStringLiteral(""), ChartPeriod::Daily},
        {qint64(2), ChartPeriod::Daily},
        {QVariantList{QStringLiteral("weekly")}, ChartPeriod::Daily},
    };
    for (const Case& c : cases) {
        defaults().setObject(c.stored, key);
        EXPECT_EQ(ChartSettings::barChartMeasuringPeriod(), c.period) << c.stored.toString().toStdString();
    }
    // Writing and reading must stay inverse to each other, or a stored period would come back as a
    // different one.
    for (ChartPeriod period : {ChartPeriod::Daily, ChartPeriod::Weekly, ChartPeriod::Monthly, ChartPeriod::Yearly})
        EXPECT_EQ(ChartSettings::periodFromStoredValue(ChartSettings::storedValueOfPeriod(period)), period);
}

TEST_F(ChartSettingsTest, RoundingSwitchesOfTheWrongTypeReadAsOff)
{
    struct Case
    {
        QVariant stored;
        bool on;
    };
    // A number switches on when it is not zero, so 2.5 counts as on. Strings, byte arrays and
    // lists read as off, even "YES", which QVariant::toBool() would turn into true.
    const Case cases[] = {
        {QVariant(), false},          {true, true},
        {false, false},               {qint64(1), true},
        {qint64(0), false},           {2.5, true},
        {QStringLiteral("YES"), false}, {QByteArray("1"), false},
        {QVariantList{true}, false},
    };
    // keys[k] and reads[k] belong together, so both arrays must keep the order bar, line, pie.
    const QString keys[] = {ChartSettingsKey::BarChartDontUseRounding, ChartSettingsKey::LineChartDontUseRounding,
                            ChartSettingsKey::PieChartDontUseRounding};
    bool (*const reads[])() = {&ChartSettings::barChartDontUseRounding, &ChartSettings::lineChartDontUseRounding,
                               &ChartSettings::pieChartDontUseRounding};
    for (int k = 0; k < 3; ++k) {
        for (const Case& c : cases) {
            defaults().setObject(c.stored, keys[k]);
            EXPECT_EQ(reads[k](), c.on) << keys[k].toStdString() << " " << c.stored.toString().toStdString();
        }
        defaults().removeObjectForKey(keys[k]);
    }
}

TEST_F(ChartSettingsTest, ARequestTakesTheSettingsOfItsChart)
{
    const ScopedApplicationDelegate scopedDelegate(&app);
    const ScopedWorkingCalendar calendar(Calendar(QTimeZone::utc(), 2, 4));
    app.rounding = true;
    setNewDayHour(4);
    clock().setNow(utcDate(2017, 3, 5, 3)); // before the day begins at 04:00: still the 4th
    defaults().setInteger(2, HVDefaultsKey::SelectionState);
    defaults().setInteger(3, HVDefaultsKey::ShowTasks);
    defaults().setString(p->uuid(), HVDefaultsKey::SelectedTaskInDataSelection);
    defaults().setInteger(jan(10), HVDefaultsKey::GeneralStartDate);
    defaults().setInteger(jan(20), HVDefaultsKey::GeneralEndDate);
    defaults().setString(QStringLiteral("monthly"), HVDefaultsKey::VerticalBarChartMeasuringPeriod);
    defaults().setBool(true, ChartSettingsKey::BarChartDontUseRounding);
    defaults().setBool(false, ChartSettingsKey::LineChartDontUseRounding);
    // A string is no switch value, so the pie's request below must read it as off.
    defaults().setObject(QStringLiteral("YES"), ChartSettingsKey::PieChartDontUseRounding);

    const ChartRequest bar = ChartRequest::current(ChartKind::Bar, 7);
    EXPECT_EQ(bar.number, 7u);
    EXPECT_EQ(bar.queryState.selectionState, HVSelectionState::SomeTasks);
    EXPECT_EQ(bar.queryState.showTasks, HVShowTasks::All);
    EXPECT_EQ(bar.queryState.selectedTaskUUID, p->uuid());
    EXPECT_TRUE(bar.queryState.roundingEnabled);
    EXPECT_EQ(bar.startDay, jan(10));
    EXPECT_EQ(bar.endDay, jan(20));
    EXPECT_EQ(bar.period, ChartPeriod::Monthly);
    EXPECT_TRUE(bar.dontUseRounding);
    // Durations are rounded only if the application rounds and the chart has not opted out: the
    // bar chart has both flags set and does not round, the line chart has only the first and does.
    EXPECT_FALSE(bar.roundsDurations());
    EXPECT_EQ(bar.newDayHour, 4);
    EXPECT_EQ(bar.today, dayNumber(2017, 3, 4));
    EXPECT_EQ(bar.calendar.firstWeekday(), 2);
    EXPECT_EQ(bar.calendar.minimumDaysInFirstWeek(), 4);
    EXPECT_FALSE(bar.chartsSpanOfData());

    const ChartRequest line = ChartRequest::current(ChartKind::Line, 8);
    // The stored "monthly" belongs to the bar chart alone; the line chart's request stays daily.
    EXPECT_EQ(line.period, ChartPeriod::Daily);
    EXPECT_FALSE(line.dontUseRounding);
    EXPECT_TRUE(line.roundsDurations());
    const ChartRequest pie = ChartRequest::current(ChartKind::Pie, 9);
    EXPECT_FALSE(pie.dontUseRounding);

    // Taken once: later changes of the settings do not reach a request made before.
    defaults().setString(QStringLiteral("yearly"), HVDefaultsKey::VerticalBarChartMeasuringPeriod);
    EXPECT_EQ(bar.period, ChartPeriod::Monthly);
}
