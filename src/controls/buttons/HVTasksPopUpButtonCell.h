// How the task pop-ups draw their closed state: the title is a compacted task path whose
// separators (U+276F) are drawn as U+203A in the bundled separator font, centred, cut at
// the tail, in grey 0.3 and the user-interface font at 11. With fewer than two items the
// path stands as plain text without a bezel. Pure layout and painting; main thread when
// painting widgets.
#pragma once

#include "util/text/AttributedString.h"

#include <QRectF>

#include <optional>

class QPainter;

class HVTasksPopUpButtonCell
{
public:
    static QColor titleColor() { return QColor::fromRgbF(0.3f, 0.3f, 0.3f); }
    static TextAttributes titleAttributes();
    // The title as drawn: every U+276F made U+203A, the whole in the title attributes and
    // each U+203A in the separator font besides.
    static AttributedString displayedTitle(const QString& title);
    // Where the title goes: 12 narrower (1 with fewer than two items), 1 higher when it has
    // a separator, else 2 lower.
    static QRectF titleFrame(const QRectF& frame, int numberOfItems, bool hasSeparator);
    // Where the bezel goes: none with fewer than two items; else `frame` less
    // round((controlWidth - titleWidth) / 2) - 9 in width.
    static std::optional<QRectF> bezelFrame(const QRectF& frame, double controlWidth, double titleWidth,
                                            int numberOfItems);
    // The width of a displayed title (TextMeasurer::shared()).
    static double widthOf(const AttributedString& title);
    // Draws `title` centred in `rect`, cut with "…" at the tail when too wide.
    static void drawTitle(QPainter& painter, const AttributedString& title, const QRectF& rect);
};
