/*
 * Picks the header's size, text point and colour from whether a running timing comes first and
 * whether the desktop is dark.
 */
#include "menubar/statusitem/menu/HVStatusItemRecentTasksView.h"

namespace HVStatusItemRecentTasksView {

QSizeF size(bool firstEntryIsRunningTiming)
{
    return firstEntryIsRunningTiming ? QSizeF(150, 18) : QSizeF(150, 24);
}

QString identifier(bool firstEntryIsRunningTiming)
{
    return firstEntryIsRunningTiming ? QString() : kOffIdentifier;
}

QPointF textPoint(const QString& identifier)
{
    // Any other identifier, the null string included, gets the lowered point.
    return identifier == kOffIdentifier ? QPointF(21, 2) : QPointF(21, -2);
}

QColor textColour(bool darkAppearance, const QColor& disabledTextColour)
{
    return darkAppearance ? QColor(Qt::lightGray) : disabledTextColour;
}

} // namespace HVStatusItemRecentTasksView
