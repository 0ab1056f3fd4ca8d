// Drawing recipes: painted backgrounds and decorations written as plain lists of primitives
// (fill, gradient at an angle, image at an opacity) in a view's own coordinates, so that the
// decisions can be tested as data and one renderer (RecipeRenderer) replays them.
//
// Coordinates are flipped, as in every widget: the origin is the view's top-left corner, x
// grows to the right, y downward. Every length is symbolic (RecipeLength): a constant, or the
// view's width or height less a constant. A recipe resolves only when it is drawn, so one
// recipe serves every width, and "W − 16" and "W − 17" stay two different lengths.
//
// A line is a fill one point thick. Paints are named, not colours: the renderer takes them
// from the shared colour manager. Everything here is a literal type, so step tables can be
// constant data; nothing needs Qt Widgets.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <span>

// A length: offset, plus the view's width or height when the base says so.
struct RecipeLength
{
    enum class Base : quint8 { Zero, Width, Height };

    Base base = Base::Zero;
    qint16 offset = 0;

    constexpr RecipeLength() = default;
    // A constant (implicit, so step tables can write plain numbers).
    constexpr RecipeLength(int constant) : offset(qint16(constant)) {}
    constexpr RecipeLength(Base b, int off) : base(b), offset(qint16(off)) {}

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
constexpr RecipeLength widthLess(int k) { return RecipeLength(RecipeLength::Base::Width, -k); }
constexpr RecipeLength heightLess(int k) { return RecipeLength(RecipeLength::Base::Height, -k); }

struct RecipeRect
{
    RecipeLength x, y, width, height;

    // The rect in a view of the given size. Widths or heights may resolve to zero or less in
    // a view too narrow for them; the renderer then draws nothing for that primitive.
    QRectF resolve(QSizeF bounds) const
    {
        return QRectF(x.resolve(bounds), y.resolve(bounds), width.resolve(bounds), height.resolve(bounds));
    }
    friend constexpr bool operator==(const RecipeRect&, const RecipeRect&) = default;
};

// The paints a recipe may name; the renderer maps each to the colour manager's entry of
// the same purpose.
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

struct DrawingPrimitive
{
    enum class Kind : quint8 {
        Fill,      // the rect filled with an opaque colour: it replaces what lies under it
        Gradient,  // a gradient drawn in the rect at an angle, blended over what lies under it
        Image,     // artwork drawn whole into the rect, blended at an opacity
    };

    Kind kind = Kind::Fill;
    RecipePaint paint = RecipePaint::None;
    RecipeImage imageId = RecipeImage::None;
    // Gradients: degrees in the flipped coordinates. The strongest stop lies on the rect's
    // edge or corner against the direction (cos a, sin a) and the gradient fades to clear at
    // the opposite one: 90 starts at the top edge, −90 at the bottom edge, 180 at the right
    // edge, 135 at the top-right corner, −135 at the bottom-right corner.
    qint16 angle = 0;
    // Images: the opacity in per mille (800 is 0.8), so that recipes compare exactly.
    qint16 opacityPerMille = 1000;
    RecipeRect rect;

    static constexpr DrawingPrimitive fill(RecipePaint paint, RecipeRect rect)
    {
        DrawingPrimitive p;
        p.kind = Kind::Fill;
        p.paint = paint;
        p.rect = rect;
        return p;
    }
    static constexpr DrawingPrimitive gradient(RecipePaint paint, RecipeRect rect, int angleDegrees)
    {
        DrawingPrimitive p;
        p.kind = Kind::Gradient;
        p.paint = paint;
        p.angle = qint16(angleDegrees);
        p.rect = rect;
        return p;
    }
    static constexpr DrawingPrimitive image(RecipeImage image, RecipeRect rect, int opacityPerMille)
    {
        DrawingPrimitive p;
        p.kind = Kind::Image;
        p.imageId = image;
        p.opacityPerMille = qint16(opacityPerMille);
        p.rect = rect;
        return p;
    }

    qreal opacity() const { return opacityPerMille / 1000.0; }

    friend constexpr bool operator==(const DrawingPrimitive&, const DrawingPrimitive&) = default;
};

// A recipe: primitives drawn in order. Where two rects overlap the order matters (a later
// fill replaces, a later gradient blends over); elsewhere it does not. The storage belongs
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
// the order of overlapping primitives shows in the picture.
bool drawsSame(DrawingRecipe a, DrawingRecipe b, QSizeF bounds = QSizeF(400, 38));
