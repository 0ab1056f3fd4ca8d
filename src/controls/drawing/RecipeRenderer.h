// Replays drawing recipes (controls/drawing/DrawingRecipe.h) on any QPainter: a widget, a QImage, a
// pixmap for a drag image, a tray icon. Named paints come from the colour manager given at
// construction (normally the shared one): fills in its opaque colours, gradients with its
// stops (the first, strongest stop at position 0, fading to clear at 1); our own artwork
// (controls/drawing/RecipeArtwork.h) in a dark ink at the primitive's opacity. A primitive's own
// colour or stops, another folder's artwork, texts and clips as the primitive says.
//
// Fills and gradients of named paints allocate nothing: the renderer keeps their gradient
// brushes and moves them onto each primitive's rect through the brush's transform (a
// gradient of a primitive's own stops makes its brush the same way), so an instance must not
// draw on two threads at once. `shared()` is the main thread's instance.
#pragma once

#include "controls/drawing/RecipeList.h"

#include <QBrush>
#include <QColor>
#include <QLineF>

#include <array>

class HVColorManager;
class QPainter;

class RecipeRenderer
{
public:
    explicit RecipeRenderer(const HVColorManager& colors);
    RecipeRenderer();  // with the shared colour manager

    // The main thread's renderer (made on first use, with the shared colour manager).
    static RecipeRenderer& shared();

    // Draws the primitives in order, in the painter's current coordinates, for a view of the
    // size `bounds` (which resolves the recipe's symbolic lengths and, for a recipe whose
    // origin is its bottom-left corner, turns it over). A primitive whose rect resolves to
    // no area draws nothing (a text needs none; a path draws whatever its rect). A clip left
    // open ends with the recipe. The painter's pen, brush, font, opacity, transform, clip
    // and hints are as they were afterwards.
    void render(QPainter& painter, DrawingRecipe recipe, QSizeF bounds,
                RecipeOrigin origin = RecipeOrigin::TopLeft);
    void render(QPainter& painter, const DrawingPrimitive& primitive, QSizeF bounds,
                RecipeOrigin origin = RecipeOrigin::TopLeft);
    // A list, from its own origin.
    void render(QPainter& painter, const RecipeList& list, QSizeF bounds)
    {
        render(painter, list, bounds, list.origin());
    }

    // The line a gradient at `angleDegrees` runs along in `rect` (both in a widget's
    // coordinates, y downward): from the strongest stop (on the edge or corner against
    // (cos a, sin a)) to the other end at the opposite one, through the centre, long enough
    // that the rect lies between the two ends' normals.
    static QLineF gradientLine(const QRectF& rect, int angleDegrees);

    // The colour of a fill paint (invalid for gradients and None).
    QColor fillColor(RecipePaint paint) const;

private:
    // Two brushes per gradient paint, used in turn: a painter keeps a reference to the last
    // brush it filled with, and changing a brush that is shared makes a copy of it.
    struct GradientBrushes
    {
        QBrush brush[2];
        int next = 0;
    };

    void drawOne(QPainter& painter, const DrawingPrimitive& primitive, QSizeF bounds, RecipeOrigin origin,
                 int& openClips);
    void drawGradient(QPainter& painter, QBrush& brush, const QRectF& rect, const DrawingPrimitive& primitive,
                      int angleDegrees);
    void drawImage(QPainter& painter, RecipeImage image, const QRectF& rect, qreal opacity);
    void drawText(QPainter& painter, const DrawingPrimitive& primitive, QPointF lineBoxBottomLeft);
    QColor paintColour(const DrawingPrimitive& primitive) const;

    std::array<QColor, 8> m_fillColors;  // by RecipePaint
    GradientBrushes m_bevel;
    GradientBrushes m_shadow;
    QBrush m_ink;
};
