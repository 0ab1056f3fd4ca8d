// A drawing recipe made at run time (DrawingRecipe): its primitives, and copies of the
// stops, texts, attributes and paths they refer to, so the list owns everything it draws.
#pragma once

#include "controls/drawing/DrawingRecipe.h"

#include <QList>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <vector>

// A recipe made at run time: its primitives, and copies of the stops, texts, attributes
// and paths they refer to. Copies share those (they never change once added), so a copied
// list draws and compares as the original.
class RecipeList
{
public:
    RecipeList() = default;
    RecipeList(std::initializer_list<DrawingPrimitive> primitives) : m_primitives(primitives) {}

    // Where the list's y = 0 lies (RecipeRenderer draws the list accordingly).
    RecipeOrigin origin() const { return m_origin; }
    void setOrigin(RecipeOrigin origin) { m_origin = origin; }

    // Appends a primitive whose references (if any) outlive the list; returns it for
    // adjustments (smooth, opacity).
    DrawingPrimitive& add(const DrawingPrimitive& primitive);
    // Appends every primitive of `other`, keeping what they refer to.
    void append(const RecipeList& other);

    // The constructors of DrawingPrimitive whose references the list keeps.
    DrawingPrimitive& fill(const QColor& colour, const RecipeRect& rect, double radius = 0);
    DrawingPrimitive& fill(RecipePaint paint, const RecipeRect& rect);
    DrawingPrimitive& fillPath(const QColor& colour, const QPainterPath& path);
    DrawingPrimitive& gradient(const QGradientStops& stops, const RecipeRect& rect, int angleDegrees);
    DrawingPrimitive& radialGradient(const QGradientStops& stops, const RecipeRect& rect);
    DrawingPrimitive& strokePath(const QColor& colour, const QPainterPath& path, double lineWidth);
    DrawingPrimitive& artworkImage(RecipeArtworkPainter artwork, const QString& name, const RecipeRect& rect,
                                   int opacityPerMille = 1000);
    DrawingPrimitive& text(const QString& text, QPointF point, const TextAttributes& attributes);

    DrawingRecipe recipe() const { return DrawingRecipe(m_primitives); }
    operator DrawingRecipe() const { return recipe(); }

    qsizetype size() const { return qsizetype(m_primitives.size()); }
    bool isEmpty() const { return m_primitives.empty(); }
    const DrawingPrimitive& operator[](qsizetype i) const { return m_primitives[size_t(i)]; }
    const DrawingPrimitive& first() const { return m_primitives.front(); }
    const DrawingPrimitive& last() const { return m_primitives.back(); }
    auto begin() const { return m_primitives.begin(); }
    auto end() const { return m_primitives.end(); }

    // The primitives of one kind, in order, and the texts drawn (tests and logs).
    QList<DrawingPrimitive> ofKind(DrawingPrimitive::Kind kind) const;
    QStringList texts() const;

    bool operator==(const RecipeList& other) const
    {
        return m_origin == other.m_origin && m_primitives == other.m_primitives;
    }

private:
    template <class T>
    const T* keep(T value);

    RecipeOrigin m_origin = RecipeOrigin::TopLeft;
    std::vector<DrawingPrimitive> m_primitives;
    std::vector<std::shared_ptr<const void>> m_kept;
};
