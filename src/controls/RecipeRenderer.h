// Replays drawing recipes (controls/DrawingRecipe.h) on any QPainter: a widget, a QImage, a
// pixmap for a drag image. Paints come from the colour manager given at construction
// (normally the shared one): fills in its opaque colours, gradients with its stops (the
// first, strongest stop at position 0, fading to clear at 1), images in our own artwork
// (controls/RecipeArtwork.h) in a dark ink at the primitive's opacity.
//
// Drawing allocates nothing of its own: the renderer keeps its gradient brushes and moves
// them onto each primitive's rect through the brush's transform, so an instance must not
// draw on two threads at once. `shared()` is the main thread's instance.
#pragma once

#include "controls/DrawingRecipe.h"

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
    // size `bounds` (which resolves the recipe's symbolic lengths). A primitive whose rect
    // resolves to no area draws nothing. The painter's pen, brush, opacity, transform and
    // hints are as they were afterwards.
    void render(QPainter& painter, DrawingRecipe recipe, QSizeF bounds);
    void render(QPainter& painter, const DrawingPrimitive& primitive, QSizeF bounds);

    // The line a gradient at `angleDegrees` runs along in `rect`: from the strongest stop
    // (on the edge or corner against (cos a, sin a)) to the clear end at the opposite one,
    // through the centre, long enough that the rect lies between the two ends' normals.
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

    void drawGradient(QPainter& painter, GradientBrushes& brushes, const QRectF& rect, int angleDegrees);
    void drawImage(QPainter& painter, RecipeImage image, const QRectF& rect, qreal opacity);

    std::array<QColor, 8> m_fillColors;  // by RecipePaint
    GradientBrushes m_bevel;
    GradientBrushes m_shadow;
    QBrush m_ink;
};
