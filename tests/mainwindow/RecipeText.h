// Recipes written as text, the way a designer writes them down:
//   "fill light (0, 25, W−1, 1); bevel (0, 20, W−1, 5) at −90; shadow (W−4, 0, 3, 25) at 180"
// Paints: light, dark, tier 1, tier 2, tier 3 (fills), bevel, shadow (gradients). Lengths
// are integers or W−k (either minus sign). An empty text is the empty recipe.
#pragma once

#include "controls/drawing/DrawingRecipe.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>
#include <vector>

namespace RecipeText {

// Reads one length into `out` and returns whether it parsed. "W−4" becomes Width with offset -4, a
// bare "W" Width with offset 0, and "25" a plain length. `out` is written even when the number is
// unreadable, so callers must check the result.
inline bool parseLength(QString text, RecipeLength& out)
{
    // toInt does not accept the typographic minus (U+2212), so it becomes an ASCII hyphen first.
    text = text.trimmed().replace(QChar(0x2212), QLatin1Char('-'));
    bool ok = false;
    if (text.startsWith(QLatin1Char('W'))) {
        const QString rest = text.mid(1).trimmed();
        if (rest.isEmpty()) {
            out = RecipeLength(RecipeLength::Base::Width, 0);
            return true;
        }
        // Inner spaces go, so "W - 4" reads like "W-4"; a plain number gets no such help.
        const int offset = QString(rest).remove(QLatin1Char(' ')).toInt(&ok);
        out = RecipeLength(RecipeLength::Base::Width, offset);
        return ok;
    }
    out = RecipeLength(text.toInt(&ok));
    return ok;
}

// Primitives keep the order of the text. One unreadable item drops the whole recipe: the result is
// empty, as for an empty text, but a non-fatal test failure is recorded.
inline std::vector<DrawingPrimitive> parse(const QString& text)
{
    std::vector<DrawingPrimitive> recipe;
    // Captures: 1 the kind, 2 a fill's paint, 3 to 6 the rectangle, 7 the angle.
    static const QRegularExpression item(
        QStringLiteral("^\\s*(fill\\s+(light|dark|tier 1|tier 2|tier 3)|bevel|shadow)\\s*"
                       "\\(([^,]+),([^,]+),([^,]+),([^)]+)\\)\\s*(?:at\\s+(\\S+))?\\s*$"));
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // SkipEmptyParts keeps blank parts, such as the one after a trailing "; ".
        if (part.trimmed().isEmpty())
            continue;
        const QRegularExpressionMatch m = item.match(part);
        if (!m.hasMatch()) {
            ADD_FAILURE() << "cannot read recipe item: " << part.toStdString();
            return {};
        }
        RecipeRect rect;
        RecipeLength* lengths[4] = {&rect.x, &rect.y, &rect.width, &rect.height};
        for (int i = 0; i < 4; ++i) {
            if (!parseLength(m.captured(3 + i), *lengths[i])) {
                ADD_FAILURE() << "cannot read length in: " << part.toStdString();
                return {};
            }
        }
        const QString kind = m.captured(1);
        if (kind.startsWith(QLatin1String("fill"))) {
            static const QStringList names = {"light", "dark", "tier 1", "tier 2", "tier 3"};
            static const RecipePaint paints[] = {RecipePaint::SeparatorLight, RecipePaint::SeparatorDark,
                                                 RecipePaint::Tier1Block, RecipePaint::Tier2Block,
                                                 RecipePaint::Tier3Block};
            // `names` and `paints` must stay in step, and `names` must hold each paint the pattern
            // accepts, or indexOf gives -1.
            recipe.push_back(DrawingPrimitive::fill(paints[names.indexOf(m.captured(2))], rect));
        } else {
            RecipeLength angle;
            // parseLength also handles the minus in "−90"; without an angle the capture is empty
            // and fails here.
            if (!parseLength(m.captured(7), angle)) {
                ADD_FAILURE() << "cannot read angle in: " << part.toStdString();
                return {};
            }
            const RecipePaint paint = kind == QLatin1String("bevel") ? RecipePaint::Bevel : RecipePaint::Shadow;
            recipe.push_back(DrawingPrimitive::gradient(paint, rect, angle.offset));
        }
    }
    return recipe;
}

} // namespace RecipeText
