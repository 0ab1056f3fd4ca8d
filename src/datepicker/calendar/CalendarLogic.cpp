/*
 * Lists the days around a base month and, from those lists, works out where the first and last day
 * with data stand in the month list. Each move of the base month rebuilds the three day lists,
 * which depend on the first weekday as well. The row count uses the same base month as its cursor:
 * it moves to a month, reads the lists, and moves on, so its steps cannot be reordered freely.
 */
#include "datepicker/calendar/CalendarLogic.h"

#include "platform/Clock.h"
#include "util/dates/HVCalendar.h"

#include <QLocale>

namespace {

qint64 indexOf(const QList<CalendarDate>& days, const CalendarDate& day)
{
    // A missing day yields the list's size, one past its last index, rather than -1.
    const qsizetype i = days.indexOf(day);
    return i < 0 ? days.size() : i;
}

} // namespace

CalendarLogic::CalendarLogic()
    : CalendarLogic(Clock::shared().now().toQDateTime().toTimeZone(HVCalendar::hvCalendar().timeZone()).date())
{
}

CalendarLogic::CalendarLogic(const QDate& date, const Calendar& calendar)
{
    // The weekday comes first because the lists built by the move depend on it; with no base month
    // yet, this call only stores it.
    setFirstWeekday(calendar.firstWeekday());
    moveToMonthForDate(date.isValid() ? date : QDate(2001, 1, 1));
}

Calendar CalendarLogic::defaultCalendar() { return HVCalendar::hvCalendar(); }

void CalendarLogic::setFirstWeekday(int firstWeekday)
{
    m_firstWeekday = firstWeekday >= 1 && firstWeekday <= 7 ? firstWeekday : 2;
    if (m_baseDate.isValid()) {
        if (m_earliestDate.isValid() && m_latestDate.isValid())
            recalculateNumberOfRows();
        // Needed even after the row count, which returns without touching the lists when the
        // bounds are reversed.
        recalculateVisibleDays();
    }
}

int CalendarLogic::weekdayPosition(const QDate& date) const
{
    // Qt counts Monday 1 to Sunday 7. With Monday (2) as first weekday, a Wednesday becomes 4 and
    // then (4 - 2 + 7) % 7 + 1 = 3; adding 7 keeps Sunday's 1 - 2 from going negative.
    const int weekday = date.dayOfWeek() % 7 + 1; // 1 Sunday ... 7 Saturday
    return (weekday - m_firstWeekday + 7) % 7 + 1;
}

void CalendarLogic::moveToFirstOfMonth(const QDate& anyDayOfMonth)
{
    if (!anyDayOfMonth.isValid())
        return;
    m_baseDate = QDate(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
    recalculateVisibleDays();
}

void CalendarLogic::moveToMonthForDate(const QDate& date) { moveToFirstOfMonth(date); }

void CalendarLogic::moveToNthMonthAfterEarliestMonth(qint64 n)
{
    const QDate earliest = m_earliestDate.isValid() ? m_earliestDate : m_baseDate;
    // Checked before the cast, so a huge n is not cut down to some other month.
    if (n < -1'000'000 || n > 1'000'000)
        return;
    moveToFirstOfMonth(QDate(earliest.year(), earliest.month(), 1).addMonths(int(n)));
}

void CalendarLogic::retreatToPreviousMonth() { moveToFirstOfMonth(m_baseDate.addMonths(-1)); }
void CalendarLogic::advanceToFollowingMonth() { moveToFirstOfMonth(m_baseDate.addMonths(1)); }

QList<CalendarDate> CalendarLogic::daysOfMonth(const QDate& first, int from, int to)
{
    QList<CalendarDate> days;
    // An empty range is normal: a month that starts on the first weekday asks for zero leading
    // days.
    if (to < from)
        return days;
    days.reserve(to - from + 1);
    const HVDate firstDay = CalendarDate::hvDateOf(first);
    for (int d = from; d <= to; ++d)
        days.append(CalendarDate(quint32(d), quint32(first.month()), quint32(first.year()), firstDay + d - 1));
    return days;
}

void CalendarLogic::recalculateVisibleDays()
{
    const QDate previous = m_baseDate.addMonths(-1);
    const QDate following = m_baseDate.addMonths(1);
    const int n = m_baseDate.daysInMonth();
    const int w = weekdayPosition(following);
    // The days after this range open the next month's cell. May 2024 with Monday first: June 1 is
    // a Saturday, w = 6, so the list holds 1 to 31 - 6 + 1 = 26, and 27 to 31 become June's
    // leading days.
    m_monthDays = daysOfMonth(m_baseDate, 1, n - w + 1);
    const int pn = previous.daysInMonth();
    const int lead = int(numberOfDaysInPreviousPartialWeek());
    m_leading = daysOfMonth(previous, pn - lead + 1, pn);
    m_following = daysOfMonth(following, 1, int(numberOfDaysInFollowingPartialWeek()));
}

QString CalendarLogic::selectedMonthString(const QLocale& locale) const
{
    return locale.standaloneMonthName(m_baseDate.month(), QLocale::LongFormat);
}

QString CalendarLogic::selectedYearString() const { return QStringLiteral("%1").arg(m_baseDate.year(), 4, 10, QChar('0')); }

quint32 CalendarLogic::numberOfDaysInPreviousPartialWeek() const { return quint32(weekdayPosition(m_baseDate) - 1); }

quint32 CalendarLogic::numberOfDaysInFollowingPartialWeek() const
{
    const QDate last(m_baseDate.year(), m_baseDate.month(), m_baseDate.daysInMonth());
    return quint32(7 - weekdayPosition(last));
}

qint64 CalendarLogic::numberOfRowsInCellOfSelectedMonth() const { return (m_leading.size() + m_monthDays.size()) / 7; }

qint32 CalendarLogic::selectedMonthDarkLightDistribution() const
{
    qint32 d = qint32(numberOfRowsInCellOfSelectedMonth());
    if (m_leading.isEmpty())
        d -= 1;
    if (m_baseDate.month() % 2 == 1)
        d += 10;
    return d;
}

void CalendarLogic::setEarliestDate(const QDate& earliest, const QDate& latest)
{
    // Kept before the fields are overwritten, to tell below whether the first month moved.
    const quint32 oldMonth = m_earliestCalendarDate.month();
    const quint32 oldYear = m_earliestCalendarDate.year();
    m_earliestDate = earliest;
    m_latestDate = latest;
    m_earliestCalendarDate = CalendarDate::fromQDate(earliest);
    m_latestCalendarDate = CalendarDate::fromQDate(latest);
    m_earliestMonthChanged = !(m_earliestCalendarDate.month() == oldMonth && m_earliestCalendarDate.year() == oldYear);
    recalculateNumberOfRows();
}

// Leaves the base month on the last month, or on the one after it when the last day lies in the
// extra row; a caller that needs another month must move there afterwards.
void CalendarLogic::recalculateNumberOfRows()
{
    if (!m_earliestDate.isValid() || !m_latestDate.isValid() || m_latestDate < m_earliestDate) {
        m_numberOfRows = 0;
        return;
    }
    const QDate& e = m_earliestDate;
    const QDate& l = m_latestDate;
    // November 2023 to May 2024 gives 12 + 5 - 11 + 1 = 7; May ends mid-week, so the extra row
    // makes 8.
    m_numberOfRows = qint64(l.year() - e.year()) * 12 + l.month() - e.month() + 1;

    moveToMonthForDate(l);
    m_showOnlyFirstRowOfTilesInLastMonth = !m_following.isEmpty();
    if (m_showOnlyFirstRowOfTilesInLastMonth)
        ++m_numberOfRows;

    // The first day: one of the first month's trailing days (shown at the top of row 1),
    // or a day of row 0.
    moveToNthMonthAfterEarliestMonth(1);
    // Leading days fill a cell from tile 0, so the index is the tile: May 30, 2024 is fourth in
    // June's 27 to 31, hence row 1, tile 3.
    const qsizetype inNext = m_leading.indexOf(m_earliestCalendarDate);
    if (inNext >= 0) {
        m_rowNumberOfEarliestDate = 1;
        m_tileNumberOfEarliestDate = qint32(inNext);
        m_earliestDateIsInLastWeekRowOfRow = false;
    } else {
        m_rowNumberOfEarliestDate = 0;
        moveToMonthForDate(e);
        const qint64 i = indexOf(m_monthDays, m_earliestCalendarDate);
        m_earliestDateIsInLastWeekRowOfRow = m_monthDays.size() - i <= 6;
        // The month's days follow the leading ones: May 10, 2024 has index 9 behind two April
        // days, so tile 11.
        m_tileNumberOfEarliestDate = qint32(i + m_leading.size());
    }

    // The last day: one of the leading days of the month after the last (the extra row),
    // or a day of the last month's own row.
    moveToMonthForDate(l);
    advanceToFollowingMonth();
    const qsizetype inFollowing = m_leading.indexOf(m_latestCalendarDate);
    if (inFollowing >= 0) {
        m_rowNumberOfLatestDate = m_numberOfRows - 1;
        m_tileNumberOfLatestDate = qint32(inFollowing);
        m_latestDateIsInLastWeekRowOfRow = false;
        return;
    }
    // With an extra row, the last month's own row is the last but one.
    m_rowNumberOfLatestDate = m_numberOfRows - (m_showOnlyFirstRowOfTilesInLastMonth ? 2 : 1);
    moveToMonthForDate(l);
    const qint64 i = indexOf(m_monthDays, m_latestCalendarDate);
    m_latestDateIsInLastWeekRowOfRow = m_monthDays.size() - i <= 7;
    m_tileNumberOfLatestDate = qint32(i + m_leading.size());
}
