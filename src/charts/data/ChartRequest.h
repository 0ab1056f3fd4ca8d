// Everything a chart computation reads besides the store, taken on the main thread when
// a chart asks for new data. The worker reads no user default, no delegate and no object
// of the main context: one computation sees one state of the settings, whatever the main
// thread changes meanwhile.
#pragma once

#include "charts/data/ChartSettings.h"

#include "model/queries/HVChartQueryState.h"

#include "util/dates/Calendar.h"
#include "util/dates/HVDate.h"

#include <QtGlobal>

enum class ChartKind { Bar, Line, Pie };

struct ChartRequest
{
    // The chart's number for this request (ChartResultSink): a result is applied only when
    // it is newer than the last one applied.
    quint64 number = 0;
    // Show-tasks mode, selection state, the task selected alone, the rounding switch.
    HVChartQueryState queryState;
    // The selected date range ("HVGeneralStartDate", "HVGeneralEndDate"): day numbers,
    // 0 and 99999999 the open ends of all time.
    HVDate startDay = HVDateRange::kAllTimeStart;
    HVDate endDay = HVDateRange::kAllTimeEnd;
    // The bar chart's columns (Daily for the other charts).
    ChartPeriod period = ChartPeriod::Daily;
    // The chart's own "…DontUseRounding" switch.
    bool dontUseRounding = false;
    // The hour at which a day begins, and today's day number by it.
    int newDayHour = 0;
    HVDate today = 0;
    // The working calendar: its zone, first weekday and week rule.
    Calendar calendar;

    // Whether the computation adds rounded durations: the application rounds and the chart
    // does not switch it off.
    bool roundsDurations() const { return queryState.roundingEnabled && !dontUseRounding; }
    // Whether the bar and line charts chart the span of the data instead of the range: the
    // range is open at either end or inverted, or too long to be meant (longer than
    // kLongestRange days).
    bool chartsSpanOfData() const;

    // The longest range charted day by day: 300 years. A longer stored range is taken as
    // all time instead of as millions of empty columns.
    static constexpr qint64 kLongestRange = 300 * 366;

    // The current settings for a chart of `kind`, with `number`: the query state, the
    // range, the bar chart's period (bar only), the chart's rounding switch, the new-day
    // hour of the application delegate's preferences, today by the shared clock, and the
    // working calendar. Main thread.
    static ChartRequest current(ChartKind kind, quint64 number);
};
