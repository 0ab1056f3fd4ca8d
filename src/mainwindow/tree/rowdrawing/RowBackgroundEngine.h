// The task tree rows' backgrounds: for a display style vector (RowStyleVector.h), the row's
// height and whether it lies right above the drop gap of a drag, the primitives the row
// draws, in order, in its own coordinates (controls/drawing/DrawingRecipe.h). Widths stay symbolic
// (W − 16, W − 17): RecipeRenderer resolves them when it draws.
//
// Every case is compiled once, when the engine is made (shared() makes it on first use;
// the main window makes it at start): 216 vectors in three layouts. A look-up after that is
// a few integer operations and hands out a view of the engine's own storage, valid for the
// program's life. Safe to use from any thread once made.
#pragma once

#include "controls/drawing/DrawingRecipe.h"

#include <array>
#include <optional>
#include <vector>

class RowBackgroundEngine
{
public:
    RowBackgroundEngine();

    static const RowBackgroundEngine& shared();

    // No value for a vector outside the 216 (0 before a row's vector is set, a code that
    // does not exist, a tier-3 row after a tier-1 row, ...): such a row draws no background.
    // An empty recipe for a case that draws nothing (an unselected last row's footer).
    //
    // Only a height of exactly 38 draws the widened row (the drop gap in its top 12 points);
    // any other height draws the geometry of a 26-high row. `aboveWideRow` matters only for
    // a task row of normal height: it then draws as if the row below were an unselected row
    // of its own tier.
    std::optional<DrawingRecipe> recipe(qint32 vector, int height, bool aboveWideRow) const;

    // The number of vectors that have a case (216).
    int caseCount() const { return m_caseCount; }

private:
    struct Slot
    {
        quint16 start = 0;
        quint8 count = 0;
        bool present = false;
    };
    static constexpr int LayoutCount = 3;
    static constexpr int SlotCount = 7 * 7 * 7;

    std::vector<DrawingPrimitive> m_primitives;
    std::array<std::array<Slot, LayoutCount>, SlotCount> m_slots{};
    int m_caseCount = 0;
};

// RowBackgroundEngine::shared().recipe(...).
std::optional<DrawingRecipe> rowBackgroundRecipe(qint32 vector, int height, bool aboveWideRow);
