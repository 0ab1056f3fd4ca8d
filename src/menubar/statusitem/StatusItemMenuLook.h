// The look of the status item's menu of running timings and recent tasks:
//
//   the header "Recent tasks:"   150 × 24 with the identifier "off" when the menu's first
//                                entry is no running timing (the text at (21, 2) from the
//                                view's bottom), 150 × 18 without identifier when it is
//                                (at (21, −2)); light grey on a dark desktop, the disabled
//                                text colour otherwise
//   a recent-task item           its two-line title " \n <path>" (the alternate: " \nAdd
//                                Timing to <path>"), the first line a space in a 1-point
//                                font so the name stands on the second; a plain item has a
//                                0.01 × 16 blank image, the state images "HVStatusItemRecentOn"
//                                and "HVStatusItemRecentOff" at 17 × 16 and indentation 1
//
// The titles stay data for the tests and for any menu that can show two lines; a QMenu
// shows displayedLine(). No widget here.
#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

class ManagedObject;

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

namespace HVRecentTaskMenuItem {

inline const QString kOnImage = QStringLiteral("HVStatusItemRecentOn");
inline const QString kOffImage = QStringLiteral("HVStatusItemRecentOff");

struct Item
{
    QString title;
    bool isAlternate = false;
    // A plain item's images and indentation; an alternate item has none.
    std::optional<QSizeF> blankImageSize;
    QString onStateImage;
    QString offStateImage;
    QSizeF stateImageSize;
    int indentationLevel = 0;
    const ManagedObject* representedObject = nullptr;
};

Item create(const QString& title, bool isAlternate);
// Builds the title from a task, or from a timing's task, then stores the object; any other
// object (or none) is stored without touching the title.
void setRepresentedObject(Item& item, const ManagedObject* object);
// The two-line title of `path`.
QString title(const QString& path, bool alternate);
// What a one-line menu shows: the second line.
QString displayedLine(const QString& title);

} // namespace HVRecentTaskMenuItem
