/*
 * Builds up a drawing recipe at run time. The adding methods first copy what a primitive refers to
 * into shared storage, then build the primitive around the address of that copy and pass it to
 * add(), which stores it in drawing order. The queries at the end filter that same sequence by
 * kind.
 */
#include "controls/drawing/RecipeList.h"

#include "util/text/TextAttributes.h"

#include <QPainterPath>

// Each copy gets its own heap object, so the pointer stays good when m_kept grows or the list is
// copied or moved. The shared pointer to const void still destroys the object as a T.
template <class T>
const T* RecipeList::keep(T value)
{
    auto kept = std::make_shared<const T>(std::move(value));
    const T* pointer = kept.get();
    m_kept.push_back(std::move(kept));
    return pointer;
}

// The returned reference points into a vector: adjust the primitive at once, since adding another
// may reallocate and leave the reference dangling.
DrawingPrimitive& RecipeList::add(const DrawingPrimitive& primitive)
{
    m_primitives.push_back(primitive);
    return m_primitives.back();
}

// The copied primitives still point at the other list's kept objects, so the shared pointers must
// come along; after that the other list may be destroyed.
void RecipeList::append(const RecipeList& other)
{
    m_primitives.insert(m_primitives.end(), other.m_primitives.begin(), other.m_primitives.end());
    m_kept.insert(m_kept.end(), other.m_kept.begin(), other.m_kept.end());
}

DrawingPrimitive& RecipeList::fill(const QColor& colour, const RecipeRect& rect, double radius)
{
    return add(DrawingPrimitive::fill(colour, rect, radius));
}

DrawingPrimitive& RecipeList::fill(RecipePaint paint, const RecipeRect& rect)
{
    return add(DrawingPrimitive::fill(paint, rect));
}

DrawingPrimitive& RecipeList::fillPath(const QColor& colour, const QPainterPath& path)
{
    return add(DrawingPrimitive::fillPath(colour, keep(path)));
}

DrawingPrimitive& RecipeList::gradient(const QGradientStops& stops, const RecipeRect& rect, int angleDegrees)
{
    // The primitive holds a view of the stops, so the view is taken from the kept copy and not
    // from the argument, which may be a temporary.
    const QGradientStops* kept = keep(stops);
    return add(
        DrawingPrimitive::gradient(RecipeStops(kept->constData(), size_t(kept->size())), rect, angleDegrees));
}

DrawingPrimitive& RecipeList::radialGradient(const QGradientStops& stops, const RecipeRect& rect)
{
    const QGradientStops* kept = keep(stops);
    return add(DrawingPrimitive::radialGradient(RecipeStops(kept->constData(), size_t(kept->size())), rect));
}

DrawingPrimitive& RecipeList::strokePath(const QColor& colour, const QPainterPath& path, double lineWidth)
{
    return add(DrawingPrimitive::strokePath(colour, keep(path), lineWidth));
}

DrawingPrimitive& RecipeList::artworkImage(RecipeArtworkPainter artwork, const QString& name,
                                           const RecipeRect& rect, int opacityPerMille)
{
    return add(DrawingPrimitive::artworkImage(artwork, *keep(name), rect, opacityPerMille));
}

DrawingPrimitive& RecipeList::text(const QString& string, QPointF point, const TextAttributes& attributes)
{
    return add(DrawingPrimitive::textAt(*keep(string), point.x(), point.y(), keep(attributes)));
}

// The results are copies that still point at objects kept here, so they must not outlive the list
// and its copies.
QList<DrawingPrimitive> RecipeList::ofKind(DrawingPrimitive::Kind kind) const
{
    QList<DrawingPrimitive> result;
    for (const DrawingPrimitive& p : m_primitives)
        if (p.kind == kind)
            result.append(p);
    return result;
}

QStringList RecipeList::texts() const
{
    QStringList result;
    for (const DrawingPrimitive& p : m_primitives)
        if (p.kind == DrawingPrimitive::Kind::Text)
            result.append(p.text.toString());
    return result;
}
