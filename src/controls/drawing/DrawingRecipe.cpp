/*
 * Compares recipes and turns them into readable text, painting nothing itself. Two primitives are
 * equal by their contents, following the pointers and spans they carry, and drawsSame builds on
 * that: it pairs up the primitives of both recipes, then checks the order of those that overlap.
 * The describe functions nest in a similar way, from a length to a rect, a primitive and a whole
 * recipe. No state is kept between calls, but the storage a recipe refers to must still be alive
 * during each one.
 */
#include "controls/drawing/DrawingRecipe.h"

#include "util/text/TextAttributes.h"

#include <QPainterPath>
#include <QStringList>

#include <algorithm>

namespace {

QString paintName(RecipePaint paint)
{
    // Without a default label, a compiler that checks enum switches can point out a paint added
    // later but not named here.
    switch (paint) {
    case RecipePaint::SeparatorLight: return QStringLiteral("light");
    case RecipePaint::SeparatorDark: return QStringLiteral("dark");
    case RecipePaint::Tier1Block: return QStringLiteral("tier 1");
    case RecipePaint::Tier2Block: return QStringLiteral("tier 2");
    case RecipePaint::Tier3Block: return QStringLiteral("tier 3");
    case RecipePaint::Bevel: return QStringLiteral("bevel");
    case RecipePaint::Shadow: return QStringLiteral("shadow");
    case RecipePaint::None: break;
    }
    return QStringLiteral("none");
}

QString imageName(const DrawingPrimitive& p)
{
    // A painter function marks artwork drawn by name, so the name is used and imageId is ignored.
    if (p.artwork)
        return p.imageName.toString();
    const RecipeImage image = p.imageId;
    switch (image) {
    case RecipeImage::DropAboveArrow: return QStringLiteral("DropAboveArrow");
    case RecipeImage::None: break;
    }
    return QStringLiteral("none");
}

// The k-th occurrence of each primitive of `recipe`, in order: (primitive index, k).
std::vector<int> occurrenceNumbers(DrawingRecipe recipe)
{
    // For primitives A, B, A this gives 0, 0, 1, which lets drawsSame tell equal primitives apart.
    std::vector<int> numbers(recipe.size(), 0);
    for (size_t i = 0; i < recipe.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (recipe[j] == recipe[i])
                ++numbers[i];
    return numbers;
}

QString colourName(const QColor& colour)
{
    return colour.isValid() ? colour.name(QColor::HexArgb) : QStringLiteral("none");
}

bool sameAttributes(const TextAttributes* a, const TextAttributes* b)
{
    // Past this test both pointers can be followed: two nulls are equal, one null is not.
    if (!a || !b)
        return a == b;
    return a == b || (a->charFormat == b->charFormat && a->paragraphStyle == b->paragraphStyle);
}

// Symbolic lengths are resolved first, so the answer depends on `bounds`. Rects that merely touch,
// such as x 0 to 10 and 10 to 20, share no width and do not overlap.
bool overlap(const DrawingPrimitive& a, const DrawingPrimitive& b, QSizeF bounds)
{
    const QRectF common = a.rect.resolve(bounds).intersected(b.rect.resolve(bounds));
    return common.width() > 0 && common.height() > 0;
}

} // namespace

QColor DrawingPrimitive::colorAt(double location) const
{
    // A named paint is not looked up here; without stops the primitive's own colour is the answer.
    if (stops.empty())
        return colour;
    if (location <= stops.front().first)
        return stops.front().second;
    // Relies on stops in ascending order. Locations beyond either end take the end stop's colour,
    // and between two stops each channel is mixed linearly: with alpha 1 at 0 and alpha 0 at 1,
    // location 0.25 gives alpha 0.75.
    for (size_t i = 1; i < stops.size(); ++i) {
        if (location <= stops[i].first) {
            const QGradientStop& a = stops[i - 1];
            const QGradientStop& b = stops[i];
            const double span = b.first - a.first;
            const double t = span > 0 ? (location - a.first) / span : 1;
            return QColor::fromRgbF(float(a.second.redF() + (b.second.redF() - a.second.redF()) * t),
                                    float(a.second.greenF() + (b.second.greenF() - a.second.greenF()) * t),
                                    float(a.second.blueF() + (b.second.blueF() - a.second.blueF()) * t),
                                    float(a.second.alphaF() + (b.second.alphaF() - a.second.alphaF()) * t));
        }
    }
    return stops.back().second;
}

bool DrawingPrimitive::operator==(const DrawingPrimitive& o) const
{
    // A new member must be added here too, or drawsSame will treat primitives that differ in it as
    // equal. The stops are compared element by element because a span has no equality of its own.
    return kind == o.kind && paint == o.paint && imageId == o.imageId && gradientShape == o.gradientShape &&
           smooth == o.smooth && angle == o.angle && opacityPerMille == o.opacityPerMille && rect == o.rect &&
           radius == o.radius && lineWidth == o.lineWidth && colour == o.colour &&
           std::ranges::equal(stops, o.stops) && (path == o.path || (path && o.path && *path == *o.path)) &&
           text == o.text && sameAttributes(attributes, o.attributes) && artwork == o.artwork &&
           imageName == o.imageName;
}

QString describeLength(RecipeLength length)
{
    const QString minus = QStringLiteral("\u2212");
    QString base;
    switch (length.base) {
    case RecipeLength::Base::Width: base = QStringLiteral("W"); break;
    case RecipeLength::Base::Height: base = QStringLiteral("H"); break;
    case RecipeLength::Base::Zero: break;
    }
    // A plain constant keeps its zero, while a zero offset on a base is dropped: 0 gives "0", W
    // with 0 gives "W", and W with −16 gives "W−16". The sign is written separately so that it is
    // the true minus character, not a hyphen.
    if (base.isEmpty())
        return length.offset < 0 ? minus + QString::number(-length.offset) : QString::number(length.offset);
    if (length.offset == 0)
        return base;
    return base + (length.offset < 0 ? minus : QStringLiteral("+")) +
           QString::number(std::abs(length.offset));
}

QString describeRect(const RecipeRect& rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(describeLength(rect.x), describeLength(rect.y), describeLength(rect.width), describeLength(rect.height));
}

QString describePrimitive(const DrawingPrimitive& p)
{
    // A named paint wins over the primitive's own stops or colour. Stops are not spelled out, so
    // equal descriptions do not prove equal primitives.
    const QString paint = p.paint != RecipePaint::None ? paintName(p.paint)
                          : p.stops.empty()            ? colourName(p.colour)
                                                       : QStringLiteral("stops");
    const QString where = p.path ? QStringLiteral("path") : describeRect(p.rect);
    switch (p.kind) {
    case DrawingPrimitive::Kind::Fill:
        return QStringLiteral("fill %1 %2").arg(paint, where);
    case DrawingPrimitive::Kind::Gradient:
        if (p.gradientShape == DrawingPrimitive::GradientShape::Radial)
            return QStringLiteral("radial %1 %2").arg(paint, where);
        // The angle converts implicitly to a constant length, so −90 gets the same minus character
        // as the coordinates.
        return QStringLiteral("%1 %2 at %3").arg(paint, where, describeLength(p.angle));
    case DrawingPrimitive::Kind::Image:
        return QStringLiteral("image %1 %2 at %3").arg(imageName(p), where).arg(p.opacity());
    case DrawingPrimitive::Kind::Stroke:
        return QStringLiteral("stroke %1 %2 width %3").arg(paint, where).arg(p.lineWidth);
    case DrawingPrimitive::Kind::Text:
        return QStringLiteral("text \"%1\" at %2").arg(p.text.toString(), where);
    case DrawingPrimitive::Kind::Clip:
        return QStringLiteral("clip %1").arg(where);
    case DrawingPrimitive::Kind::EndClip:
        return QStringLiteral("end clip");
    }
    return {};
}

QString describeRecipe(DrawingRecipe recipe)
{
    QStringList parts;
    for (const DrawingPrimitive& p : recipe)
        parts << describePrimitive(p);
    return parts.join(QStringLiteral("; "));
}

bool drawsSame(DrawingRecipe a, DrawingRecipe b, QSizeF bounds)
{
    if (a.size() != b.size())
        return false;
    // With equal sizes, matching both the primitive and its occurrence number pairs the two
    // recipes one to one, so duplicates must occur equally often in both.
    const std::vector<int> occA = occurrenceNumbers(a);
    const std::vector<int> occB = occurrenceNumbers(b);
    // position[i]: where the i-th primitive of a (with its occurrence number) stands in b.
    std::vector<int> position(a.size(), -1);
    for (size_t i = 0; i < a.size(); ++i) {
        for (size_t j = 0; j < b.size(); ++j) {
            if (a[i] == b[j] && occA[i] == occB[j]) {
                position[i] = int(j);
                break;
            }
        }
        if (position[i] < 0)
            return false;
    }
    // Takes each pair in a's order and rejects it if b reverses it. For A, B, A against A, A, B
    // the positions are 0, 2, 1: the last pair is reversed, so the recipes differ if B overlaps A
    // and match if it does not.
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = i + 1; j < a.size(); ++j)
            if (overlap(a[i], a[j], bounds) && position[i] > position[j])
                return false;
    return true;
}
