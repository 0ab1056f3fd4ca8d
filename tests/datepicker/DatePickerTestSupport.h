// Shared by the picker's view tests: the calendar pinned to UTC with a chosen first weekday,
// a calendar logic with bounds, and short texts of recipes so that a test can say which
// lines, bands and corner pieces a drawing holds.
#pragma once

#include "datepicker/calendar/CalendarLogic.h"

#include "controls/drawing/RecipeList.h"
#include "util/dates/HVCalendar.h"

#include <QStringList>

namespace pickertest {

constexpr int kSunday = 1;
constexpr int kMonday = 2;

inline Calendar calendarWith(int firstWeekday) { return Calendar(QTimeZone::utc(), firstWeekday); }

inline CalendarLogic logicWith(int firstWeekday, QDate earliest, QDate latest)
{
    CalendarLogic logic(earliest, calendarWith(firstWeekday));
    logic.setEarliestDate(earliest, latest);
    return logic;
}

// "L x,y wxh" for dark lines, "B x,y wxh @angle" for bands and corner pieces (gradients of
// the bevel paint), "F x,y wxh" for other fills; other primitives are left out.
inline QStringList describe(const RecipeList& list)
{
    QStringList out;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const DrawingPrimitive& p = list[i];
        const QRectF r = p.rect.constant();
        const QString box = QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        if (p.kind == DrawingPrimitive::Kind::Gradient && p.paint == RecipePaint::Bevel)
            out.append(QStringLiteral("B %1 @%2").arg(box).arg(p.angle));
        else if (p.kind == DrawingPrimitive::Kind::Fill && p.paint == RecipePaint::SeparatorDark)
            out.append(QStringLiteral("L %1").arg(box));
        else if (p.kind == DrawingPrimitive::Kind::Fill && !p.path)
            out.append(QStringLiteral("F %1").arg(box));
    }
    return out;
}

// The corner pieces (the small square bands: 3 × 3, and 4 × 3 or 4 × 4 below the side strip) of a description.
inline QStringList cornersOf(const QStringList& described)
{
    QStringList out;
    for (const QString& s : described)
        if (s.startsWith(u'B')
            && (s.contains(QStringLiteral(" 3x3 ")) || s.contains(QStringLiteral(" 4x3 ")) || s.contains(QStringLiteral(" 4x4 "))))
            out.append(s);
    return out;
}

} // namespace pickertest
