// The header "Recent tasks:" of the status item's menu of running timings and recent
// tasks: 150 × 24 with the identifier "off" when the menu's first entry is no running
// timing (the text at (21, 2) from the view's bottom), 150 × 18 without identifier when it
// is (at (21, −2)); light grey on a dark desktop, the disabled text colour otherwise. No
// widget here: the menu shows the text; the sizes stay data for the tests.
#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

namespace HVStatusItemRecentTasksView {

inline const QString kText = QStringLiteral("Recent tasks:");
inline const QString kOffIdentifier = QStringLiteral("off");
constexpr double kFontSize = 15;
// The header's size: 150 × 24 ("off"), else 150 × 18.
QSizeF size(bool firstEntryIsRunningTiming);
QString identifier(bool firstEntryIsRunningTiming);
// The text's point (its line's bottom-left corner, from the view's bottom) by identifier.
QPointF textPoint(const QString& identifier);
// Light grey when the desktop's appearance is dark, else the disabled text colour given.
QColor textColour(bool darkAppearance, const QColor& disabledTextColour);

} // namespace HVStatusItemRecentTasksView
