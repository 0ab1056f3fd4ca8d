/*
 * Maps a total-time field's period code to its wording, its successor in the click cycle and the
 * matching HVPeriod through stateless switches. text() joins the formatted hours and minutes to
 * label()'s words, so an unknown code reads as a total there too.
 */
#include "menubar/panel/totals/TotalTimePeriods.h"

#include "model/queries/HVModes.h"
#include "util/dates/NumberAdditions.h"

namespace TotalTimePeriods {

QString label(qint64 period)
{
    switch (period) {
    case kThisYear: return QStringLiteral("this year");
    case kThisMonth: return QStringLiteral("this month");
    case kThisWeek: return QStringLiteral("this week");
    case kToday: return QStringLiteral("today");
    default: return QStringLiteral("total");
    }
}

qint64 next(qint64 period)
{
    switch (period) {
    case kTotal: return kToday;
    case kToday: return kThisWeek;
    case kThisWeek: return kThisMonth;
    case kThisMonth: return kThisYear;
    case kThisYear: return kTotal;
    default: return period;
    }
}

std::optional<HVPeriod> menuBarPeriod(qint64 period)
{
    // The two numberings differ, so a cast would pick the wrong period: 3 is this week here but
    // this year in HVPeriod.
    switch (period) {
    case kThisYear: return HVPeriod::ThisYear;
    case kThisMonth: return HVPeriod::ThisMonth;
    case kThisWeek: return HVPeriod::ThisWeek;
    case kToday: return HVPeriod::Today;
    default: return std::nullopt;
    }
}

QString text(double seconds, qint64 period)
{
    return QStringLiteral("%1 %2").arg(
        NumberAdditions::getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundNearest(seconds),
        label(period));
}

} // namespace TotalTimePeriods
