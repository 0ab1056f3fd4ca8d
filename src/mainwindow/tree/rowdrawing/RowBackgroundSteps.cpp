/*
 * Holds the drawing steps of the row backgrounds as constant tables, with small helpers that make
 * the entries short. A family ties an own tier and a set of previous codes to four tables:
 * unselected and selected, each normal and widened. RowBackgroundEngine picks one table and walks
 * it from top to bottom, keeping the steps whose condition holds; for the vectors in allStepOrders
 * it takes the steps by label instead. Later steps paint over earlier ones, so the order of the
 * entries is part of the picture.
 */
#include "mainwindow/tree/rowdrawing/RowBackgroundSteps.h"

// The tables read like this: a step's name, when it is drawn, then the primitive: fill or
// gradient, paint, x, y, width, height and, for a gradient, the angle. W(k) is the row's
// width less k. Widths that look alike differ on purpose (a line from x 15 is W − 16 wide in
// a normal row and W − 17 in a widened one; the strips that shade it stay W − 16).

namespace RowBackgroundSteps {
namespace {

// Light and Dark draw the lines and Tier1 to Tier3 the blocks, as plain fills; Bevel and Shadow
// appear only in gradients. Dark lines border a selected block, either this row's or the next
// one's.
constexpr RecipePaint Light = RecipePaint::SeparatorLight;
constexpr RecipePaint Dark = RecipePaint::SeparatorDark;
constexpr RecipePaint Tier1 = RecipePaint::Tier1Block;
constexpr RecipePaint Tier2 = RecipePaint::Tier2Block;
constexpr RecipePaint Tier3 = RecipePaint::Tier3Block;
constexpr RecipePaint Bevel = RecipePaint::Bevel;
constexpr RecipePaint Shadow = RecipePaint::Shadow;

// The right end of a piece follows from its x and k together: from x 15, W(16) ends one point
// short of the row's width, and from x 30, W(32) ends two points short.
constexpr RecipeLength W(int k) { return widthLess(k); }

// Plain numbers and W(k) mix freely in the arguments because both end up as RecipeLength.
constexpr DrawingPrimitive fill(RecipePaint paint, RecipeLength x, RecipeLength y, RecipeLength w, RecipeLength h)
{
    return DrawingPrimitive::fill(paint, RecipeRect{x, y, w, h});
}
// In these tables 90 is used for strips along the top, -90 for strips above a line, 180 for
// upright strips at a block's sides, and 135 and -135 for the small corner pieces at the top and
// bottom.
constexpr DrawingPrimitive grad(RecipePaint paint, RecipeLength x, RecipeLength y, RecipeLength w, RecipeLength h,
                                int angle)
{
    return DrawingPrimitive::gradient(paint, RecipeRect{x, y, w, h}, angle);
}

// Leaves all three code sets at their defaults. The helpers below start from the same state and
// narrow one set each.
constexpr StepCondition always{};
// Restricts only the code of the row above.
constexpr StepCondition prev(std::initializer_list<int> codes)
{
    StepCondition c;
    c.previous = CodeSet::of(codes);
    return c;
}
// Tests the next code the engine passes for drawing. Right above the gap that is the own tier, not
// the real code: a row of code 12 there is tested as if 2 followed.
constexpr StepCondition next(std::initializer_list<int> codes)
{
    StepCondition c;
    c.next = CodeSet::of(codes);
    return c;
}
// The complement of next() for the same codes. Used as a pair, next({11}) and nextOtherThan({11})
// give exactly one of two pieces for every next code.
constexpr StepCondition nextOtherThan(std::initializer_list<int> codes)
{
    StepCondition c;
    c.next = CodeSet::allBut(codes);
    return c;
}
// Tests the vector's real next code, which stays the same when the row lies right above the gap.
constexpr StepCondition storedNext(std::initializer_list<int> codes)
{
    StepCondition c;
    c.storedNext = CodeSet::of(codes);
    return c;
}
// Intersects the code sets one by one, so a side that leaves a set alone does not narrow it. The
// flags `negated` and `overrideOnly` are taken from the left side only; combine plain conditions
// first and apply unless() to the result.
constexpr StepCondition operator&&(StepCondition a, StepCondition b)
{
    a.previous.bits &= b.previous.bits;
    a.next.bits &= b.next.bits;
    a.storedNext.bits &= b.storedNext.bits;
    return a;
}
// Turns round the condition as a whole, not each set, and applying it twice gives back the
// original.
constexpr StepCondition unless(StepCondition c)
{
    c.negated = !c.negated;
    return c;
}
// For steps that belong to a table only so that a step order can name them. The engine finds those
// by label and does not look at their condition.
constexpr StepCondition byOwnOrderOnly()
{
    StepCondition c;
    c.overrideOnly = true;
    return c;
}

// ---------------------------------------------------------------------------------------
// Tier-1 rows, after any code (50 for the first row draws as after an unselected tier-1
// row: no top shade). Next codes 1, 2, 11, 12, 50.

constexpr Step tier1UnselectedNormal[] = {
    {"top11", prev({11}), grad(Bevel, 0, 0, W(1), 5, 90)},
    {"top12", prev({12}), grad(Bevel, 15, 0, W(16), 3, 90)},
    {"top12c", prev({12}), grad(Bevel, 13, 0, 2, 2, 135)},
    {"top13", prev({13}), grad(Shadow, 30, 0, W(31), 3, 90)},
    {"top13c", prev({13}), grad(Shadow, 28, 0, 2, 2, 135)},
    {"line", next({1, 2, 50}), fill(Light, 0, 25, W(1), 1)},
    {"dark11", next({11}), fill(Dark, 0, 25, W(1), 1)},
    {"bevel11", next({11}), grad(Bevel, 0, 20, W(1), 5, -90)},
    {"light12", next({12}), fill(Light, 0, 25, 15, 1)},
    {"dark12", next({12}), fill(Dark, 15, 25, W(16), 1)},
    {"bevel12", next({12}), grad(Bevel, 15, 22, W(16), 3, -90)},
    {"bevel12c", next({12}), grad(Bevel, 13, 23, 2, 3, -135)},
};

// The normal row's bottom pieces lie 12 points lower here: the line moves from y 25 to 37, the
// bevels from 20 to 32 and from 22 to 34. The shades of the row above stay at y 0, at the top of
// the gap, and topLine at y 11 closes the gap.
constexpr Step tier1UnselectedWidened[] = {
    {"top11", prev({11}), grad(Bevel, 0, 0, W(1), 5, 90)},
    {"top12", prev({12}), grad(Bevel, 15, 0, W(16), 3, 90)},
    {"top12c", prev({12}), grad(Bevel, 13, 0, 2, 2, 135)},
    {"top13", prev({13}), grad(Shadow, 30, 0, W(31), 3, 90)},
    {"top13c", prev({13}), grad(Shadow, 28, 0, 2, 2, 135)},
    {"topLine", always, fill(Light, 0, 11, W(1), 1)},
    {"line", next({1, 2, 50}), fill(Light, 0, 37, W(1), 1)},
    {"dark11", next({11}), fill(Dark, 0, 37, W(1), 1)},
    {"bevel11", next({11}), grad(Bevel, 0, 32, W(1), 5, -90)},
    {"light12", next({12}), fill(Light, 0, 37, 15, 1)},
    {"dark12", next({12}), fill(Dark, 15, 37, W(17), 1)},
    {"bevel12", next({12}), grad(Bevel, 15, 34, W(16), 3, -90)},
    {"bevel12c", next({12}), grad(Bevel, 13, 35, 2, 3, -135)},
};

// Depends on neither neighbour. The block covers y 0 to 24 and the line y 25; the shades beside it
// are drawn by the unselected rows above and below, in steps such as bevel11 and top11.
constexpr Step tier1SelectedNormal[] = {
    {"block", always, fill(Tier1, 0, 0, W(1), 25)},
    {"line", always, fill(Dark, 0, 25, W(1), 1)},
};

// The block starts below the gap, so the row above can cast its shade again at y 0. gapShade
// covers y 6 to 10, right above topLine, and does not meet top11, which ends at y 4.
constexpr Step tier1SelectedWidened[] = {
    {"block", always, fill(Tier1, 0, 12, W(1), 25)},
    {"line", always, fill(Dark, 0, 37, W(1), 1)},
    {"topLine", always, fill(Dark, 0, 11, W(1), 1)},
    {"gapShade", always, grad(Bevel, 0, 6, W(1), 5, -90)},
    {"top11", prev({11}), grad(Bevel, 0, 0, W(1), 5, 90)},
    {"top12", prev({12}), grad(Bevel, 15, 0, W(16), 3, 90)},
    {"top12c", prev({12}), grad(Bevel, 13, 0, 2, 2, 135)},
    {"top13", prev({13}), grad(Shadow, 30, 0, W(31), 3, 90)},
    {"top13c", prev({13}), grad(Shadow, 28, 0, 2, 2, 135)},
};

// ---------------------------------------------------------------------------------------
// Tier-2 rows after a tier-1 row (previous 1 or 11).

constexpr Step tier2After1A[] = {
    {"A1", next({13}), grad(Shadow, 30, 22, W(31), 3, -90)},
    {"A2", next({13}) && prev({1}), grad(Shadow, 28, 23, 2, 2, -135)},
    {"A2 (3 high)", next({13}) && prev({11}), grad(Shadow, 28, 23, 2, 3, -135)},
    {"A3", always, fill(Light, 15, 0, 1, 26)},
    {"A4", next({1}), fill(Light, 0, 25, W(1), 1)},
    {"A5", next({2, 3, 50}), fill(Light, 15, 25, W(16), 1)},
    {"A6", next({11}), fill(Dark, 0, 25, W(1), 1)},
    {"A7", next({12}), fill(Dark, 15, 25, W(16), 1)},
    {"A8", next({13}), fill(Light, 15, 25, 15, 1)},
    {"A9", next({13}), fill(Dark, 30, 25, W(32), 1)},
    {"A10", prev({11}), grad(Bevel, 0, 0, W(1), 5, 90)},
    {"A11", next({11}), grad(Bevel, 0, 20, W(1), 5, -90)},
    {"A12", next({12}), grad(Bevel, 15, 22, W(16), 3, -90)},
    {"A13", next({12}), grad(Bevel, 13, 23, 2, 3, -135)},
};

// The guide line starts at y 12, so the gap holds only the shade of a selected row above. For next
// code 13 the bottom line has two parts: in a row 200 wide, light from x 15 to 29, then dark from
// x 30 to 197.
constexpr Step tier2After1B[] = {
    {"B1", always, fill(Light, 15, 12, 1, 26)},
    {"B2", always, fill(Light, 15, 11, W(17), 1)},
    {"B3", next({1}), fill(Light, 0, 37, W(1), 1)},
    {"B4", next({2, 3, 50}), fill(Light, 15, 37, W(17), 1)},
    {"B5", next({11}), fill(Dark, 0, 37, W(1), 1)},
    {"B6", next({12}), fill(Dark, 15, 37, W(17), 1)},
    {"B7", next({13}), fill(Light, 15, 37, 15, 1)},
    {"B8", next({13}), fill(Dark, 30, 37, W(32), 1)},
    {"B9", prev({11}), grad(Bevel, 0, 0, W(1), 5, 90)},
    {"B10", next({11}), grad(Bevel, 0, 32, W(1), 5, -90)},
    {"B11", next({12}), grad(Bevel, 15, 34, W(16), 3, -90)},
    {"B12", next({12}), grad(Bevel, 13, 35, 2, 3, -135)},
    {"B13", next({13}), grad(Shadow, 30, 34, W(31), 3, -90)},
    {"B14", next({13}), grad(Shadow, 28, 35, 2, 2, -135)},
};

// The block starts at x 16 because x 15 is the dark guide line; in a row 200 wide it covers x 16
// to 198. A selected row above or below shades it in two parts, a bevel left of x 15 and a shadow
// over the block. The shadow steps must come after C1, or the fill would hide them.
constexpr Step tier2After1C[] = {
    {"C1", always, fill(Tier2, 16, 0, W(17), 25)},
    {"C2", next({1}), fill(Light, 0, 25, 15, 1)},
    {"C3", always, grad(Bevel, 12, 0, 3, 26, 180)},
    {"C4", always, fill(Dark, 15, 0, 1, 26)},
    {"C5", next({11}), fill(Dark, 0, 25, W(1), 1)},
    {"C6", nextOtherThan({11}), fill(Dark, 15, 25, W(16), 1)},
    {"C7", always, grad(Shadow, W(4), 0, 3, 25, 180)},
    {"C8", prev({11}), grad(Bevel, 0, 0, 15, 5, 90)},
    {"C9", prev({11}), grad(Shadow, 15, 0, W(16), 3, 90)},
    {"C10", next({11}), grad(Bevel, 0, 20, 15, 5, -90)},
    {"C11", next({11}), grad(Shadow, 15, 22, W(16), 3, -90)},
};

// The block no longer touches the row above, so that row's shade (D13) is one bevel over the full
// width, where the normal table splits it into C8 and C9. gapGuide covers y 0 to 10 and so meets
// the line D5 at y 11.
constexpr Step tier2After1D[] = {
    {"D1", always, fill(Tier2, 16, 12, W(17), 25)},
    {"D2", next({1}), fill(Light, 0, 37, 15, 1)},
    {"D3", always, grad(Bevel, 12, 12, 3, 26, 180)},
    {"D4", always, fill(Dark, 15, 12, 1, 26)},
    {"D5", always, fill(Dark, 15, 11, W(17), 1)},
    {"D6", next({11}), fill(Dark, 0, 37, W(1), 1)},
    {"D7", nextOtherThan({11}), fill(Dark, 15, 37, W(17), 1)},
    // The guide line carried through the gap (one vector draws it: see the step orders).
    {"gapGuide", byOwnOrderOnly(), fill(Light, 15, 0, 1, 11)},
    {"D8", always, grad(Shadow, W(4), 12, 3, 26, 180)},
    {"D9", always, grad(Bevel, 15, 8, W(16), 3, -90)},
    {"D10", always, grad(Bevel, 13, 9, 2, 3, -135)},
    {"D11", next({11}), grad(Bevel, 0, 32, 15, 5, -90)},
    {"D12", next({11}), grad(Shadow, 15, 34, W(16), 3, -90)},
    {"D13", prev({11}), grad(Bevel, 0, 0, W(1), 5, 90)},
};

// ---------------------------------------------------------------------------------------
// Tier-2 rows after a tier-2 row (previous 2 or 12).

constexpr Step tier2After2A[] = {
    {"A1", next({13}), grad(Shadow, 30, 22, W(31), 3, -90)},
    {"A2", next({13}) && prev({2}), grad(Shadow, 28, 23, 2, 2, -135)},
    {"A2 (3 high)", next({13}) && prev({12}), grad(Shadow, 28, 23, 2, 3, -135)},
    {"A3", always, fill(Light, 15, 0, 1, 26)},
    {"A4", next({1}), fill(Light, 0, 25, W(1), 1)},
    {"A5", next({2, 3, 50}), fill(Light, 15, 25, W(16), 1)},
    {"A6", next({11}), fill(Dark, 0, 25, W(1), 1)},
    {"A7", next({12}), fill(Dark, 15, 25, W(16), 1)},
    {"A8", next({13}), fill(Light, 15, 25, 15, 1)},
    {"A9", next({13}), fill(Dark, 30, 25, W(32), 1)},
    {"A10", prev({12}), grad(Bevel, 15, 0, W(16), 3, 90)},
    {"A11", prev({12}), grad(Bevel, 13, 0, 2, 2, 135)},
    {"A12", next({11}), grad(Bevel, 0, 20, W(1), 5, -90)},
    {"A13", next({12}), grad(Bevel, 15, 22, W(16), 3, -90)},
    {"A14", next({12}), grad(Bevel, 13, 23, 2, 3, -135)},
};

// Labels count only within their own table: B1 is the line at y 11 here, but the upright guide
// line in tier2After1B. A selected row above casts a shade 3 high from x 15 with a corner at x 13,
// not one 5 high from x 0.
constexpr Step tier2After2B[] = {
    {"B1", always, fill(Light, 15, 11, W(17), 1)},
    {"B2", always, fill(Light, 15, 12, 1, 26)},
    {"B3", next({1}), fill(Light, 0, 37, W(1), 1)},
    {"B4", next({2, 3, 50}), fill(Light, 15, 37, W(17), 1)},
    {"B5", next({11}), fill(Dark, 0, 37, W(1), 1)},
    {"B6", next({12}), fill(Dark, 15, 37, W(17), 1)},
    {"B7", next({13}), fill(Light, 15, 37, 15, 1)},
    {"B8", next({13}), fill(Dark, 30, 37, W(32), 1)},
    {"B9", prev({12}), grad(Bevel, 15, 0, W(16), 3, 90)},
    {"B10", prev({12}), grad(Bevel, 13, 0, 2, 2, 135)},
    {"B11", next({11}), grad(Bevel, 0, 32, W(1), 5, -90)},
    {"B12", next({12}), grad(Bevel, 15, 34, W(16), 3, -90)},
    {"B13", next({12}), grad(Bevel, 13, 35, 2, 3, -135)},
    {"B14", next({13}), grad(Shadow, 30, 34, W(31), 3, -90)},
    {"B15", next({13}), grad(Shadow, 28, 35, 2, 2, -135)},
};

// C1 and C7 are the same strip with opposite conditions, so it is drawn once. Before a selected
// tier-1 row it comes first and the full-width line C4 covers its last row, y 25; otherwise it
// comes after C6 and lies over that light line. No step here depends on the previous code.
constexpr Step tier2After2C[] = {
    {"C1", next({11}), grad(Bevel, 12, 0, 3, 26, 180)},
    {"C2", always, fill(Tier2, 16, 0, W(17), 25)},
    {"C3", always, fill(Dark, 15, 0, 1, 26)},
    {"C4", next({11}), fill(Dark, 0, 25, W(1), 1)},
    {"C5", nextOtherThan({11}), fill(Dark, 15, 25, W(16), 1)},
    {"C6", next({1}), fill(Light, 0, 25, 15, 1)},
    {"C7", nextOtherThan({11}), grad(Bevel, 12, 0, 3, 26, 180)},
    {"C8", always, grad(Shadow, W(4), 0, 3, 25, 180)},
    {"C9", next({11}), grad(Bevel, 0, 20, 15, 5, -90)},
    {"C10", next({11}), grad(Shadow, 15, 22, W(16), 3, -90)},
};

// D1 and D10 split the left bevel as C1 and C7 do in the normal table. Above the block, the shade
// of the previous row takes y 0 to 2 and the block's own upper shade y 8 to 10.
constexpr Step tier2After2D[] = {
    {"D1", next({11}), grad(Bevel, 12, 12, 3, 26, 180)},
    {"D2", always, fill(Tier2, 16, 12, W(17), 25)},
    {"D3", always, fill(Dark, 15, 12, 1, 26)},
    {"D4", always, fill(Dark, 15, 11, W(17), 1)},
    {"D5", next({11}), fill(Dark, 0, 37, W(1), 1)},
    {"D6", nextOtherThan({11}), fill(Dark, 15, 37, W(17), 1)},
    // The guide line of the row above carried through the gap (one vector draws it).
    {"gapGuide", byOwnOrderOnly(), fill(Light, 15, 0, 1, 11)},
    {"D7", next({1}), fill(Light, 0, 37, 15, 1)},
    {"D8", prev({12}), grad(Bevel, 15, 0, W(16), 3, 90)},
    {"D9", prev({12}), grad(Bevel, 13, 0, 2, 2, 135)},
    {"D10", nextOtherThan({11}), grad(Bevel, 12, 12, 3, 26, 180)},
    {"D11", always, grad(Shadow, W(4), 12, 3, 26, 180)},
    {"D12", always, grad(Bevel, 15, 8, W(16), 3, -90)},
    {"D13", always, grad(Bevel, 13, 9, 2, 3, -135)},
    {"D14", next({11}), grad(Bevel, 0, 32, 15, 5, -90)},
    {"D15", next({11}), grad(Shadow, 15, 34, W(16), 3, -90)},
};

// ---------------------------------------------------------------------------------------
// Tier-2 rows after a tier-3 row (previous 3 or 13).

constexpr Step tier2After3A[] = {
    {"A1", next({13}), grad(Shadow, 30, 22, W(31), 3, -90)},
    {"A2", next({13}), grad(Shadow, 28, 23, 2, 3, -135)},
    {"A3", prev({13}), grad(Shadow, 30, 0, W(31), 3, 90)},
    {"A4", prev({13}), grad(Shadow, 28, 0, 2, 2, 135)},
    {"A5", always, fill(Light, 15, 0, 1, 26)},
    {"A6", next({1}), fill(Light, 0, 25, W(1), 1)},
    {"A7", next({2, 3, 50}), fill(Light, 15, 25, W(16), 1)},
    {"A8", next({11}), fill(Dark, 0, 25, W(1), 1)},
    {"A9", next({11}), grad(Bevel, 0, 20, W(1), 5, -90)},
    {"A10", next({12}), fill(Dark, 15, 25, W(16), 1)},
    {"A11", next({12}), grad(Bevel, 15, 22, W(16), 3, -90)},
    {"A12", next({12}), grad(Bevel, 13, 23, 2, 3, -135)},
    {"A13", next({13}), fill(Light, 15, 25, 15, 1)},
    {"A14", next({13}), fill(Dark, 30, 25, W(32), 1)},
};

// A selected tier-3 row above casts a Shadow from x 30, where its block begins, with a corner at x
// 28. Previous code 13 and next code 50, for example, draw B1, B2, B4, B9 and B10.
constexpr Step tier2After3B[] = {
    {"B1", always, fill(Light, 15, 12, 1, 26)},
    {"B2", always, fill(Light, 15, 11, W(17), 1)},
    {"B3", next({1}), fill(Light, 0, 37, W(1), 1)},
    {"B4", next({2, 3, 50}), fill(Light, 15, 37, W(17), 1)},
    {"B5", next({11}), fill(Dark, 0, 37, W(1), 1)},
    {"B6", next({12}), fill(Dark, 15, 37, W(17), 1)},
    {"B7", next({13}), fill(Light, 15, 37, 15, 1)},
    {"B8", next({13}), fill(Dark, 30, 37, W(32), 1)},
    {"B9", prev({13}), grad(Shadow, 30, 0, W(31), 3, 90)},
    {"B10", prev({13}), grad(Shadow, 28, 0, 2, 2, 135)},
    {"B11", next({11}), grad(Bevel, 0, 32, W(1), 5, -90)},
    {"B12", next({12}), grad(Bevel, 15, 34, W(16), 3, -90)},
    {"B13", next({12}), grad(Bevel, 13, 35, 2, 3, -135)},
    {"B14", next({13}), grad(Shadow, 30, 34, W(31), 3, -90)},
    {"B15", next({13}), grad(Shadow, 28, 35, 2, 2, -135)},
};

// Has no step for the previous code, so rows after 3 and 13 look alike. Next code 1 draws C1, C2,
// C3, C4, C6 and C7; C3 follows C2, so the bevel lies over the light line at x 12 to 14.
constexpr Step tier2After3C[] = {
    {"C1", always, fill(Tier2, 16, 0, W(17), 25)},
    {"C2", next({1}), fill(Light, 0, 25, 15, 1)},
    {"C3", always, grad(Bevel, 12, 0, 3, 26, 180)},
    {"C4", always, fill(Dark, 15, 0, 1, 26)},
    {"C5", next({11}), fill(Dark, 0, 25, W(1), 1)},
    {"C6", nextOtherThan({11}), fill(Dark, 15, 25, W(16), 1)},
    {"C7", always, grad(Shadow, W(4), 0, 3, 25, 180)},
    {"C8", next({11}), grad(Bevel, 0, 20, 15, 5, -90)},
    {"C9", next({11}), grad(Shadow, 15, 22, W(16), 3, -90)},
};

// With next code 11, D12 is drawn after D8 and lies over it where the two cross, at y 34 to 36
// near the right edge. That holds after code 3; after code 13 the vector 131211 has its own order,
// which reverses the two.
constexpr Step tier2After3D[] = {
    {"D1", always, fill(Tier2, 16, 12, W(17), 25)},
    {"D2", next({1}), fill(Light, 0, 37, 15, 1)},
    {"D3", always, grad(Bevel, 12, 12, 3, 26, 180)},
    {"D4", always, fill(Dark, 15, 12, 1, 26)},
    {"D5", always, fill(Dark, 15, 11, W(17), 1)},
    {"D6", next({11}), fill(Dark, 0, 37, W(1), 1)},
    {"D7", nextOtherThan({11}), fill(Dark, 15, 37, W(17), 1)},
    {"D8", always, grad(Shadow, W(4), 12, 3, 26, 180)},
    {"D9", always, grad(Bevel, 15, 8, W(16), 3, -90)},
    {"D10", always, grad(Bevel, 13, 9, 2, 3, -135)},
    {"D11", next({11}), grad(Bevel, 0, 32, 15, 5, -90)},
    {"D12", next({11}), grad(Shadow, 15, 34, W(16), 3, -90)},
    {"D13", prev({13}), grad(Shadow, 30, 0, W(31), 3, 90)},
    {"D14", prev({13}), grad(Shadow, 28, 0, 2, 2, 135)},
};

// ---------------------------------------------------------------------------------------
// Tier-3 rows after a tier-2 row (previous 2 or 12). The shadow left of a selected block
// comes first (C1) or last (C16) by the previous code and the next code as stored.

constexpr Step tier3After2A[] = {
    {"A1", next({13}), grad(Shadow, 30, 22, W(31), 3, -90)},
    {"A2", next({13}), grad(Shadow, 28, 23, 2, 3, -135)},
    {"A3", always, fill(Light, 30, 0, 1, 26)},
    {"A4", next({1}), fill(Light, 0, 25, W(1), 1)},
    {"A5", next({2}), fill(Light, 15, 25, W(16), 1)},
    {"A6", next({3, 50}), fill(Light, 30, 25, W(32), 1)},
    {"A7", next({11}), fill(Dark, 0, 25, W(1), 1)},
    {"A8", next({11}), grad(Bevel, 0, 20, W(1), 5, -90)},
    {"A9", next({12}), fill(Dark, 15, 25, W(16), 1)},
    {"A10", next({12}), grad(Bevel, 15, 22, W(16), 3, -90)},
    {"A11", next({12}), grad(Bevel, 13, 23, 2, 3, -135)},
    {"A12", next({13}), fill(Dark, 30, 25, W(32), 1)},
    {"A13", prev({12}), grad(Bevel, 15, 0, W(16), 3, 90)},
    {"A14", prev({12}), grad(Bevel, 13, 0, 2, 2, 135)},
};

// The start of the bottom line follows the next code: x 0 for tier 1, x 15 for tier 2, and x 30
// for tier 3 or no row. Next code 13 needs no light part before its dark line, since both tiers'
// lines start at x 30.
constexpr Step tier3After2B[] = {
    {"B1", always, fill(Light, 30, 12, 1, 26)},
    {"B2", always, fill(Light, 30, 11, W(32), 1)},
    {"B3", next({1}), fill(Light, 0, 37, W(1), 1)},
    {"B4", next({2}), fill(Light, 15, 37, W(17), 1)},
    {"B5", next({3, 50}), fill(Light, 30, 37, W(32), 1)},
    {"B6", next({11}), fill(Dark, 0, 37, W(1), 1)},
    {"B7", next({11}), grad(Bevel, 0, 32, W(1), 5, -90)},
    {"B8", next({12}), fill(Dark, 15, 37, W(17), 1)},
    {"B9", next({12}), grad(Bevel, 15, 34, W(16), 3, -90)},
    {"B10", next({12}), grad(Bevel, 13, 35, 2, 3, -135)},
    {"B11", next({13}), fill(Dark, 30, 37, W(32), 1)},
    {"B12", next({13}), grad(Shadow, 30, 34, W(31), 3, -90)},
    {"B13", next({13}), grad(Shadow, 28, 35, 2, 2, -135)},
    {"B14", prev({12}), grad(Bevel, 15, 0, W(16), 3, 90)},
    {"B15", prev({12}), grad(Bevel, 13, 0, 2, 2, 135)},
};

// Uses the stored next code so that a row right above the gap keeps the same shadow order: with
// next code 1 the other steps are tested against 3, but this condition still sees 1.
constexpr StepCondition leftShadowLast = prev({2}) && storedNext({1, 2, 11});

// C1 and C16 are one strip under opposite conditions, so exactly one is drawn. After code 2 and
// above 1, C16 comes last and shades the light line C6 at x 27 to 29; after code 12, C1 comes
// first and C6 covers its last row. C3 and C15 likewise place one shadow before or after the dark
// lines, by the previous code.
constexpr Step tier3After2C[] = {
    {"C1", unless(leftShadowLast), grad(Shadow, 27, 0, 3, 26, 180)},
    {"C2", always, fill(Tier3, 31, 0, W(32), 25)},
    {"C3", prev({12}) && next({12}), grad(Shadow, 30, 22, W(31), 3, -90)},
    {"C4", next({11}), grad(Bevel, 0, 20, 30, 5, -90)},
    {"C5", next({11}), grad(Bevel, 30, 22, W(32), 3, -90)},
    {"C6", next({1}), fill(Light, 0, 25, 30, 1)},
    {"C7", next({2}), fill(Light, 15, 25, 15, 1)},
    {"C8", next({11}), fill(Dark, 0, 25, W(1), 1)},
    {"C9", next({12}), fill(Dark, 15, 25, W(16), 1)},
    {"C10", next({1, 2, 3, 13, 50}), fill(Dark, 30, 25, W(32), 1)},
    {"C11", always, fill(Dark, 30, 0, 1, 26)},
    {"C12", always, grad(Bevel, W(4), 0, 3, 25, 180)},
    {"C13", next({12}), grad(Bevel, 15, 22, 15, 3, -90)},
    {"C14", next({12}), grad(Bevel, 13, 23, 2, 3, -135)},
    {"C15", prev({2}) && next({12}), grad(Shadow, 30, 22, W(31), 3, -90)},
    {"C16", leftShadowLast, grad(Shadow, 27, 0, 3, 26, 180)},
    {"C17", prev({12}), grad(Bevel, 15, 0, 15, 3, 90)},
    {"C18", prev({12}), grad(Bevel, 13, 0, 2, 2, 135)},
    {"C19", prev({12}), grad(Shadow, 30, 0, W(31), 3, 90)},
};

// The left shadow has a fixed place here (D11), after the bottom lines, so it lies over them at x
// 27 to 29. The shade of a selected row above is a single bevel from x 15, as it falls into the
// gap and not on the block.
constexpr Step tier3After2D[] = {
    {"D1", always, fill(Tier3, 31, 12, W(32), 25)},
    {"D2", always, fill(Dark, 30, 12, 1, 26)},
    {"D3", always, fill(Dark, 30, 11, W(32), 1)},
    {"D4", next({1, 2, 3, 13, 50}), fill(Dark, 30, 37, W(32), 1)},
    {"D5", next({11}), fill(Dark, 0, 37, W(1), 1)},
    {"D6", next({12}), fill(Dark, 15, 37, W(17), 1)},
    {"D7", next({1}), fill(Light, 0, 37, 30, 1)},
    {"D8", next({2}), fill(Light, 15, 37, 15, 1)},
    {"D9", prev({12}), grad(Bevel, 15, 0, W(16), 3, 90)},
    {"D10", prev({12}), grad(Bevel, 13, 0, 2, 2, 135)},
    {"D11", always, grad(Shadow, 27, 12, 3, 26, 180)},
    {"D12", always, grad(Bevel, W(4), 12, 3, 26, 180)},
    {"D13", always, grad(Shadow, 30, 8, W(32), 3, -90)},
    {"D14", always, grad(Shadow, 28, 9, 2, 3, -135)},
    {"D15", next({11}), grad(Bevel, 0, 32, 30, 5, -90)},
    {"D16", next({11}), grad(Bevel, 30, 34, W(32), 3, -90)},
    {"D17", next({12}), grad(Bevel, 15, 34, 15, 3, -90)},
    {"D18", next({12}), grad(Bevel, 13, 35, 2, 3, -135)},
    {"D19", next({12}), grad(Shadow, 30, 34, W(31), 3, -90)},
};

// ---------------------------------------------------------------------------------------
// Tier-3 rows after a tier-3 row (previous 3 or 13).

constexpr Step tier3After3A[] = {
    {"A1", next({13}), grad(Shadow, 30, 22, W(31), 3, -90)},
    {"A2", next({13}), grad(Shadow, 28, 23, 2, 3, -135)},
    {"A3", prev({13}), grad(Shadow, 30, 0, W(31), 3, 90)},
    {"A4", prev({13}), grad(Shadow, 28, 0, 2, 2, 135)},
    {"A5", always, fill(Light, 30, 0, 1, 26)},
    {"A6", next({1}), fill(Light, 0, 25, W(1), 1)},
    {"A7", next({2}), fill(Light, 15, 25, W(16), 1)},
    {"A8", next({3, 50}), fill(Light, 30, 25, W(32), 1)},
    {"A9", next({11}), fill(Dark, 0, 25, W(1), 1)},
    {"A10", next({11}), grad(Bevel, 0, 20, W(1), 5, -90)},
    {"A11", next({12}), fill(Dark, 15, 25, W(16), 1)},
    {"A12", next({12}), grad(Bevel, 15, 22, W(16), 3, -90)},
    {"A13", next({12}), grad(Bevel, 13, 23, 2, 3, -135)},
    {"A14", next({13}), fill(Dark, 30, 25, W(32), 1)},
};

// Previous code 13 and next code 12 draw B1, B2, B7, B9, B10, B12 and B13: the bottom line starts
// at x 15, left of this row's own guide line at x 30.
constexpr Step tier3After3B[] = {
    {"B1", always, fill(Light, 30, 12, 1, 26)},
    {"B2", always, fill(Light, 30, 11, W(32), 1)},
    {"B3", next({1}), fill(Light, 0, 37, W(1), 1)},
    {"B4", next({2}), fill(Light, 15, 37, W(17), 1)},
    {"B5", next({3, 50}), fill(Light, 30, 37, W(32), 1)},
    {"B6", next({11}), fill(Dark, 0, 37, W(1), 1)},
    {"B7", next({12}), fill(Dark, 15, 37, W(17), 1)},
    {"B8", next({13}), fill(Dark, 30, 37, W(32), 1)},
    {"B9", prev({13}), grad(Shadow, 30, 0, W(31), 3, 90)},
    {"B10", prev({13}), grad(Shadow, 28, 0, 2, 2, 135)},
    {"B11", next({11}), grad(Bevel, 0, 32, W(1), 5, -90)},
    {"B12", next({12}), grad(Bevel, 15, 34, W(16), 3, -90)},
    {"B13", next({12}), grad(Bevel, 13, 35, 2, 3, -135)},
    {"B14", next({13}), grad(Shadow, 30, 34, W(31), 3, -90)},
    {"B15", next({13}), grad(Shadow, 28, 35, 2, 2, -135)},
};

// C5, C6 and C7 share out all seven next codes, so each case gets exactly one dark bottom line,
// starting at x 30, 0 or 15. The left shadow comes first and the lines cover its last row; the
// orders for 31301 and 31302 move it to the end.
constexpr Step tier3After3C[] = {
    {"C1", always, grad(Shadow, 27, 0, 3, 26, 180)},
    {"C2", always, fill(Tier3, 31, 0, W(32), 25)},
    {"C3", next({1}), fill(Light, 0, 25, 30, 1)},
    {"C4", next({2}), fill(Light, 15, 25, 15, 1)},
    {"C5", next({1, 2, 3, 13, 50}), fill(Dark, 30, 25, W(32), 1)},
    {"C6", next({11}), fill(Dark, 0, 25, W(1), 1)},
    {"C7", next({12}), fill(Dark, 15, 25, W(16), 1)},
    {"C8", next({11}), grad(Bevel, 0, 20, 30, 5, -90)},
    {"C9", next({11}), grad(Bevel, 30, 22, W(32), 3, -90)},
    {"C10", always, fill(Dark, 30, 0, 1, 26)},
    {"C11", always, grad(Bevel, W(4), 0, 3, 25, 180)},
    {"C12", next({12}), grad(Bevel, 15, 22, 15, 3, -90)},
    {"C13", next({12}), grad(Bevel, 13, 23, 2, 3, -135)},
    {"C14", next({12}), grad(Shadow, 30, 22, W(31), 3, -90)},
};

// The two lines from x 15 come before the left shadow D3, which therefore lies over them, while D9
// and D11 come after it and cover its last row. The widened row of vector 31312 has no order of
// its own and draws D2 to D5, D8 and D14 to D19 from here.
constexpr Step tier3After3D[] = {
    {"D1", next({2}), fill(Light, 15, 37, 15, 1)},
    {"D2", next({12}), fill(Dark, 15, 37, W(17), 1)},
    {"D3", always, grad(Shadow, 27, 12, 3, 26, 180)},
    {"D4", always, grad(Shadow, 30, 8, W(32), 3, -90)},
    {"D5", always, grad(Shadow, 28, 9, 2, 3, -135)},
    {"D6", prev({13}), grad(Shadow, 30, 0, W(31), 3, 90)},
    {"D7", prev({13}), grad(Shadow, 28, 0, 2, 2, 135)},
    {"D8", always, fill(Tier3, 31, 12, W(32), 25)},
    {"D9", next({1}), fill(Light, 0, 37, 30, 1)},
    {"D10", next({1, 2, 3, 13, 50}), fill(Dark, 30, 37, W(32), 1)},
    {"D11", next({11}), fill(Dark, 0, 37, W(1), 1)},
    {"D12", next({11}), grad(Bevel, 0, 32, 30, 5, -90)},
    {"D13", next({11}), grad(Bevel, 30, 34, W(32), 3, -90)},
    {"D14", always, fill(Dark, 30, 12, 1, 26)},
    {"D15", always, fill(Dark, 30, 11, W(32), 1)},
    {"D16", always, grad(Bevel, W(4), 12, 3, 26, 180)},
    {"D17", next({12}), grad(Bevel, 15, 34, 15, 3, -90)},
    {"D18", next({12}), grad(Bevel, 13, 35, 2, 3, -135)},
    {"D19", next({12}), grad(Shadow, 30, 34, W(31), 3, -90)},
};

// ---------------------------------------------------------------------------------------
// The footer: the top shade of a selected last task row.

constexpr Step footer[] = {
    {"top11", prev({11}), grad(Bevel, 0, 0, W(1), 5, 90)},
    {"top12", prev({12}), grad(Bevel, 15, 0, W(16), 3, 90)},
    {"top12c", prev({12}), grad(Bevel, 13, 0, 2, 2, 135)},
    {"top13", prev({13}), grad(Shadow, 30, 0, W(31), 3, 90)},
    {"top13c", prev({13}), grad(Shadow, 28, 0, 2, 2, 135)},
};

// The four tables stand in the order unselected normal, unselected widened, selected normal,
// selected widened; they share one type, so a swap would compile unnoticed. The previous codes of
// a tier's families do not overlap, so the engine's first match is the only one. Tier 3 has no
// family for a previous tier-1 row, and tiers 2 and 3 have none for code 50.
constexpr Family allFamilies[] = {
    {1, CodeSet::all(), tier1UnselectedNormal, tier1UnselectedWidened, tier1SelectedNormal, tier1SelectedWidened},
    {2, CodeSet::of({1, 11}), tier2After1A, tier2After1B, tier2After1C, tier2After1D},
    {2, CodeSet::of({2, 12}), tier2After2A, tier2After2B, tier2After2C, tier2After2D},
    {2, CodeSet::of({3, 13}), tier2After3A, tier2After3B, tier2After3C, tier2After3D},
    {3, CodeSet::of({2, 12}), tier3After2A, tier3After2B, tier3After2C, tier3After2D},
    {3, CodeSet::of({3, 13}), tier3After3A, tier3After3B, tier3After3C, tier3After3D},
};

// ---------------------------------------------------------------------------------------
// Vectors that draw their steps in an order of their own. They look accidental; they are
// what the rows have always drawn, and the pixels where their pieces meet show it.

// A selected tier-2 row after an unselected top-level row, above a selected tier-2 row:
// the guide line runs on through the gap.
constexpr const char* order11212Widened[] = {"D1", "D3", "D4", "D5", "D7", "gapGuide", "D8", "D9", "D10"};
// The same after an unselected tier-2 row, above an unselected one.
constexpr const char* order21202Widened[] = {"D2", "D3", "D4", "D6", "gapGuide", "D10", "D11", "D12", "D13"};
// After a selected tier-3 row, above a selected top-level row: the right-edge shadow lies
// over the shadow along the block's bottom.
constexpr const char* order131211Widened[] = {"D3", "D4", "D5", "D6", "D1", "D11", "D12",
                                              "D8", "D9", "D10", "D13", "D14"};
// Selected tier-3 rows after an unselected tier-3 row.
constexpr const char* order31301Normal[] = {"C2", "C3", "C5", "C10", "C11", "C1"};
// The same steps as by condition, with the left shadow D3 moved behind D9, so that it shades the
// light line at y 37.
constexpr const char* order31301Widened[] = {"D4", "D5", "D8", "D9", "D3", "D10", "D14", "D15", "D16"};
// Only C1 moves, from first to last: the left shadow then lies over the light line C4 at x 27 to
// 29.
constexpr const char* order31302Normal[] = {"C2", "C4", "C5", "C10", "C11", "C1"};
// Only D1 and D3 change places. The light line now covers the foot of the left shadow, the reverse
// of the widened 31301.
constexpr const char* order31302Widened[] = {"D3", "D1", "D4", "D5", "D8", "D10", "D14", "D15", "D16"};
// The right-edge bevel C11 moves ahead of C9, so the bottom bevel lies over it where they cross.
constexpr const char* order31311Normal[] = {"C1", "C2", "C6", "C8", "C11", "C9", "C10"};
// The right-edge bevel D16 moves from the end to just after the block, so the bottom line D11 and
// the bevel D13 are drawn over it.
constexpr const char* order31311Widened[] = {"D3", "D4", "D5", "D8", "D16", "D11", "D12", "D13", "D14", "D15"};
// The bottom shadow C14 moves ahead of C10 and C11, so the dark guide line and the right-edge
// bevel lie over it.
constexpr const char* order31312Normal[] = {"C1", "C2", "C7", "C14", "C10", "C11", "C12", "C13"};

// Each list must name every step its case needs, because conditions are not tested for it, and its
// labels must exist in the table its vector and layout select: 31301 is previous 3, own 13, next
// 1, so tier3After3C or tier3After3D. No entry is for a row right above the gap; there these
// vectors follow the table order.
constexpr StepOrder allStepOrders[] = {
    {11212, Layout::Widened, order11212Widened},
    {21202, Layout::Widened, order21202Widened},
    {131211, Layout::Widened, order131211Widened},
    {31301, Layout::Normal, order31301Normal},
    {31301, Layout::Widened, order31301Widened},
    {31302, Layout::Normal, order31302Normal},
    {31302, Layout::Widened, order31302Widened},
    {31311, Layout::Normal, order31311Normal},
    {31311, Layout::Widened, order31311Widened},
    {31312, Layout::Normal, order31312Normal},
};

} // namespace

// These hand out views of constant arrays that live as long as the program, so callers may keep
// them or pointers into them.
std::span<const Family> families() { return allFamilies; }
StepTable footerSteps() { return footer; }
std::span<const StepOrder> stepOrders() { return allStepOrders; }

} // namespace RowBackgroundSteps
