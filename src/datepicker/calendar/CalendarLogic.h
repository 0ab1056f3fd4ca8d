// The month arithmetic of the date picker's month list.
//
// The list shows one row per month, from the month of the first day with data to the month
// of the last, and its weeks run on from row to row: a month's cell begins with the week
// that holds its 1st (filled in front with the previous month's last days) and ends with
// its last complete week; the days of its last, incomplete week open the next month's cell.
// When the last month ends mid-week the list has one extra row that shows only that week.
//
// The logic keeps a base month (a cursor every query moves) and lists its visible days in
// three parts; it counts the list's rows and finds the row and tile of the first and last
// day with data. Tile t of a cell lies in week row t / 7, column t % 7; column 0 is the
// calendar's first weekday. Days are plain QDates; the first weekday comes from the
// calendar given (the working calendar, whose first weekday is the locale's). Main thread
// only: not safe for concurrent use.
#pragma once

#include "datepicker/calendar/CalendarDate.h"

#include "util/dates/Calendar.h"

#include <QDate>
#include <QList>
#include <QString>

class CalendarLogic
{
public:
    // The base month is today's month in `calendar`.
    CalendarLogic();
    explicit CalendarLogic(const QDate& date, const Calendar& calendar = defaultCalendar());

    // The working calendar (the user's zone, first weekday and week rule; tests pin it).
    static Calendar defaultCalendar();
    // A new first weekday (1 Sunday ... 7 Saturday; other values count as Monday); the
    // day lists and rows are recomputed.
    void setFirstWeekday(int firstWeekday);
    int firstWeekday() const { return m_firstWeekday; }
    // 1 to 7: the place of `date` in its week counted from the first weekday.
    int weekdayPosition(const QDate& date) const;

    // ---- The base month ------------------------------------------------------------------
    void moveToMonthForDate(const QDate& date);
    // The month `n` months after the first month with data (`n` may be any value; one that
    // leaves the calendar's range keeps the base month).
    void moveToNthMonthAfterEarliestMonth(qint64 n);
    void retreatToPreviousMonth();
    void advanceToFollowingMonth();
    void recalculateVisibleDays();

    QDate baseDate() const { return m_baseDate; }
    CalendarDate baseCalendarDate() const { return CalendarDate::fromQDate(m_baseDate); }
    // Stand-alone month name and four-digit year of the base month, in `locale`.
    QString selectedMonthString(const QLocale& locale = QLocale()) const;
    QString selectedYearString() const;

    const QList<CalendarDate>& daysInFinalWeekOfPreviousMonth() const { return m_leading; }
    const QList<CalendarDate>& daysInSelectedMonthNotIncludingTrailingDaysOfLastWeek() const { return m_monthDays; }
    const QList<CalendarDate>& daysInFirstWeekOfFollowingMonth() const { return m_following; }

    quint32 numberOfDaysInPreviousPartialWeek() const;
    quint32 numberOfDaysInFollowingPartialWeek() const;
    // Week rows of the base month's cell: (leading days + month days) / 7.
    qint64 numberOfRowsInCellOfSelectedMonth() const;
    // The base month ends on the week's last day (nothing is left for the next cell).
    bool selectedMonthEndsWithinCalendarMonthView() const { return m_following.isEmpty(); }
    // Week rows of the cell, minus 1 when the month starts on the first weekday, plus 10
    // in odd months: 3, 4 or 5 (+10).
    qint32 selectedMonthDarkLightDistribution() const;

    // ---- Bounds and rows -----------------------------------------------------------------
    void setEarliestDate(const QDate& earliest, const QDate& latest);
    void recalculateNumberOfRows();

    QDate earliestDate() const { return m_earliestDate; }
    QDate latestDate() const { return m_latestDate; }
    CalendarDate earliestCalendarDate() const { return m_earliestCalendarDate; }
    CalendarDate latestCalendarDate() const { return m_latestCalendarDate; }
    qint64 numberOfRows() const { return m_numberOfRows; }
    bool showOnlyFirstRowOfTilesInLastMonth() const { return m_showOnlyFirstRowOfTilesInLastMonth; }
    qint64 rowNumberOfEarliestDate() const { return m_rowNumberOfEarliestDate; }
    qint64 rowNumberOfLatestDate() const { return m_rowNumberOfLatestDate; }
    qint32 tileNumberOfEarliestDate() const { return m_tileNumberOfEarliestDate; }
    qint32 tileNumberOfLatestDate() const { return m_tileNumberOfLatestDate; }
    bool earliestDateIsInLastWeekRowOfRow() const { return m_earliestDateIsInLastWeekRowOfRow; }
    bool latestDateIsInLastWeekRowOfRow() const { return m_latestDateIsInLastWeekRowOfRow; }
    bool earliestMonthChanged() const { return m_earliestMonthChanged; }

private:
    void moveToFirstOfMonth(const QDate& anyDayOfMonth);
    // Days `from` to `to` of the month beginning at `first`.
    static QList<CalendarDate> daysOfMonth(const QDate& first, int from, int to);

    int m_firstWeekday = 2;
    QDate m_baseDate;
    QList<CalendarDate> m_leading;
    QList<CalendarDate> m_monthDays;
    QList<CalendarDate> m_following;

    QDate m_earliestDate;
    QDate m_latestDate;
    CalendarDate m_earliestCalendarDate;
    CalendarDate m_latestCalendarDate;
    qint64 m_numberOfRows = 0;
    bool m_showOnlyFirstRowOfTilesInLastMonth = false;
    qint64 m_rowNumberOfEarliestDate = 0;
    qint64 m_rowNumberOfLatestDate = 0;
    qint32 m_tileNumberOfEarliestDate = 0;
    qint32 m_tileNumberOfLatestDate = 0;
    bool m_earliestDateIsInLastWeekRowOfRow = false;
    bool m_latestDateIsInLastWeekRowOfRow = false;
    bool m_earliestMonthChanged = false;
};
