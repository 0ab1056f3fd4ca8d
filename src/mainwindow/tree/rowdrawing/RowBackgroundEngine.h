// The task tree rows' backgrounds: for a display style vector (RowStyleVector.h), the row's
// height and whether it lies right above the drop gap of a drag, the primitives the row
// draws, in order, in its own coordinates (controls/drawing/DrawingRecipe.h). Widths stay symbolic
// (W − 16, W − 17): RecipeRenderer resolves them when it draws.
//
// Each case (216 vectors in three layouts) is compiled once, the first time a row asks for
// it: a window shows a few dozen, and compiling all 648 at the tree's first paint made some
// 500 KB of primitives, most never drawn, as fresh memory touched on the window's first
// frames. A look-up after that is a few integer operations and an atomic load, and hands
// out a view of the engine's own storage, valid for the engine's life (the program's, for
// shared()). Safe to use from any thread.
#pragma once

#include "controls/drawing/DrawingRecipe.h"

#include <QMutex>

#include <array>
#include <atomic>
#include <deque>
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

    RowBackgroundEngine(const RowBackgroundEngine&) = delete;
    RowBackgroundEngine& operator=(const RowBackgroundEngine&) = delete;

    // The cases compiled so far (each vector in each layout counts once).
    int casesCompiled() const;

private:
    static constexpr int LayoutCount = 3;
    static constexpr int SlotCount = 7 * 7 * 7;

    // A case's primitives, compiled at the first call for it and never changed after.
    const std::vector<DrawingPrimitive>& compiled(int slot, int layout) const;

    std::array<bool, SlotCount> m_present{};
    mutable std::array<std::array<std::atomic<const std::vector<DrawingPrimitive>*>, LayoutCount>, SlotCount>
        m_cases{};
    mutable QMutex m_compiling;
    mutable std::deque<std::vector<DrawingPrimitive>> m_storage; // under m_compiling
    int m_caseCount = 0;
};

// RowBackgroundEngine::shared().recipe(...).
std::optional<DrawingRecipe> rowBackgroundRecipe(qint32 vector, int height, bool aboveWideRow);
