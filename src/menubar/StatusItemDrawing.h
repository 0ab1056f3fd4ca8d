// What the status item draws, as a list of operations in the item's own coordinates, in
// points, origin at the bottom left (x to the right, y upward), the item as high as the bar
// (kBarHeight). A text's point is the bottom-left corner of its line box. StatusItemPainter
// replays a picture on any QPainter; tests read the operations.
//
// drawingPass() is the drawing pass proper: besides the picture it makes the pass's
// decisions on the model (the highlight, the monospaced attributes in use, the brief
// showing of a time stopped in the past). picture() only reads.
#pragma once

#include "menubar/StatusItemAppearance.h"

#include "util/TextAttributes.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class StatusItemModel;

struct StatusItemDrawOp
{
    enum class Kind {
        HighlightFill,  // the bounds in the selected-menu-item colour
        ClipRounded,    // save the state; clip to `rect` rounded by `radius`
        Gradient,       // the item's fill gradient in `rect` at `angle` degrees (90: upward)
        FillRect,       // `rect` in `colour`
        StrokeRounded,  // `rect` rounded by `radius` stroked `lineWidth` wide in `colour`
        Restore,        // the state saved by ClipRounded
        Image,          // the image `name` drawn into `rect`
        Text,           // `text` at `point` with `attributes`
    };
    Kind kind = Kind::FillRect;
    QRectF rect;
    double radius = 0;
    double angle = 0;
    double lineWidth = 0;
    QColor colour;
    QString name;
    QString text;
    QPointF point;
    TextAttributes attributes;
};

struct StatusItemPicture
{
    StatusItemDesign design = StatusItemDesign::IconOnly;
    QSizeF bounds;
    bool highlighted = false;
    bool darkMode = false;
    QList<StatusItemDrawOp> ops;

    // The operations of one kind, in order (tests).
    QList<StatusItemDrawOp> opsOfKind(StatusItemDrawOp::Kind kind) const;
    // The texts drawn, in order (tests).
    QStringList texts() const;
};

namespace StatusItemDrawing {

// The height of the bar, in points.
inline constexpr double kBarHeight = 22;
// The count badge's "+" for ten timers or more.
inline const QString kManyTimers = QStringLiteral("\uFF0B");
// The placeholder dash of the coloured design.
inline const QString kHeavyDash = QStringLiteral("\u2501");

// The picture of the item, `width` points wide, as the model stands.
StatusItemPicture picture(const StatusItemModel& model, double width, bool highlighted);
// The drawing pass: the highlight decision, the picture, and its effects on the model.
StatusItemPicture drawingPass(StatusItemModel& model, double width);
// The tray's square icon, `side` points on each side: the clock (running or not) and the
// count badge while several timers run, in the plain artwork of the desktop's appearance.
StatusItemPicture trayPicture(const StatusItemModel& model, double side);

} // namespace StatusItemDrawing
