/*
 * Chooses the drawing steps for the frame around the selected row from the highlight's width and
 * the row's tier. One table, built on the first call, holds four lists of steps end to end; each
 * call picks a case and returns a view into that storage, which must not change after
 * construction. The order of the steps counts, since later ones are painted over earlier ones.
 */
#include "menubar/table/drawing/PanelRowHighlight.h"

#include <array>
#include <vector>

namespace {

constexpr RecipeLength kW(RecipeLength::Base::Width, 0);
constexpr int kStandardWidth = 400;

HighlightStep primitive(DrawingPrimitive p)
{
    HighlightStep step;
    step.kind = HighlightStep::Kind::Primitive;
    step.primitive = p;
    // Repeats the primitive's rect, so that a step's rect can be read the same way for every kind.
    step.rect = p.rect;
    return step;
}

HighlightStep artwork(HighlightStep::Kind kind, HighlightArtwork art, RecipeRect rect)
{
    HighlightStep step;
    step.kind = kind;
    step.artwork = art;
    step.rect = rect;
    return step;
}

// Cases: 0 tier 1 at 400, 1 tier 1 at any other width, 2 tier 2, 3 tier 3.
class HighlightTable
{
public:
    HighlightTable()
    {
        const RecipeRect bounds{0, 0, kW, PanelRowHighlightGeometry::kHeight};
        add(0, {artwork(HighlightStep::Kind::WholeImage, HighlightArtwork::Tier1, bounds)});
        add(1, {artwork(HighlightStep::Kind::ThreePartImage, HighlightArtwork::Tier1, bounds)});
        for (int tier = 2; tier <= 3; ++tier) {
            // Tier 2 gives x = 16 and d = -15, tier 3 gives x = 31 and d = 0. The strips start
            // right of the block's vertical line, and the width W - d keeps the artwork's right
            // end at W for both tiers.
            const double x = 15 * (tier - 1) + 1;
            const RecipePaint paint = tier == 2 ? RecipePaint::Tier2Block : RecipePaint::Tier3Block;
            const double d = 15 * (tier - 3);
            // The selected row lies between y 36 and 72 (its bottom line at 71).
            add(tier, {primitive(DrawingPrimitive::fill(paint, RecipeRect{x, 36, widthLess(x), 3})),
                       primitive(DrawingPrimitive::fill(paint, RecipeRect{x, 68, widthLess(x), 3})),
                       primitive(DrawingPrimitive::fill(paint, RecipeRect{widthLess(3), 36, 3, 35})),
                       primitive(DrawingPrimitive::gradient(RecipePaint::Shadow,
                                                            RecipeRect{widthLess(3), 36, 3, 35}, 180)),
                       artwork(HighlightStep::Kind::ThreePartImage, HighlightArtwork::TierX,
                               RecipeRect{d, 0, widthLess(d), PanelRowHighlightGeometry::kHeight})});
        }
    }

    HighlightRecipe recipe(int width, int tier) const
    {
        int index = 0;
        // The width counts only outside tiers 2 and 3; a tier such as 0 or 4 falls into the two
        // tier-1 cases.
        if (tier == 2 || tier == 3)
            index = tier;
        else
            index = width == kStandardWidth ? 0 : 1;
        const Case& c = m_cases[size_t(index)];
        return HighlightRecipe(m_steps.data() + c.start, c.count);
    }

private:
    struct Case
    {
        size_t start = 0;
        size_t count = 0;
    };
    void add(int index, std::initializer_list<HighlightStep> steps)
    {
        // The start is read before the insert, so it is the offset of the case's first step. An
        // offset survives the reallocation that a later insert may cause.
        m_cases[size_t(index)] = Case{m_steps.size(), steps.size()};
        m_steps.insert(m_steps.end(), steps.begin(), steps.end());
    }

    std::vector<HighlightStep> m_steps;
    std::array<Case, 4> m_cases{};
};

} // namespace

HighlightRecipe panelRowHighlightRecipe(int width, int tier)
{
    static const HighlightTable table;
    return table.recipe(width, tier);
}

QString describeHighlightStep(const HighlightStep& step)
{
    const QString set = step.artwork == HighlightArtwork::Tier1 ? QStringLiteral("Tier1") : QStringLiteral("TierX");
    switch (step.kind) {
    case HighlightStep::Kind::Primitive:
        return describePrimitive(step.primitive);
    case HighlightStep::Kind::WholeImage:
        return QStringLiteral("whole %1 %2").arg(set, describeRect(step.rect));
    case HighlightStep::Kind::ThreePartImage:
        return QStringLiteral("three-part %1 %2").arg(set, describeRect(step.rect));
    }
    return QString();
}
