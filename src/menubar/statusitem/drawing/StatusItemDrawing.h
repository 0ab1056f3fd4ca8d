// What the status item draws, as a drawing recipe (controls/drawing/DrawingRecipe.h) in the item's
// own coordinates, in points, origin at the bottom left (x to the right, y upward), the
// item as high as the bar (kBarHeight). A text's point is the bottom-left corner of its
// line box; images are StatusItemArtwork's. RecipeRenderer replays a picture on any
// QPainter (a widget, an image, a tray icon's pixmap); tests read the primitives.
//
// drawingPass() is the drawing pass proper: besides the picture it makes the pass's
// decisions on the model (the highlight, the monospaced attributes in use, the brief
// showing of a time stopped in the past). picture() only reads.
#pragma once

#include "menubar/statusitem/drawing/StatusItemAppearance.h"

#include "controls/drawing/RecipeList.h"

#include <QSizeF>
#include <QString>

class QPainter;
class StatusItemModel;

struct StatusItemPicture
{
    StatusItemDesign design = StatusItemDesign::IconOnly;
    QSizeF bounds;
    bool highlighted = false;
    bool darkMode = false;
    RecipeList ops = bottomUp();

    // The primitives of one kind, in order (tests).
    QList<DrawingPrimitive> opsOfKind(DrawingPrimitive::Kind kind) const { return ops.ofKind(kind); }
    // The texts drawn, in order (tests).
    QStringList texts() const { return ops.texts(); }
    // Paints the picture over whatever the painter holds, its bottom-left corner at the
    // painter's (0, bounds.height()).
    void paint(QPainter& painter) const;

    static RecipeList bottomUp()
    {
        RecipeList list;
        list.setOrigin(RecipeOrigin::BottomLeft);
        return list;
    }
};

namespace StatusItemDrawing {

// The height of the bar, in points.
inline constexpr double kBarHeight = 22;
// The count badge's "+" for ten timers or more.
inline const QString kManyTimers = QStringLiteral("\uFF0B");
// The placeholder dash of the coloured design.
inline const QString kHeavyDash = QStringLiteral("\u2501");

// The item's fill gradient (from fillGradientStart to fillGradientEnd) in `rect` at `angle`
// degrees (90: upward).
DrawingPrimitive fillGradient(const QRectF& rect, int angle);

// The picture of the item, `width` points wide, as the model stands.
StatusItemPicture picture(const StatusItemModel& model, double width, bool highlighted);
// The drawing pass: the highlight decision, the picture, and its effects on the model.
StatusItemPicture drawingPass(StatusItemModel& model, double width);
// The tray's square icon, `side` points on each side: the clock (running or not) and the
// count badge while several timers run, in the plain artwork of the desktop's appearance.
StatusItemPicture trayPicture(const StatusItemModel& model, double side);

} // namespace StatusItemDrawing
