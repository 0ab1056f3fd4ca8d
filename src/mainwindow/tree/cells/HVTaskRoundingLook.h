// What a task row's rounding indicator draws and says: the frame (solid for the task's own
// rounding, dashed for "a hidden subtask rounds", none for an inherited rounding), the
// chevron of the rounding's direction, the minutes and the tool tip. Pure: the indicator
// (HVTaskRoundingView) paints what this answers.
//
// A rounding code is type × 100 + minutes (type 1 up, 2 to nearest, 3 down); a code of 100
// or more in the task's own `rounding` means the task has its own setting, anything less
// that the code in force (`properRounding`) comes from its parent. Coordinates are the
// indicator's own, y downwards, for an indicator of `bounds` (24 × 24 in the tree).
#pragma once

#include "util/text/TextAttributes.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class HVTaskRoundingLook
{
public:
    enum class Frame { None, Solid, Dashed };

    // Nothing is drawn in an indicator this narrow or narrower (a collapsed column).
    static constexpr double kCollapsedWidth = 5;
    static inline const QString kDescendantRoundingToolTip = QStringLiteral("Contains a subtask that uses rounding");

    bool drawsNothing = true;
    Frame frame = Frame::None;
    // The rounded rectangle of the frame: radii 3, line 1, with a black shadow of alpha
    // 0.29 and blur 1; dashed frames 3 on, 2 off.
    QRectF frameRect;
    QColor frameColor;
    // Three points, stroked 1.2 wide; empty for round-to-nearest.
    QList<QPointF> chevron;
    QColor chevronColor;
    QString label;
    QRectF labelRect;
    // The colour manager's rounding text attributes (centred).
    TextAttributes labelAttributes;
    // Unset: the tool tip stays as it was.
    std::optional<QString> toolTip;

    static HVTaskRoundingLook look(qint16 properRounding, qint16 rounding, bool descendantTaskRounding,
                                   bool lightDrawing, QSizeF bounds);
    // The tool tip of an own (`inherited` false) or inherited rounding code; empty for a
    // code that draws nothing.
    static QString toolTipFor(qint16 code, bool inherited);
};
