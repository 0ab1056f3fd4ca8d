// The task tree rows' background steps as data: one family per own tier and previous tier,
// each with four step tables (unselected or selected, normal or widened row), every step a
// primitive and the rule for when it is drawn; and the few vectors that draw their steps
// in another order. RowBackgroundEngine compiles them into one recipe per case at start.
//
// A step's rule looks at three codes: the previous code, the effective next code (the next
// code, or the own tier's unselected code when a normal row lies right above the drop gap)
// and the next code as stored in the vector.
//
// The structs here are the steps' plain data and stay with the functions that make them.
#pragma once

#include "controls/drawing/DrawingRecipe.h"
#include "mainwindow/tree/rowdrawing/RowStyleVector.h"

#include <initializer_list>
#include <span>

namespace RowBackgroundSteps {

// A set of codes among 1, 2, 3, 11, 12, 13 and 50.
struct CodeSet
{
    quint8 bits = 0x7f;

    static constexpr CodeSet all() { return CodeSet{0x7f}; }
    static constexpr CodeSet of(std::initializer_list<int> codes)
    {
        CodeSet set{0};
        for (int code : codes)
            set.bits |= quint8(1u << RowStyle::codeIndex(code));
        return set;
    }
    static constexpr CodeSet allBut(std::initializer_list<int> codes)
    {
        return CodeSet{quint8(0x7f & ~of(codes).bits)};
    }
    constexpr bool contains(int code) const
    {
        const int i = RowStyle::codeIndex(code);
        return i >= 0 && (bits & (1u << i)) != 0;
    }
};

struct StepCondition
{
    CodeSet previous = CodeSet::all();
    CodeSet next = CodeSet::all();        // the effective next code
    CodeSet storedNext = CodeSet::all();  // the next code as the vector holds it
    bool negated = false;                 // drawn when the sets above do NOT all match
    bool overrideOnly = false;            // drawn only where a vector's own order names it

    constexpr bool holds(int previousCode, int effectiveNext, int storedNextCode) const
    {
        if (overrideOnly)
            return false;
        const bool match = previous.contains(previousCode) && next.contains(effectiveNext)
                           && storedNext.contains(storedNextCode);
        return match != negated;
    }
};

struct Step
{
    const char* label;  // the step's name in its table ("A1", "D13")
    StepCondition when;
    DrawingPrimitive primitive;
};
using StepTable = std::span<const Step>;

// The rows of one own tier after rows of one previous tier.
struct Family
{
    int ownTier;
    CodeSet previousCodes;
    StepTable unselectedNormal;
    StepTable unselectedWidened;
    StepTable selectedNormal;
    StepTable selectedWidened;
};

enum class Layout : quint8 {
    Normal,             // any height but 38, aboveWideRow NO
    NormalAboveWideRow, // any height but 38, aboveWideRow YES
    Widened,            // height exactly 38
};

// One vector in one layout that draws exactly these steps of its table, in this order.
struct StepOrder
{
    qint32 vector;
    Layout layout;
    std::span<const char* const> labels;
};

std::span<const Family> families();
// The footer's steps: the shade a selected last task row casts, whatever the height.
StepTable footerSteps();
std::span<const StepOrder> stepOrders();

} // namespace RowBackgroundSteps
