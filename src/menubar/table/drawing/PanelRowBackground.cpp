/*
 * Builds the list of fills, lines and gradients that paint one row of the stepped task list,
 * chosen by the tiers of the row and its two neighbours. The first look-up constructs a table in
 * which each listed vector is composed in four layouts; the results lie end to end in one vector,
 * with a start and a count per slot. Later look-ups turn the digits into a slot and return a view
 * of that storage. The drop arrow does not use the table: it is plain arithmetic on the vector and
 * the number of dragged tiers.
 */
#include "menubar/table/drawing/PanelRowBackground.h"

#include <array>
#include <vector>

namespace {

using P = DrawingPrimitive;
using PanelRowGeometry::indentOfTier;

constexpr RecipeLength kW(RecipeLength::Base::Width, 0);

// The vectors that paint, as the row model produces them.
constexpr std::array<qint32, 35> kPaintedVectors = {
    511, 512, 515, 111, 112, 115, 121, 122, 123, 125, 211, 212, 215, 221, 222, 223, 225, 231,
    232, 233, 235, 311, 312, 315, 321, 322, 323, 325, 331, 332, 333, 335, 155, 255, 355};

// A digit of a vector (1, 2, 3 or 5) as an index 0..3; -1 for any other digit.
constexpr int digitIndex(int digit)
{
    switch (digit) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 5: return 3;
    default: return -1;
    }
}

// The slot of a three-digit vector, or -1.
int slotOf(qint32 vector)
{
    if (vector < 100 || vector > 999)
        return -1;
    const int p = digitIndex(vector / 100);
    const int c = digitIndex((vector / 10) % 10);
    const int n = digitIndex(vector % 10);
    if (p < 0 || c < 0 || n < 0)
        return -1;
    // Reads the digit indices as a base-4 number, so slots run from 0 to 63 and fit m_slots.
    // Vector 232 has the indices 1, 2, 1 and gives (1 * 4 + 2) * 4 + 1 = 25.
    return (p * 4 + c) * 4 + n;
}

// The layouts of a task row: normal or wide, each with or without the drop gap below.
enum Layout { Normal = 0, NormalAbove = 1, Wide = 2, WideAbove = 3, LayoutCount = 4 };

P fill(RecipePaint paint, RecipeLength x, RecipeLength y, RecipeLength w, RecipeLength h)
{
    return P::fill(paint, RecipeRect{x, y, w, h});
}
P line(RecipeLength x, RecipeLength y, RecipeLength w, RecipeLength h)
{
    return P::fill(RecipePaint::SeparatorDark, RecipeRect{x, y, w, h});
}
P bevel(RecipeLength x, RecipeLength y, RecipeLength w, RecipeLength h, int angle)
{
    return P::gradient(RecipePaint::Bevel, RecipeRect{x, y, w, h}, angle);
}
P shadow(RecipeLength x, RecipeLength y, RecipeLength w, RecipeLength h, int angle)
{
    return P::gradient(RecipePaint::Shadow, RecipeRect{x, y, w, h}, angle);
}

// The shade the previous row of tier p casts on the top of this row.
void shadeUnderPrevious(int p, std::vector<P>& out)
{
    switch (p) {
    case 1:
        out.push_back(bevel(0, 0, kW, 5, 90));
        break;
    case 2:
        out.push_back(bevel(15, 0, kW, 3, 90));
        out.push_back(bevel(13, 0, 2, 2, 135));
        break;
    case 3:
        out.push_back(shadow(30, 0, kW, 3, 90));
        out.push_back(shadow(28, 0, 2, 2, 135));
        break;
    default:
        break;
    }
}

// The primitives of a task row of own tier t between rows of tiers p and n (0: no row).
void composeTaskRow(qint32 vector, int p, int t, int n, bool wide, bool aboveWideRow, std::vector<P>& out)
{
    const int y0 = wide ? PanelRowGeometry::kDropGap : 0;
    // No shade is drawn right above a drop gap: the wide row below paints it at the top of its
    // gap, through shadeUnderPrevious.
    const bool bottomShade = n > 0 && n < t && !aboveWideRow;
    const bool topShade = !wide && p > 0 && p < t;

    // The block.
    static constexpr RecipePaint kBlockPaint[] = {RecipePaint::Tier1Block, RecipePaint::Tier2Block,
                                                  RecipePaint::Tier3Block};
    // Leaves one point for the vertical line at the indent: tier 2 has its line at x 15 and its
    // block from 16, tier 3 has them at 30 and 31.
    const int blockX = t == 1 ? 0 : indentOfTier(t) + 1;
    out.push_back(fill(kBlockPaint[t - 1], blockX, y0, t == 1 ? kW : widthLess(blockX), 35));

    // The lines.
    if (t >= 2)
        out.push_back(line(indentOfTier(t), y0, 1, 36));
    // With a bottom shade the line reaches out to the next row's indent: for 231 it starts at 0
    // instead of 30.
    out.push_back(line(bottomShade ? indentOfTier(n) : indentOfTier(t), y0 + 35, kW, 1));
    if (wide)
        out.push_back(line(indentOfTier(t), 11, kW, 1));

    // The gradients: the left edge, the right edge, the shades below, above and in the gap.
    if (t == 2)
        out.push_back(bevel(12, y0, 3, 36, 180));
    else if (t == 3)
        out.push_back(shadow(27, y0, 3, 36, 180));

    // The wide layouts have two exceptions: 122 gets no right-edge gradient, and 232 keeps the
    // height of 35 where the others take 36 and so cover the bottom line's row too.
    if (t >= 2 && !(wide && vector == 122)) {
        const int h = wide && vector != 232 ? 36 : 35;
        if (t == 2)
            out.push_back(shadow(widthLess(3), y0, 3, h, 180));
        else
            out.push_back(bevel(widthLess(3), y0, 3, h, 180));
    }

    if (bottomShade) {
        if (t == 2 && n == 1) {
            out.push_back(bevel(0, y0 + 30, 15, 5, -90));
            out.push_back(shadow(15, y0 + 32, kW, 3, -90));
        } else if (t == 3 && n == 1) {
            out.push_back(bevel(0, y0 + 30, 30, 5, -90));
            out.push_back(bevel(30, y0 + 32, widthLess(31), 3, -90));
        } else if (t == 3 && n == 2) {
            out.push_back(bevel(15, y0 + 32, 15, 3, -90));
            out.push_back(bevel(13, y0 + 33, 2, 3, -135));
            out.push_back(shadow(30, y0 + 32, kW, 3, -90));
        }
    }

    // Two pairs are enough, since no listed vector has a row more than one tier deeper than the
    // row above it.
    if (topShade) {
        if (t == 2 && p == 1) {
            out.push_back(bevel(0, 0, 15, 5, 90));
            out.push_back(shadow(15, 0, kW, 3, 90));
        } else if (t == 3 && p == 2) {
            out.push_back(bevel(15, 0, 15, 3, 90));
            out.push_back(bevel(13, 0, 2, 2, 135));
            out.push_back(shadow(30, 0, kW, 3, 90));
        }
    }

    if (wide) {
        switch (t) {
        case 1:
            out.push_back(bevel(0, 6, kW, 5, -90));
            break;
        case 2:
            out.push_back(bevel(15, 8, kW, 3, -90));
            out.push_back(bevel(13, 9, 2, 3, -135));
            break;
        case 3:
            out.push_back(shadow(30, 8, widthLess(31), 3, -90));
            out.push_back(shadow(28, 9, 2, 3, -135));
            break;
        default:
            break;
        }
        shadeUnderPrevious(p, out);
    }
}

class PanelRowBackgroundTable
{
public:
    PanelRowBackgroundTable()
    {
        std::vector<P> scratch;
        for (qint32 vector : kPaintedVectors) {
            // The digit 5 becomes 0, which the compose functions take as no neighbour.
            const int p = vector / 100 == 5 ? 0 : vector / 100;
            const int c = (vector / 10) % 10;
            const int n = vector % 10 == 5 ? 0 : vector % 10;
            for (int layout = 0; layout < LayoutCount; ++layout) {
                scratch.clear();
                if (c == 5)
                    shadeUnderPrevious(p, scratch);
                else
                    composeTaskRow(vector, p, c, n, layout >= Wide, layout == NormalAbove || layout == WideAbove,
                                   scratch);
                // The result of slotOf is not tested here, so a vector added to the list must
                // consist of the digits 1, 2, 3 and 5.
                Slot& slot = m_slots[size_t(slotOf(vector))][size_t(layout)];
                // An offset stays valid while the vector grows and reallocates; a pointer would
                // not. The count must fit a quint8: 232 in the Wide layout, a long one, has 13
                // primitives.
                slot.start = quint16(m_primitives.size());
                slot.count = quint8(scratch.size());
                slot.present = true;
                m_primitives.insert(m_primitives.end(), scratch.begin(), scratch.end());
            }
        }
    }

    DrawingRecipe recipe(qint32 vector, int height, bool aboveWideRow) const
    {
        const int slot = slotOf(vector);
        if (slot < 0)
            return {};
        const bool wide = height == PanelRowGeometry::kWideTaskRowHeight;
        // Adding 1 selects the layout above a wide row, so this depends on the order of Layout's
        // values, as does the constructor's test against Wide.
        const int layout = (wide ? Wide : Normal) + (aboveWideRow ? 1 : 0);
        const Slot& s = m_slots[size_t(slot)][size_t(layout)];
        // Valid digits alone do not make a row that paints: 113 maps to slot 2, which the
        // constructor leaves empty.
        if (!s.present)
            return {};
        return DrawingRecipe(m_primitives.data() + s.start, s.count);
    }

    bool paints(qint32 vector) const
    {
        const int slot = slotOf(vector);
        // Layout 0 answers for all four, as the constructor fills them together.
        return slot >= 0 && m_slots[size_t(slot)][0].present;
    }

private:
    struct Slot
    {
        quint16 start = 0;
        quint8 count = 0;
        bool present = false;
    };
    std::vector<P> m_primitives;
    std::array<std::array<Slot, LayoutCount>, 64> m_slots{};
};

const PanelRowBackgroundTable& table()
{
    static const PanelRowBackgroundTable t;
    return t;
}

} // namespace

DrawingRecipe panelRowBackgroundRecipe(qint32 vector, int height, bool aboveWideRow)
{
    return table().recipe(vector, height, aboveWideRow);
}

bool panelRowVectorPaints(qint32 vector)
{
    return table().paints(vector);
}

// A dragged subtree of n tiers landing at tier p reaches down to tier p + n - 1, which may be at
// most 3; hence the test n + p < 5. For vector 321 and one dragged tier the arrow goes to x 30,
// the previous row's tier; for two tiers it goes to x 15, the row's own.
std::optional<QRect> panelRowDropArrowRect(qint32 vector, int height, int draggedTaskNumberOfTiers)
{
    if (height != PanelRowGeometry::kWideTaskRowHeight && height != PanelRowGeometry::kWideFooterHeight)
        return std::nullopt;
    const qint32 v = vector;
    const qint32 p = v / 100;
    const qint32 c = (v % 100) / 10;
    const qint32 n = draggedTaskNumberOfTiers;
    QPoint at;
    // Footers are tested before first rows, so 555 gets y 0 and not -3.
    if (v % 100 >= 50 && v % 100 <= 59)
        at = n + p < 5 ? QPoint(15 * (p - 1), 0) : QPoint(0, 0);
    else if (v >= 500 && v <= 599)
        at = QPoint(0, -3);
    else if (p > c && n + p < 5)
        at = QPoint(15 * (p - 1), -3);
    else
        at = QPoint(15 * (c - 1), -3);
    return QRect(at, QSize(30, 15));
}

std::optional<DrawingPrimitive> panelRowDropArrow(qint32 vector, int height, int draggedTaskNumberOfTiers)
{
    const std::optional<QRect> rect = panelRowDropArrowRect(vector, height, draggedTaskNumberOfTiers);
    if (!rect)
        return std::nullopt;
    return DrawingPrimitive::image(RecipeImage::DropAboveArrow,
                                   RecipeRect(QRectF(*rect)), 800);
}
