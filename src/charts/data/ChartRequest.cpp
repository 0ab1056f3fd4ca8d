/*
 * Gathers the settings a chart computation needs into one value, so the worker need not read them
 * itself. current() fills the request; chartsSpanOfData() tells whether its range must give way to
 * the span of the data.
 */
#include "charts/data/ChartRequest.h"

#include "model/records/HVUserDefaults2.h"
#include "model/services/HVDelegate.h"

#include "util/dates/DateAdditions.h"
#include "util/dates/HVCalendar.h"

// The order test comes first, so the subtraction never wraps. The difference is one less than the
// number of days, so the longest range accepted covers exactly kLongestRange days.
bool ChartRequest::chartsSpanOfData() const
{
    // The length in unsigned arithmetic: any two stored numbers, however far apart.
    return startDay > endDay || startDay == HVDateRange::kAllTimeStart || endDay == HVDateRange::kAllTimeEnd
        || quint64(endDay) - quint64(startDay) >= quint64(kLongestRange);
}

ChartRequest ChartRequest::current(ChartKind kind, quint64 number)
{
    ChartRequest request;
    request.number = number;
    request.queryState = HVChartQueryState::current();
    request.startDay = HVUserDefaults2::generalStartDate();
    request.endDay = HVUserDefaults2::generalEndDate();
    // Only the bar chart takes a period from the settings; the other kinds keep the request's
    // default.
    switch (kind) {
    case ChartKind::Bar:
        request.period = ChartSettings::barChartMeasuringPeriod();
        request.dontUseRounding = ChartSettings::barChartDontUseRounding();
        break;
    case ChartKind::Line:
        request.dontUseRounding = ChartSettings::lineChartDontUseRounding();
        break;
    case ChartKind::Pie:
        request.dontUseRounding = ChartSettings::pieChartDontUseRounding();
        break;
    }
    request.newDayHour = hvNewDayHour(HVDelegate::applicationDelegate());
    request.calendar = HVCalendar::hvCalendar();
    request.today = DateAdditions::hvDateTodayWithHourCutoff(request.newDayHour, request.calendar);
    return request;
}
