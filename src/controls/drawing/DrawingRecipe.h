// Drawing recipes: what a view paints (backgrounds, bars, decorations, the status item),
// written as plain lists of primitives in the view's own coordinates, so that the decisions
// can be tested as data and one renderer (RecipeRenderer) replays them. The primitives:
//
//   fill      a rect (rounded by `radius`) or a path, in a paint
//   gradient  a rect in a linear gradient at an angle, or a radial one from its centre
//   image     our own artwork (RecipeImage), or artwork another folder draws by name
//   stroke    the outline of a rect (rounded by `radius`) or of a path
//   text      a string whose line box stands on a point, in its text attributes
//   clip      clips what follows to a rect (rounded by `radius`), up to the matching endClip
//
// Coordinates are those of a widget: the origin is the view's top-left corner, x grows to
// the right, y downward. A recipe drawn from a picture whose y grows upward from the bottom
// edge is drawn with RecipeOrigin::BottomLeft: the renderer turns its rects, points, paths
// and angles over (the only place that rule is written).
//
// Every length is symbolic (RecipeLength): a constant, or the view's width or height less a
// constant. A recipe resolves only when it is drawn, so one recipe serves every width, and
// "W − 16" and "W − 17" stay two different lengths.
//
// A paint is one of the colour manager's named paints (RecipePaint: the renderer takes the
// colour or the gradient's stops from the shared colour manager), or the primitive's own
// colour or gradient stops. A gradient's first stop is its strongest: it lies on the edge or
// corner against the gradient's direction (linear) or at the rect's centre (radial).
//
// A primitive is a literal type, so that step tables can be constant data: what is not
// (gradient stops made at run time, texts, text attributes, paths) it refers to, and the
// storage belongs to whoever made the recipe. RecipeList (its own header) is such an owner
// for recipes made at run time. The structs here (lengths, rects, primitives) are the
// recipe's plain data and stay with it. Nothing here needs Qt Widgets.
#pragma once

#include <QColor>
#include <QGradientStops>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

class QPainter;
class QPainterPath;
struct TextAttributes;

// A length: offset, plus the view's width or height when the base says so.
struct RecipeLength
{
    enum class Base : quint8 { Zero, Width, Height };

    Base base = Base::Zero;
    double offset = 0;

    constexpr RecipeLength() = default;
    // A constant (implicit, so step tables can write plain numbers).
    constexpr RecipeLength(double constant) : offset(constant) {}
    constexpr RecipeLength(Base b, double off) : base(b), offset(off) {}

    constexpr qreal resolve(QSizeF bounds) const
    {
        switch (base) {
        case Base::Width: return bounds.width() + offset;
        case Base::Height: return bounds.height() + offset;
        case Base::Zero: break;
        }
        return offset;
    }
    friend constexpr bool operator==(RecipeLength, RecipeLength) = default;
};

// W − k and H − k.
constexpr RecipeLength widthLess(double k)
{
    return RecipeLength(RecipeLength::Base::Width, -k);
}
constexpr RecipeLength heightLess(double k)
{
    return RecipeLength(RecipeLength::Base::Height, -k);
}

struct RecipeRect
{
    RecipeLength x, y, width, height;

    constexpr RecipeRect() = default;
    constexpr RecipeRect(RecipeLength x_, RecipeLength y_, RecipeLength w, RecipeLength h)
        : x(x_), y(y_), width(w), height(h)
    {}
    // A rect of constant lengths.
    constexpr RecipeRect(const QRectF& r) : x(r.x()), y(r.y()), width(r.width()), height(r.height()) {}

    // The rect in a view of the given size. Widths or heights may resolve to zero or less in
    // a view too narrow for them; the renderer then draws nothing for that primitive.
    QRectF resolve(QSizeF bounds) const
    {
        return QRectF(x.resolve(bounds), y.resolve(bounds), width.resolve(bounds), height.resolve(bounds));
    }
    // The rect of a recipe made for one size, whose lengths are constants.
    QRectF constant() const { return resolve(QSizeF()); }
    friend constexpr bool operator==(const RecipeRect&, const RecipeRect&) = default;
};

// Where a recipe's y = 0 lies: at the view's top edge with y downward (a widget's own
// coordinates), or at its bottom edge with y upward (and angles counted the same way).
enum class RecipeOrigin : quint8 { TopLeft, BottomLeft };

// A rect given with y upward from the bottom edge of a view `height` high, in a widget's
// coordinates (and back: the turn is its own inverse).
constexpr QRectF turnedOver(const QRectF& rect, double height)
{
    return QRectF(rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height());
}

// A grey of the drawings these recipes come from: `level` of white (0 black, 1 white) at
// `alpha`.
inline QColor calibratedWhite(double level, double alpha = 1)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(alpha));
}

// The colour manager's paints a recipe may name; the renderer maps each to the colour
// manager's entry of the same purpose. None: the primitive's own colour or stops.
enum class RecipePaint : quint8 {
    None,
    SeparatorLight,  // colour separatorOverOutOfFocusLight
    SeparatorDark,   // colour bevelSeparatorOverOutOfFocusDark
    Tier1Block,      // colour dataSelectionTier1Color
    Tier2Block,      // colour dataSelectionTier2Color
    Tier3Block,      // colour dataSelectionTier3Color
    Bevel,           // gradient bevelSaperatorOverOutOfFocus
    Shadow,          // gradient minimalShadow
};

// Artwork of our own that a recipe may place (see RecipeArtwork).
enum class RecipeImage : quint8 {
    None,
    DropAboveArrow,  // the arrow that marks where a dragged row will land, 30 × 15
};

// Artwork that another folder draws: paints the image `name` into `rect` (in the painter's
// coordinates) and leaves the painter as it was. The renderer sets the opacity around it.
using RecipeArtworkPainter = void (*)(QPainter& painter, QStringView name, const QRectF& rect);

// Gradient stops, the first at location 0. A primitive refers to them; see RecipeList.
using RecipeStops = std::span<const QGradientStop>;

struct DrawingPrimitive
{
    enum class Kind : quint8 {
        Fill,     // the rect (rounded by `radius`) or `path` in a paint, blended over what lies under it
        Gradient, // the rect in a gradient paint at `angle` (linear) or from its centre (radial)
        Image,    // artwork drawn whole into the rect, blended at an opacity
        Stroke,   // the outline of the rect (rounded by `radius`) or of `path`, `lineWidth` wide
        Text,     // `text` whose line box's bottom-left corner is the rect's top-left point
        Clip,     // what follows, up to the matching EndClip, clipped to the rect (rounded by `radius`)
        EndClip,  // ends the innermost clip
    };
    enum class GradientShape : quint8 { Linear, Radial };

    Kind kind = Kind::Fill;
    RecipePaint paint = RecipePaint::None;
    RecipeImage imageId = RecipeImage::None;
    GradientShape gradientShape = GradientShape::Linear;
    // Drawn with anti-aliasing (smooth edges for fractional rects, curves and text); otherwise
    // with the painter's own setting.
    bool smooth = false;
    // Gradients: degrees in the recipe's coordinates. The strongest stop lies on the rect's
    // edge or corner against the direction (cos a, sin a) and the gradient runs to the
    // opposite one: in a widget's coordinates 90 starts at the top edge, −90 at the bottom
    // edge, 180 at the right edge, 135 at the top-right corner, −135 at the bottom-right one.
    qint16 angle = 0;
    // Images: the opacity in per mille (800 is 0.8), so that recipes compare exactly.
    qint16 opacityPerMille = 1000;
    RecipeRect rect;
    double radius = 0;    // fills, strokes and clips of a rect: the corners' radius
    double lineWidth = 0; // strokes
    // Fills, strokes and texts when `paint` is None (texts: an invalid colour takes the
    // attributes' foreground colour, else black).
    QColor colour;
    RecipeStops stops;                          // gradients when `paint` is None
    const QPainterPath* path = nullptr;         // fills and strokes of a shape; null: the rect
    QStringView text;                           // texts
    const TextAttributes* attributes = nullptr; // texts: the font (and foreground colour)
    RecipeArtworkPainter artwork = nullptr;     // images of another folder: who draws them
    QStringView imageName;                      // images of another folder: the name

    // This primitive with one member changed (defined before the factories below use it in
    // constant expressions, as clang asks).
    template <class Member, class Value>
    constexpr DrawingPrimitive with(Member DrawingPrimitive::*member, Value value) const
    {
        DrawingPrimitive p = *this;
        p.*member = value;
        return p;
    }
    static constexpr DrawingPrimitive fill(RecipePaint paint, RecipeRect rect)
    {
        return of(Kind::Fill, rect).with(&DrawingPrimitive::paint, paint);
    }
    static constexpr DrawingPrimitive fill(QColor colour, RecipeRect rect, double radius = 0)
    {
        return of(Kind::Fill, rect)
            .with(&DrawingPrimitive::colour, colour)
            .with(&DrawingPrimitive::radius, radius);
    }
    // `path` must outlive the recipe (RecipeList::fillPath keeps a copy).
    static constexpr DrawingPrimitive fillPath(QColor colour, const QPainterPath* path)
    {
        return of(Kind::Fill, {}).with(&DrawingPrimitive::colour, colour).with(&DrawingPrimitive::path, path);
    }
    static constexpr DrawingPrimitive gradient(RecipePaint paint, RecipeRect rect, int angleDegrees)
    {
        return of(Kind::Gradient, rect)
            .with(&DrawingPrimitive::paint, paint)
            .with(&DrawingPrimitive::angle, qint16(angleDegrees));
    }
    // `stops` must outlive the recipe (RecipeList::gradient keeps a copy).
    static constexpr DrawingPrimitive gradient(RecipeStops stops, RecipeRect rect, int angleDegrees)
    {
        return of(Kind::Gradient, rect)
            .with(&DrawingPrimitive::stops, stops)
            .with(&DrawingPrimitive::angle, qint16(angleDegrees));
    }
    static constexpr DrawingPrimitive radialGradient(RecipeStops stops, RecipeRect rect)
    {
        return gradient(stops, rect, 0).with(&DrawingPrimitive::gradientShape, GradientShape::Radial);
    }
    static constexpr DrawingPrimitive image(RecipeImage image, RecipeRect rect, int opacityPerMille)
    {
        return of(Kind::Image, rect)
            .with(&DrawingPrimitive::imageId, image)
            .with(&DrawingPrimitive::opacityPerMille, qint16(opacityPerMille));
    }
    // `name` must outlive the recipe (a literal, or RecipeList::artworkImage keeps a copy).
    static constexpr DrawingPrimitive artworkImage(RecipeArtworkPainter artwork, QStringView name,
                                                   RecipeRect rect, int opacityPerMille = 1000)
    {
        return of(Kind::Image, rect)
            .with(&DrawingPrimitive::artwork, artwork)
            .with(&DrawingPrimitive::imageName, name)
            .with(&DrawingPrimitive::opacityPerMille, qint16(opacityPerMille));
    }
    static constexpr DrawingPrimitive stroke(QColor colour, RecipeRect rect, double radius, double lineWidth)
    {
        return of(Kind::Stroke, rect)
            .with(&DrawingPrimitive::colour, colour)
            .with(&DrawingPrimitive::radius, radius)
            .with(&DrawingPrimitive::lineWidth, lineWidth);
    }
    static constexpr DrawingPrimitive strokePath(QColor colour, const QPainterPath* path, double lineWidth)
    {
        return of(Kind::Stroke, {})
            .with(&DrawingPrimitive::colour, colour)
            .with(&DrawingPrimitive::path, path)
            .with(&DrawingPrimitive::lineWidth, lineWidth);
    }
    // The line box's bottom-left corner at (x, y).
    static constexpr DrawingPrimitive textAt(QStringView text, RecipeLength x, RecipeLength y,
                                             const TextAttributes* attributes, QColor colour = QColor())
    {
        return of(Kind::Text, RecipeRect(x, y, 0, 0))
            .with(&DrawingPrimitive::text, text)
            .with(&DrawingPrimitive::attributes, attributes)
            .with(&DrawingPrimitive::colour, colour);
    }
    static constexpr DrawingPrimitive clip(RecipeRect rect, double radius = 0)
    {
        return of(Kind::Clip, rect).with(&DrawingPrimitive::radius, radius);
    }
    static constexpr DrawingPrimitive endClip() { return of(Kind::EndClip, {}); }

    constexpr DrawingPrimitive smoothed() const { return with(&DrawingPrimitive::smooth, true); }

    qreal opacity() const { return opacityPerMille / 1000.0; }
    // A text's point: the bottom-left corner of its line box (constant lengths).
    QPointF point() const { return rect.constant().topLeft(); }
    // The colour at `location` of the primitive's own gradient stops (its colour otherwise).
    QColor colorAt(double location) const;

    // Equal when they draw the same: stops, texts, attributes and paths by their contents.
    bool operator==(const DrawingPrimitive& other) const;

private:
    static constexpr DrawingPrimitive of(Kind kind, RecipeRect rect)
    {
        DrawingPrimitive p;
        p.kind = kind;
        p.rect = rect;
        return p;
    }
};

// A recipe: primitives drawn in order. Where two rects overlap the order matters (a later
// fill or gradient blends over an earlier one); elsewhere it does not. The storage belongs
// to whoever made the recipe.
using DrawingRecipe = std::span<const DrawingPrimitive>;

// Readable forms for logs and test messages: "fill dark (15, 25, W−16, 1)",
// "bevel (13, 0, 2, 2) at 135", "image DropAboveArrow (0, −3, 30, 15) at 0.8".
QString describeLength(RecipeLength length);
QString describeRect(const RecipeRect& rect);
QString describePrimitive(const DrawingPrimitive& primitive);
QString describeRecipe(DrawingRecipe recipe);

// Whether two recipes draw the same: the same primitives (as a multiset), and every two of
// them whose rects overlap (in a view of the given size) in the same relative order. Only
// the order of overlapping primitives shows in the picture. (For recipes of fills,
// gradients and images: clips and texts have an order of their own.)
bool drawsSame(DrawingRecipe a, DrawingRecipe b, QSizeF bounds = QSizeF(400, 38));
