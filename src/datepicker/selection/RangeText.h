// The selected range as one short line: "all time", "today", or the first and last day
// written as compactly as their distance allows, in the locale's own order:
//   other years     "March 3 2023  -  May 4 2024" (long month names; short ones when that
//                   text has 41 characters or more; in 11-point type, 3 points lower, when
//                   it is still wider than 225 points in the regular 12-point type);
//   same year       "March 3 - May 4 2024";
//   same month      "March 3-14, 2024" where the month comes first, "3.-14. März 2024"
//                   where the day comes first with a dot after it ("3-14 …" without one);
//   same day        "today" when now lies in that day (days cut at the new-day hour),
//                   else the day in the long form.
// Where the line is wider than the room it has beside it (measured in the type in use),
// it takes the small type (3 points lower), then short month names ("Jul 1 - Dec 16,
// 2026"), then smaller type still, in half points down to the smallest size.
// The six patterns come from ICU's pattern generator for the templates "MMMM d yyyy",
// "MMM d yyyy", "MMMM d", "yyyy", "d" and "MMM d", made once per locale and kept. Main thread.
#pragma once

#include "util/dates/Calendar.h"
#include "util/dates/HVDate.h"

#include "platform/Date.h"

#include <QFont>
#include <QLocale>
#include <QString>

#include <limits>
#include <memory>

class TextMeasurer;

class RangeText
{
public:
    static constexpr int kLongTextLength = 41;
    static constexpr double kMaxRegularWidth = 225;
    static constexpr double kRegularPointSize = 12;
    static constexpr double kSmallPointSize = 11;
    static constexpr double kSmallestPointSize = 8;
    static constexpr int kSmallTextDrop = 3;

    struct Line
    {
        QString text;
        // Smaller than the regular type, 3 points below the regular frame.
        bool small = false;
        // The type's size (the regular font's unit: points, or pixels where it is set in pixels).
        double size = kRegularPointSize;
    };

    RangeText(const QLocale& locale, const Calendar& calendar);
    ~RangeText();

    // The line for the range [start, end] (day numbers) at `now`, `room` wide at most.
    Line line(HVDate start, HVDate end, Date now, qint64 newDayHour, const TextMeasurer& measurer,
              const QFont& regularFont, double room = std::numeric_limits<double>::infinity()) const;
    // `regularFont` at `size` (in its own unit: points, or whole pixels where it is set in pixels).
    static QFont fontOfSize(const QFont& regularFont, double size);
    // The text alone, with long or short month names.
    QString text(HVDate start, HVDate end, Date now, qint64 newDayHour, bool shortMonths) const;

    // The forms of a moment.
    QString longDate(Date date) const;
    QString shortDate(Date date) const;
    QString dayAndMonth(Date date) const;
    QString year(Date date) const;
    QString day(Date date) const;
    QString shortDayAndMonth(Date date) const;
    // The locale writes the day before the month in its long date style.
    bool dayComesFirst() const { return m_dayFirst; }

private:
    struct Formats;
    std::unique_ptr<Formats> m_formats;
    Calendar m_calendar;
    bool m_dayFirst = false;
};
