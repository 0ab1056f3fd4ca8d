// A recent-task item of the status item's menu: its two-line title " \n <path>" (the
// alternate: " \nAdd Timing to <path>"), the first line a space in a 1-point font so the
// name stands on the second; a plain item has a 0.01 × 16 blank image, the state images
// "HVStatusItemRecentOn" and "HVStatusItemRecentOff" at 17 × 16 and indentation 1. The
// titles stay data for the tests and for any menu that can show two lines; a QMenu shows
// displayedLine(). `Item` is the item's data. No widget here.
#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

class ManagedObject;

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
