/*
 * Turns a style vector, a height and a flag into a list of primitives, compiled on first use and
 * kept. recipe() splits the vector into three codes, turns them into a slot and a layout, and asks
 * compiled() for the list. On a miss, compileCase picks a step table by tier, selection and
 * layout, then takes its steps by condition or in an order listed for that vector.
 */
#include "mainwindow/tree/rowdrawing/RowBackgroundEngine.h"

#include "mainwindow/tree/rowdrawing/RowBackgroundSteps.h"
#include "mainwindow/tree/rowdrawing/RowStyleVector.h"

#include <cstring>

using namespace RowBackgroundSteps;
using namespace RowStyle;

namespace {

// The three code indices are the digits of a number in base CodeCount: with seven codes, indices
// 1, 2, 3 give (1 * 7 + 2) * 7 + 3 = 66. compiled() takes the slot apart again with the same
// arithmetic.
int slotOf(int previous, int own, int next)
{
    return (codeIndex(previous) * CodeCount + codeIndex(own)) * CodeCount + codeIndex(next);
}

const Family* familyOf(const Codes& codes)
{
    for (const Family& family : families())
        if (family.ownTier == tierOf(codes.own) && family.previousCodes.contains(codes.previous))
            return &family;
    return nullptr;
}

const StepOrder* ownOrder(qint32 vector, Layout layout)
{
    for (const StepOrder& order : stepOrders())
        if (order.vector == vector && order.layout == layout)
            return &order;
    return nullptr;
}

// Returns the first match, so labels must be unique within one table; different tables may reuse
// them.
const Step* stepNamed(StepTable table, const char* label)
{
    for (const Step& step : table)
        if (std::strcmp(step.label, label) == 0)
            return &step;
    return nullptr;
}

// The steps one case draws, in order.
void compileCase(const Codes& codes, Layout layout, std::vector<DrawingPrimitive>& out)
{
    // The footer ignores the layout and has no family, so it must be handled before familyOf.
    if (codes.own == NoRow) {
        for (const Step& step : footerSteps())
            if (step.when.holds(codes.previous, codes.next, codes.next))
                out.push_back(step.primitive);
        return;
    }
    // A lone task row is never widened: it draws its normal pieces at every height.
    if (layout == Layout::Widened && codes.previous == NoRow && codes.next == NoRow)
        layout = Layout::Normal;
    const bool widened = layout == Layout::Widened;
    // Right above the gap the row below lies beyond it: draw as above an unselected row of
    // the own tier.
    const int effectiveNext = layout == Layout::NormalAboveWideRow ? tierOf(codes.own) : codes.next;

    const Family* family = familyOf(codes);
    Q_ASSERT(family);
    if (!family)
        return;
    const StepTable table = isSelected(codes.own) ? (widened ? family->selectedWidened : family->selectedNormal)
                                                  : (widened ? family->unselectedWidened : family->unselectedNormal);

    // Looked up with the real next code, and after the lone-row change of layout. A listed order
    // replaces the conditions: its labels are drawn as they stand, without testing `when`.
    if (const StepOrder* order = ownOrder(vectorOf(codes.previous, codes.own, codes.next), layout)) {
        for (const char* label : order->labels) {
            const Step* step = stepNamed(table, label);
            Q_ASSERT_X(step, "RowBackgroundEngine", label);
            if (step)
                out.push_back(step->primitive);
        }
        return;
    }
    // The real next code goes along as a third argument, for the steps that must not see the
    // replacement used above the gap.
    for (const Step& step : table)
        if (step.when.holds(codes.previous, effectiveNext, codes.next))
            out.push_back(step.primitive);
}

} // namespace

RowBackgroundEngine::RowBackgroundEngine()
{
    // Tries every combination of codes once. m_present does not change after this, so recipe()
    // reads it without a lock.
    for (int previous : AllCodes) {
        for (int own : AllCodes) {
            for (int next : AllCodes) {
                if (!decodeCaseVector(vectorOf(previous, own, next)))
                    continue;
                ++m_caseCount;
                m_present[size_t(slotOf(previous, own, next))] = true;
            }
        }
    }
}

const std::vector<DrawingPrimitive>& RowBackgroundEngine::compiled(int slot, int layout) const
{
    std::atomic<const std::vector<DrawingPrimitive>*>& kept = m_cases[size_t(slot)][size_t(layout)];
    // The acquire pairs with the release store below: a thread that sees the pointer also sees the
    // finished list.
    if (const std::vector<DrawingPrimitive>* primitives = kept.load(std::memory_order_acquire))
        return *primitives;
    QMutexLocker lock(&m_compiling);
    if (const std::vector<DrawingPrimitive>* primitives = kept.load(std::memory_order_relaxed))
        return *primitives; // compiled by another thread meanwhile
    constexpr Layout layouts[LayoutCount] = {Layout::Normal, Layout::NormalAboveWideRow, Layout::Widened};
    const int previous = AllCodes[slot / (CodeCount * CodeCount)];
    const int own = AllCodes[slot / CodeCount % CodeCount];
    const int next = AllCodes[slot % CodeCount];
    // A deque keeps its elements in place when it grows at the end, so pointers and views handed
    // out earlier stay valid.
    std::vector<DrawingPrimitive>& primitives = m_storage.emplace_back();
    if (const std::optional<Codes> codes = decodeCaseVector(vectorOf(previous, own, next)))
        compileCase(*codes, layouts[layout], primitives);
    primitives.shrink_to_fit();
    // Published only once the list is complete, since readers on the fast path take no lock.
    kept.store(&primitives, std::memory_order_release);
    return primitives;
}

int RowBackgroundEngine::casesCompiled() const
{
    QMutexLocker lock(&m_compiling);
    return int(m_storage.size());
}

const RowBackgroundEngine& RowBackgroundEngine::shared()
{
    static const RowBackgroundEngine engine;
    return engine;
}

std::optional<DrawingRecipe> RowBackgroundEngine::recipe(qint32 vector, int height, bool aboveWideRow) const
{
    if (vector <= 0)
        return std::nullopt;
    // The codes are pairs of decimal digits: 131211 splits into 13, 12 and 11, and 11212 into 1,
    // 12 and 12.
    const int previous = codeIndex(int(vector / 10000));
    const int own = codeIndex(int(vector / 100 % 100));
    const int next = codeIndex(int(vector % 100));
    if (previous < 0 || own < 0 || next < 0)
        return std::nullopt;
    // These numbers index the `layouts` array in compiled(), so both must keep the same order. The
    // widened height wins over aboveWideRow.
    const int layout = height == WidenedRowHeight ? 2 : (aboveWideRow ? 1 : 0);
    const int slot = (previous * CodeCount + own) * CodeCount + next;
    if (!m_present[size_t(slot)])
        return std::nullopt;
    const std::vector<DrawingPrimitive>& primitives = compiled(slot, layout);
    return DrawingRecipe(primitives.data(), primitives.size());
}

std::optional<DrawingRecipe> rowBackgroundRecipe(qint32 vector, int height, bool aboveWideRow)
{
    return RowBackgroundEngine::shared().recipe(vector, height, aboveWideRow);
}
