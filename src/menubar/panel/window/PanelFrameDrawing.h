// The frame of the menu-bar panel and of the panels built like it, as drawing recipes in
// the views' own Qt coordinates (origin at the top left, y downward; the rules these
// follow count y upward from the bottom, turned over here once):
//
//   the arrow          the small triangle, tip up, that joins a panel to the status item;
//                      drawn only when the anchor (the tray icon's or the strip's geometry)
//                      is known and the content has a fill colour
//   dark background    a rounded rectangle (radii 6) in the colour manager's
//                      menuBarBackground; its left, right and bottom 7 points are hover
//                      edges: resting there 0.5 s brings the application to the front
//   light background   a 42-point top band and a lower part, both with corners of 14, a
//                      separator line and a 3-point shadow under the band
//   welcome view       330 × 210, clipped to corners of 14, its button at 200 < x < 322,
//                      8 < y < 46 counted from the bottom (both bounds exclusive)
//   top view           the strip of one row above the table's first row: separator and
//                      bevel, and the first row's selection carried on into it
//   container          the scroll view's container: a fill with a light line at top and
//                      bottom
//
// No widget here: every recipe is plain data (paths, rectangles, steps) a widget replays.
//
// The structs here are the recipes' plain data and stay with the functions that make them.
#pragma once

#include "controls/drawing/DrawingRecipe.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUrl>

#include <optional>

class QPainter;

namespace PanelFrameDrawing {

// ---- The arrow -----------------------------------------------------------------------------------
constexpr double kArrowWidth = 24;
constexpr double kArrowHeight = 11;
// The triangle in a box of `size`, tip up at the middle of the top edge.
QPainterPath arrowPath(QSizeF size);
// The arrow's box in its window (top-left origin): centred under the anchor's middle x,
// at the window's top; std::nullopt when the anchor is unknown or the content has no
// fill colour (nothing is drawn). `windowX` is the window's left edge on screen.
std::optional<QRectF> arrowFrame(std::optional<QRectF> anchor, double windowX, bool contentHasFillColour);
// The dark background's arrow constraint: the item's middle x less the window's x less 12.
double arrowLeading(const QRectF& itemFrame, double windowX);

// ---- The dark background ------------------------------------------------------------------------
constexpr double kDarkRadius = 6;
constexpr double kEdge = 7;
constexpr double kHoverDelay = 0.5;
QPainterPath darkBackgroundPath(QSizeF bounds);
// The hover edges of a view of `bounds`: bottom, left and right strips, 7 points thick.
QList<QRectF> hoverEdges(QSizeF bounds);
bool isOnHoverEdge(QPointF point, QSizeF bounds);

// ---- The light background -----------------------------------------------------------------------
constexpr double kBandHeight = 42;
constexpr double kLightRadius = 14;
struct LightBackground
{
    QPainterPath top;        // the band, filled with dataSelectionTier2Color
    QPainterPath bottom;     // the rest, filled with dataSelectionTier1Color
    QRectF separator;        // bevelSeparatorOverOutOfFocusDark
    QRectF shadow;           // minimalShadow above the separator, strongest at its bottom
};
LightBackground lightBackground(QSizeF bounds);

// ---- The welcome view -------------------------------------------------------------------------------
inline const QSizeF kWelcomeSize(330, 210);
inline const QUrl kWelcomePage = QUrl(QStringLiteral("https://horavant.org/welcome/"));
// calibrated 235/255, 241/255, 223/255
QColor welcomeFillColour();
QPainterPath welcomePath(QSizeF bounds);
// Whether a click at `point` (the view's top-left coordinates) hits the welcome button.
bool welcomeButtonHit(QPointF point, double viewHeight);

// ---- The top view ---------------------------------------------------------------------------------------
// One step of the top view's drawing.
struct TopViewStep
{
    enum class Kind { Fill, Bevel, Highlight } kind;
    QRectF rect;            // where it lands in the view
    QRectF source;          // Highlight: the part of the 400 × 108 selection image
    bool operator==(const TopViewStep&) const = default;
};
// Nothing for fewer than two rows or without a view for row 0; the separator and the
// bevel; with row 0 selected, the selection image's strip y 72-108 (drawn whole at a
// width of exactly 400, else caps of 175 and a stretched middle).
QList<TopViewStep> topView(double width, int rowCount, bool rowZeroHasView, bool rowZeroSelected);

// ---- The scroll view's container --------------------------------------------------------------------------
struct ContainerStep
{
    enum class Kind { Background, Line } kind;
    QRectF rect;
    bool operator==(const ContainerStep&) const = default;
};
QList<ContainerStep> container(QSizeF bounds);

// One of the colour manager's fading gradients across `rect`, strongest at its bottom edge
// (the shadow under the light band and the top view's bevel), drawn by the recipe renderer.
void fillFromBottom(QPainter& painter, const QRectF& rect, RecipePaint paint);

} // namespace PanelFrameDrawing
