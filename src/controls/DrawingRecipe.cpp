/*
 * Turns drawing recipes into readable text and decides whether two recipes give the same picture.
 * The text is built from the inside out: lengths go into rects, rects into primitives, and
 * primitives are joined with "; " into a recipe. The comparison pairs equal primitives of the two
 * lists one to one, then checks the order of the pairs that overlap. Nothing is drawn or kept
 * between calls.
 */
#include "controls/DrawingRecipe.h"

#include <QStringList>

namespace {

QString paintName(RecipePaint paint)
{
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

QString imageName(RecipeImage image)
{
    switch (image) {
    case RecipeImage::DropAboveArrow: return QStringLiteral("DropAboveArrow");
    case RecipeImage::None: break;
    }
    return QStringLiteral("none");
}

// The k-th occurrence of each primitive of `recipe`, in order: (primitive index, k).
std::vector<int> occurrenceNumbers(DrawingRecipe recipe)
{
    // Numbering equal primitives lets duplicates be told apart: for A, B, A the result is 0, 0, 1.
    // The time grows with the square of the length.
    std::vector<int> numbers(recipe.size(), 0);
    for (size_t i = 0; i < recipe.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (recipe[j] == recipe[i])
                ++numbers[i];
    return numbers;
}

bool overlap(const DrawingPrimitive& a, const DrawingPrimitive& b, QSizeF bounds)
{
    // Rects that only share an edge have an intersection without area, so their order is free.
    const QRectF common = a.rect.resolve(bounds).intersected(b.rect.resolve(bounds));
    return common.width() > 0 && common.height() > 0;
}

} // namespace

QString describeLength(RecipeLength length)
{
    const QString minus = QStringLiteral("\u2212");
    QString base;
    switch (length.base) {
    case RecipeLength::Base::Width: base = QStringLiteral("W"); break;
    case RecipeLength::Base::Height: base = QStringLiteral("H"); break;
    case RecipeLength::Base::Zero: break;
    }
    // An empty base means a plain constant, so a zero length still prints as "0"; W with offset
    // −16 gives "W−16", and with offset 0 just "W".
    if (base.isEmpty())
        return length.offset < 0 ? minus + QString::number(-length.offset) : QString::number(length.offset);
    if (length.offset == 0)
        return base;
    return base + (length.offset < 0 ? minus : QStringLiteral("+")) + QString::number(std::abs(int(length.offset)));
}

QString describeRect(const RecipeRect& rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(describeLength(rect.x), describeLength(rect.y), describeLength(rect.width), describeLength(rect.height));
}

QString describePrimitive(const DrawingPrimitive& p)
{
    switch (p.kind) {
    case DrawingPrimitive::Kind::Fill:
        return QStringLiteral("fill %1 %2").arg(paintName(p.paint), describeRect(p.rect));
    case DrawingPrimitive::Kind::Gradient:
        return QStringLiteral("%1 %2 at %3").arg(paintName(p.paint), describeRect(p.rect), describeLength(p.angle));
    case DrawingPrimitive::Kind::Image:
        // The first arg call fills %1 and %2 together and leaves %3 for the opacity, a number: 800
        // per mille prints as 0.8.
        return QStringLiteral("image %1 %2 at %3").arg(imageName(p.imageId), describeRect(p.rect)).arg(p.opacity());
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
    // With equal sizes, finding a distinct partner in b for every primitive of a also proves that
    // b has nothing left over.
    if (a.size() != b.size())
        return false;
    const std::vector<int> occA = occurrenceNumbers(a);
    const std::vector<int> occB = occurrenceNumbers(b);
    // position[i]: where the i-th primitive of a (with its occurrence number) stands in b.
    std::vector<int> position(a.size(), -1);
    for (size_t i = 0; i < a.size(); ++i) {
        for (size_t j = 0; j < b.size(); ++j) {
            // Equality is symbolic and covers every field, so W−16 never matches a constant 384,
            // even in a view 400 wide.
            if (a[i] == b[j] && occA[i] == occB[j]) {
                position[i] = int(j);
                break;
            }
        }
        if (position[i] < 0)
            return false;
    }
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = i + 1; j < a.size(); ++j)
            if (overlap(a[i], a[j], bounds) && position[i] > position[j])
                return false;
    return true;
}
