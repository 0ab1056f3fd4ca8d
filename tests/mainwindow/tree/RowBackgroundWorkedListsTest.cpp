// Worked rows of the task tree background: for a vector, a height and the aboveWideRow
// flag, the primitives the row draws. Two recipes match when they hold the same primitives
// and every two that overlap come in the same order (the order of pieces that do not
// overlap shows nowhere).

#include "mainwindow/tree/rowdrawing/RowBackgroundEngine.h"

#include "RecipeText.h"

#include <gtest/gtest.h>

namespace {

// An ordinary row is 26 high: a selected row's colour fills y 0 to 24, and the separator takes the
// last line, y 25. That is why the fills in the table are 25 high and the bottom lines of
// unwidened rows sit at y 25.
constexpr int Normal = 26;
// A row with a gap opened above it has 12 more than the ordinary 26. The row's own pieces move
// down by 12: a tier-2 fill goes from y 0 to y 12 and a bottom line from y 25 to y 37, while a
// further line at y 11 closes the gap. Shading cast by the row above stays at y 0, inside the gap.
// The lone rows are the exception: 500150 and 501150 list the same pieces at either height.
constexpr int Widened = 38;

// One case of the table: three inputs for rowBackgroundRecipe and the pieces it must return. It is
// an aggregate filled by position, so a field added or moved here changes the meaning of the
// braces in workedRows. The two pointers refer to string literals, which live as long as the
// program, so copies of a case stay valid.
struct WorkedRow
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores. The prefix follows the section headings: t2a1 is a tier-2
    // row after a tier-1 row. Cases with aboveWideRow set say above_gap, because the same vector
    // can also be listed without the flag, as 110111 is.
    const char* name;
    // Three two-digit groups: the row above, this row, the row below. In each, the first digit is
    // 1 for a selected row and 0 for an unselected one, and the second is the tier; 50 fills the
    // place of a neighbour that a lone row does not have. So 121311 is 12, 13, 11: a selected
    // tier-3 row between a selected tier-2 and a selected tier-1 row. Leave out a leading zero, as
    // in 21202 for 02, 12, 02: C++ would read 010111 as octal, which is 4169.
    qint32 vector;
    // Part of the choice of recipe, not just a limit for clipping: 111111 lists two pieces at 26
    // and five at 38. The footers use heights of their own, 15, 25 and 26, and 125050 lists the
    // same two bevels at 15 as at 25.
    int height;
    // Set for the row directly above the widened one. Its lower edge then ignores the row below,
    // since the gap lies between them: no listed case with the flag has a piece at −90 or −135,
    // and its bottom line is light for an unselected row and dark for a selected one. For 110111
    // the dark line at y 25 turns light and the bevel at y 20 goes, while the bevel at the top,
    // cast by the row above, stays.
    bool aboveWideRow;
    // Pieces in drawing order, separated by semicolons, each a kind, then (x, y, width, height),
    // then an angle for bevels and shadows. W is the row's width and stays a symbol, as the recipe
    // is asked for without a width. At W = 400, (15, 25, W−16, 1) covers x 15 to 398 and leaves
    // the last column free; W−17 would end at 397. The minus is the character − and not a hyphen,
    // which is why the text is decoded as UTF-8.
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// WorkedRow. Without it a case would be printed as a dump of the struct's bytes, which hold
// pointers and tell a reader nothing.
void PrintTo(const WorkedRow& row, std::ostream* os) { *os << row.name; }

// To read a case, take t1_110111: 11 above, 01 here, 11 below. The selected row above casts a
// bevel over y 0 to 4, the selected row below turns the line at y 25 dark and sends a bevel up
// over y 20 to 24. A tier-2 neighbour's shading starts at x 15 with a 2-wide corner at x 13, a
// tier-3 neighbour's at x 30 with a corner at x 28. Differences of one pixel count: the corner of
// 10213 is 2 high and that of 110213 is 3. Adjacent literals join without a space, so a list
// broken over lines needs its semicolon before the break.
const WorkedRow workedRows[] = {
    // Single rows and footers.
    {"lone_unselected", 500150, Normal, false, "fill light (0, 25, W−1, 1)"},
    {"lone_unselected_widened_height", 500150, Widened, false, "fill light (0, 25, W−1, 1)"},
    {"lone_unselected_footer_height", 500150, 15, false, "fill light (0, 25, W−1, 1)"},
    {"lone_selected", 501150, Normal, false, "fill tier 1 (0, 0, W−1, 25); fill dark (0, 25, W−1, 1)"},
    {"lone_selected_widened_height", 501150, Widened, false,
     "fill tier 1 (0, 0, W−1, 25); fill dark (0, 25, W−1, 1)"},
    {"footer_under_unselected_tier1", 15050, 15, false, ""},
    {"footer_under_unselected_tier2_gap", 25050, 25, false, ""},
    {"footer_under_unselected_tier3", 35050, 26, false, ""},
    {"footer_under_selected_tier1", 115050, 15, false, "bevel (0, 0, W−1, 5) at 90"},
    {"footer_under_selected_tier2", 125050, 15, false, "bevel (15, 0, W−16, 3) at 90; bevel (13, 0, 2, 2) at 135"},
    {"footer_under_selected_tier2_gap", 125050, 25, false,
     "bevel (15, 0, W−16, 3) at 90; bevel (13, 0, 2, 2) at 135"},
    {"footer_under_selected_tier3", 135050, 15, false, "shadow (30, 0, W−31, 3) at 90; shadow (28, 0, 2, 2) at 135"},

    // Tier-1 rows.
    {"t1_10101", 10101, Normal, false, "fill light (0, 25, W−1, 1)"},
    {"t1_10101_widened", 10101, Widened, false, "fill light (0, 11, W−1, 1); fill light (0, 37, W−1, 1)"},
    {"t1_10111_above_gap", 10111, Normal, true, "fill light (0, 25, W−1, 1)"},
    {"t1_110111", 110111, Normal, false,
     "bevel (0, 0, W−1, 5) at 90; fill dark (0, 25, W−1, 1); bevel (0, 20, W−1, 5) at −90"},
    {"t1_110111_above_gap", 110111, Normal, true, "bevel (0, 0, W−1, 5) at 90; fill light (0, 25, W−1, 1)"},
    {"t1_30112", 30112, Normal, false,
     "fill light (0, 25, 15, 1); fill dark (15, 25, W−16, 1); bevel (15, 22, W−16, 3) at −90;"
     "bevel (13, 23, 2, 3) at −135"},
    {"t1_30112_widened", 30112, Widened, false,
     "fill light (0, 11, W−1, 1); fill light (0, 37, 15, 1); fill dark (15, 37, W−17, 1);"
     "bevel (15, 34, W−16, 3) at −90; bevel (13, 35, 2, 3) at −135"},
    {"t1_120150", 120150, Normal, false,
     "bevel (15, 0, W−16, 3) at 90; bevel (13, 0, 2, 2) at 135; fill light (0, 25, W−1, 1)"},
    {"t1_120150_widened", 120150, Widened, false,
     "bevel (15, 0, W−16, 3) at 90; bevel (13, 0, 2, 2) at 135; fill light (0, 11, W−1, 1);"
     "fill light (0, 37, W−1, 1)"},
    {"t1_111111", 111111, Normal, false, "fill tier 1 (0, 0, W−1, 25); fill dark (0, 25, W−1, 1)"},
    {"t1_111111_widened", 111111, Widened, false,
     "fill tier 1 (0, 12, W−1, 25); fill dark (0, 37, W−1, 1); fill dark (0, 11, W−1, 1);"
     "bevel (0, 6, W−1, 5) at −90; bevel (0, 0, W−1, 5) at 90"},
    {"t1_500112_above_gap", 500112, Normal, true, "fill light (0, 25, W−1, 1)"},

    // Tier-2 rows after a tier-1 row.
    {"t2a1_111211", 111211, Normal, false,
     "fill tier 2 (16, 0, W−17, 25); bevel (12, 0, 3, 26) at 180; fill dark (15, 0, 1, 26);"
     "fill dark (0, 25, W−1, 1); shadow (W−4, 0, 3, 25) at 180; bevel (0, 0, 15, 5) at 90;"
     "shadow (15, 0, W−16, 3) at 90; bevel (0, 20, 15, 5) at −90; shadow (15, 22, W−16, 3) at −90"},
    {"t2a1_111211_widened", 111211, Widened, false,
     "fill tier 2 (16, 12, W−17, 25); bevel (12, 12, 3, 26) at 180; fill dark (15, 12, 1, 26);"
     "fill dark (15, 11, W−17, 1); fill dark (0, 37, W−1, 1); shadow (W−4, 12, 3, 26) at 180;"
     "bevel (15, 8, W−16, 3) at −90; bevel (13, 9, 2, 3) at −135; bevel (0, 32, 15, 5) at −90;"
     "shadow (15, 34, W−16, 3) at −90; bevel (0, 0, W−1, 5) at 90"},
    {"t2a1_10212_above_gap", 10212, Normal, true, "fill light (15, 0, 1, 26); fill light (15, 25, W−16, 1)"},
    {"t2a1_110213_above_gap", 110213, Normal, true,
     "fill light (15, 0, 1, 26); fill light (15, 25, W−16, 1); bevel (0, 0, W−1, 5) at 90"},
    {"t2a1_110213_tall_corner", 110213, Normal, false,
     "shadow (30, 22, W−31, 3) at −90; shadow (28, 23, 2, 3) at −135; fill light (15, 0, 1, 26);"
     "fill light (15, 25, 15, 1); fill dark (30, 25, W−32, 1); bevel (0, 0, W−1, 5) at 90"},
    {"t2a1_10213_corner", 10213, Normal, false,
     "shadow (30, 22, W−31, 3) at −90; shadow (28, 23, 2, 2) at −135; fill light (15, 0, 1, 26);"
     "fill light (15, 25, 15, 1); fill dark (30, 25, W−32, 1)"},
    {"t2a1_11201_above_gap", 11201, Normal, true,
     "fill tier 2 (16, 0, W−17, 25); bevel (12, 0, 3, 26) at 180; fill dark (15, 0, 1, 26);"
     "fill dark (15, 25, W−16, 1); shadow (W−4, 0, 3, 25) at 180"},
    {"t2a1_11201", 11201, Normal, false,
     "fill tier 2 (16, 0, W−17, 25); fill light (0, 25, 15, 1); bevel (12, 0, 3, 26) at 180;"
     "fill dark (15, 0, 1, 26); fill dark (15, 25, W−16, 1); shadow (W−4, 0, 3, 25) at 180"},
    {"t2a1_11211_above_gap", 11211, Normal, true,
     "fill tier 2 (16, 0, W−17, 25); bevel (12, 0, 3, 26) at 180; fill dark (15, 0, 1, 26);"
     "fill dark (15, 25, W−16, 1); shadow (W−4, 0, 3, 25) at 180"},
    {"t2a1_11212_widened_gap_line", 11212, Widened, false,
     "fill tier 2 (16, 12, W−17, 25); bevel (12, 12, 3, 26) at 180; fill dark (15, 12, 1, 26);"
     "fill dark (15, 11, W−17, 1); fill dark (15, 37, W−17, 1); fill light (15, 0, 1, 11);"
     "shadow (W−4, 12, 3, 26) at 180; bevel (15, 8, W−16, 3) at −90; bevel (13, 9, 2, 3) at −135"},
    {"t2a1_110202_widened", 110202, Widened, false,
     "fill light (15, 12, 1, 26); fill light (15, 11, W−17, 1); fill light (15, 37, W−17, 1);"
     "bevel (0, 0, W−1, 5) at 90"},

    // Tier-2 rows after a tier-2 row.
    {"t2a2_120212", 120212, Normal, false,
     "fill light (15, 0, 1, 26); fill dark (15, 25, W−16, 1); bevel (15, 0, W−16, 3) at 90;"
     "bevel (13, 0, 2, 2) at 135; bevel (15, 22, W−16, 3) at −90; bevel (13, 23, 2, 3) at −135"},
    {"t2a2_120212_above_gap", 120212, Normal, true,
     "fill light (15, 0, 1, 26); fill light (15, 25, W−16, 1); bevel (15, 0, W−16, 3) at 90;"
     "bevel (13, 0, 2, 2) at 135"},
    {"t2a2_121211_widened", 121211, Widened, false,
     "bevel (12, 12, 3, 26) at 180; fill tier 2 (16, 12, W−17, 25); fill dark (15, 12, 1, 26);"
     "fill dark (15, 11, W−17, 1); fill dark (0, 37, W−1, 1); bevel (15, 0, W−16, 3) at 90;"
     "bevel (13, 0, 2, 2) at 135; shadow (W−4, 12, 3, 26) at 180; bevel (15, 8, W−16, 3) at −90;"
     "bevel (13, 9, 2, 3) at −135; bevel (0, 32, 15, 5) at −90; shadow (15, 34, W−16, 3) at −90"},
    {"t2a2_21201", 21201, Normal, false,
     "fill tier 2 (16, 0, W−17, 25); fill dark (15, 0, 1, 26); fill dark (15, 25, W−16, 1);"
     "fill light (0, 25, 15, 1); bevel (12, 0, 3, 26) at 180; shadow (W−4, 0, 3, 25) at 180"},
    {"t2a2_120213_tall_corner", 120213, Normal, false,
     "shadow (30, 22, W−31, 3) at −90; shadow (28, 23, 2, 3) at −135; fill light (15, 0, 1, 26);"
     "fill light (15, 25, 15, 1); fill dark (30, 25, W−32, 1); bevel (15, 0, W−16, 3) at 90;"
     "bevel (13, 0, 2, 2) at 135"},
    {"t2a2_20213_corner", 20213, Normal, false,
     "shadow (30, 22, W−31, 3) at −90; shadow (28, 23, 2, 2) at −135; fill light (15, 0, 1, 26);"
     "fill light (15, 25, 15, 1); fill dark (30, 25, W−32, 1)"},
    {"t2a2_120213_widened", 120213, Widened, false,
     "fill light (15, 11, W−17, 1); fill light (15, 12, 1, 26); fill light (15, 37, 15, 1);"
     "fill dark (30, 37, W−32, 1); bevel (15, 0, W−16, 3) at 90; bevel (13, 0, 2, 2) at 135;"
     "shadow (30, 34, W−31, 3) at −90; shadow (28, 35, 2, 2) at −135"},
    {"t2a2_21202_widened_gap_line", 21202, Widened, false,
     "fill tier 2 (16, 12, W−17, 25); fill dark (15, 12, 1, 26); fill dark (15, 11, W−17, 1);"
     "fill dark (15, 37, W−17, 1); fill light (15, 0, 1, 11); bevel (12, 12, 3, 26) at 180;"
     "shadow (W−4, 12, 3, 26) at 180; bevel (15, 8, W−16, 3) at −90; bevel (13, 9, 2, 3) at −135"},
    {"t2a2_121202_widened_two_shades", 121202, Widened, false,
     "fill tier 2 (16, 12, W−17, 25); fill dark (15, 12, 1, 26); fill dark (15, 11, W−17, 1);"
     "fill dark (15, 37, W−17, 1); bevel (15, 0, W−16, 3) at 90; bevel (13, 0, 2, 2) at 135;"
     "bevel (12, 12, 3, 26) at 180; shadow (W−4, 12, 3, 26) at 180; bevel (15, 8, W−16, 3) at −90;"
     "bevel (13, 9, 2, 3) at −135"},
    {"t2a2_121202_joins_block_above", 121202, Normal, false,
     "fill tier 2 (16, 0, W−17, 25); fill dark (15, 0, 1, 26); fill dark (15, 25, W−16, 1);"
     "bevel (12, 0, 3, 26) at 180; shadow (W−4, 0, 3, 25) at 180"},

    // Tier-2 rows after a tier-3 row.
    {"t2a3_130213", 130213, Normal, false,
     "shadow (30, 22, W−31, 3) at −90; shadow (28, 23, 2, 3) at −135; shadow (30, 0, W−31, 3) at 90;"
     "shadow (28, 0, 2, 2) at 135; fill light (15, 0, 1, 26); fill light (15, 25, 15, 1);"
     "fill dark (30, 25, W−32, 1)"},
    {"t2a3_130213_above_gap", 130213, Normal, true,
     "shadow (30, 0, W−31, 3) at 90; shadow (28, 0, 2, 2) at 135; fill light (15, 0, 1, 26);"
     "fill light (15, 25, W−16, 1)"},
    {"t2a3_131201_widened", 131201, Widened, false,
     "fill tier 2 (16, 12, W−17, 25); fill light (0, 37, 15, 1); bevel (12, 12, 3, 26) at 180;"
     "fill dark (15, 12, 1, 26); fill dark (15, 11, W−17, 1); fill dark (15, 37, W−17, 1);"
     "shadow (W−4, 12, 3, 26) at 180; bevel (15, 8, W−16, 3) at −90; bevel (13, 9, 2, 3) at −135;"
     "shadow (30, 0, W−31, 3) at 90; shadow (28, 0, 2, 2) at 135"},
    {"t2a3_31211", 31211, Normal, false,
     "fill tier 2 (16, 0, W−17, 25); bevel (12, 0, 3, 26) at 180; fill dark (15, 0, 1, 26);"
     "fill dark (0, 25, W−1, 1); shadow (W−4, 0, 3, 25) at 180; bevel (0, 20, 15, 5) at −90;"
     "shadow (15, 22, W−16, 3) at −90"},
    {"t2a3_131211_widened_reordered", 131211, Widened, false,
     "bevel (12, 12, 3, 26) at 180; fill dark (15, 12, 1, 26); fill dark (15, 11, W−17, 1);"
     "fill dark (0, 37, W−1, 1); fill tier 2 (16, 12, W−17, 25); bevel (0, 32, 15, 5) at −90;"
     "shadow (15, 34, W−16, 3) at −90; shadow (W−4, 12, 3, 26) at 180; bevel (15, 8, W−16, 3) at −90;"
     "bevel (13, 9, 2, 3) at −135; shadow (30, 0, W−31, 3) at 90; shadow (28, 0, 2, 2) at 135"},
    {"t2a3_31211_widened_table_order", 31211, Widened, false,
     "fill tier 2 (16, 12, W−17, 25); bevel (12, 12, 3, 26) at 180; fill dark (15, 12, 1, 26);"
     "fill dark (15, 11, W−17, 1); fill dark (0, 37, W−1, 1); shadow (W−4, 12, 3, 26) at 180;"
     "bevel (15, 8, W−16, 3) at −90; bevel (13, 9, 2, 3) at −135; bevel (0, 32, 15, 5) at −90;"
     "shadow (15, 34, W−16, 3) at −90"},
    {"t2a3_131202_joins_block_above", 131202, Normal, false,
     "fill tier 2 (16, 0, W−17, 25); bevel (12, 0, 3, 26) at 180; fill dark (15, 0, 1, 26);"
     "fill dark (15, 25, W−16, 1); shadow (W−4, 0, 3, 25) at 180"},

    // Tier-3 rows after a tier-2 row.
    {"t3a2_21311", 21311, Normal, false,
     "fill tier 3 (31, 0, W−32, 25); bevel (0, 20, 30, 5) at −90; bevel (30, 22, W−32, 3) at −90;"
     "fill dark (0, 25, W−1, 1); fill dark (30, 0, 1, 26); bevel (W−4, 0, 3, 25) at 180;"
     "shadow (27, 0, 3, 26) at 180"},
    {"t3a2_121311", 121311, Normal, false,
     "shadow (27, 0, 3, 26) at 180; fill tier 3 (31, 0, W−32, 25); bevel (0, 20, 30, 5) at −90;"
     "bevel (30, 22, W−32, 3) at −90; fill dark (0, 25, W−1, 1); fill dark (30, 0, 1, 26);"
     "bevel (W−4, 0, 3, 25) at 180; bevel (15, 0, 15, 3) at 90; bevel (13, 0, 2, 2) at 135;"
     "shadow (30, 0, W−31, 3) at 90"},
    {"t3a2_121312", 121312, Normal, false,
     "shadow (27, 0, 3, 26) at 180; fill tier 3 (31, 0, W−32, 25); shadow (30, 22, W−31, 3) at −90;"
     "fill dark (15, 25, W−16, 1); fill dark (30, 0, 1, 26); bevel (W−4, 0, 3, 25) at 180;"
     "bevel (15, 22, 15, 3) at −90; bevel (13, 23, 2, 3) at −135; bevel (15, 0, 15, 3) at 90;"
     "bevel (13, 0, 2, 2) at 135; shadow (30, 0, W−31, 3) at 90"},
    {"t3a2_121312_widened", 121312, Widened, false,
     "fill tier 3 (31, 12, W−32, 25); fill dark (30, 12, 1, 26); fill dark (30, 11, W−32, 1);"
     "fill dark (15, 37, W−17, 1); bevel (15, 0, W−16, 3) at 90; bevel (13, 0, 2, 2) at 135;"
     "shadow (27, 12, 3, 26) at 180; bevel (W−4, 12, 3, 26) at 180; shadow (30, 8, W−32, 3) at −90;"
     "shadow (28, 9, 2, 3) at −135; bevel (15, 34, 15, 3) at −90; bevel (13, 35, 2, 3) at −135;"
     "shadow (30, 34, W−31, 3) at −90"},
    {"t3a2_21312_shadow_over_lines", 21312, Normal, false,
     "shadow (27, 0, 3, 26) at 180; fill tier 3 (31, 0, W−32, 25); fill dark (15, 25, W−16, 1);"
     "fill dark (30, 0, 1, 26); bevel (W−4, 0, 3, 25) at 180; bevel (15, 22, 15, 3) at −90;"
     "bevel (13, 23, 2, 3) at −135; shadow (30, 22, W−31, 3) at −90"},
    {"t3a2_120313", 120313, Normal, false,
     "shadow (30, 22, W−31, 3) at −90; shadow (28, 23, 2, 3) at −135; fill light (30, 0, 1, 26);"
     "fill dark (30, 25, W−32, 1); bevel (15, 0, W−16, 3) at 90; bevel (13, 0, 2, 2) at 135"},
    {"t3a2_21301_widened", 21301, Widened, false,
     "fill tier 3 (31, 12, W−32, 25); fill dark (30, 12, 1, 26); fill dark (30, 11, W−32, 1);"
     "fill dark (30, 37, W−32, 1); fill light (0, 37, 30, 1); shadow (27, 12, 3, 26) at 180;"
     "bevel (W−4, 12, 3, 26) at 180; shadow (30, 8, W−32, 3) at −90; shadow (28, 9, 2, 3) at −135"},
    {"t3a2_21301_above_gap", 21301, Normal, true,
     "fill tier 3 (31, 0, W−32, 25); fill dark (30, 25, W−32, 1); fill dark (30, 0, 1, 26);"
     "bevel (W−4, 0, 3, 25) at 180; shadow (27, 0, 3, 26) at 180"},
    {"t3a2_121302_above_gap", 121302, Normal, true,
     "shadow (27, 0, 3, 26) at 180; fill tier 3 (31, 0, W−32, 25); fill dark (30, 25, W−32, 1);"
     "fill dark (30, 0, 1, 26); bevel (W−4, 0, 3, 25) at 180; bevel (15, 0, 15, 3) at 90;"
     "bevel (13, 0, 2, 2) at 135; shadow (30, 0, W−31, 3) at 90"},

    // Tier-3 rows after a tier-3 row, with the four vectors that keep an order of their own
    // and their twins after a selected row, which keep the table's order.
    {"t3a3_31301", 31301, Normal, false,
     "fill tier 3 (31, 0, W−32, 25); fill light (0, 25, 30, 1); fill dark (30, 25, W−32, 1);"
     "fill dark (30, 0, 1, 26); bevel (W−4, 0, 3, 25) at 180; shadow (27, 0, 3, 26) at 180"},
    {"t3a3_131301", 131301, Normal, false,
     "shadow (27, 0, 3, 26) at 180; fill tier 3 (31, 0, W−32, 25); fill light (0, 25, 30, 1);"
     "fill dark (30, 25, W−32, 1); fill dark (30, 0, 1, 26); bevel (W−4, 0, 3, 25) at 180"},
    {"t3a3_31301_widened", 31301, Widened, false,
     "shadow (30, 8, W−32, 3) at −90; shadow (28, 9, 2, 3) at −135; fill tier 3 (31, 12, W−32, 25);"
     "fill light (0, 37, 30, 1); shadow (27, 12, 3, 26) at 180; fill dark (30, 37, W−32, 1);"
     "fill dark (30, 12, 1, 26); fill dark (30, 11, W−32, 1); bevel (W−4, 12, 3, 26) at 180"},
    {"t3a3_131301_widened", 131301, Widened, false,
     "shadow (27, 12, 3, 26) at 180; shadow (30, 8, W−32, 3) at −90; shadow (28, 9, 2, 3) at −135;"
     "shadow (30, 0, W−31, 3) at 90; shadow (28, 0, 2, 2) at 135; fill tier 3 (31, 12, W−32, 25);"
     "fill light (0, 37, 30, 1); fill dark (30, 37, W−32, 1); fill dark (30, 12, 1, 26);"
     "fill dark (30, 11, W−32, 1); bevel (W−4, 12, 3, 26) at 180"},
    {"t3a3_31302", 31302, Normal, false,
     "fill tier 3 (31, 0, W−32, 25); fill light (15, 25, 15, 1); fill dark (30, 25, W−32, 1);"
     "fill dark (30, 0, 1, 26); bevel (W−4, 0, 3, 25) at 180; shadow (27, 0, 3, 26) at 180"},
    {"t3a3_31302_widened", 31302, Widened, false,
     "shadow (27, 12, 3, 26) at 180; fill light (15, 37, 15, 1); shadow (30, 8, W−32, 3) at −90;"
     "shadow (28, 9, 2, 3) at −135; fill tier 3 (31, 12, W−32, 25); fill dark (30, 37, W−32, 1);"
     "fill dark (30, 12, 1, 26); fill dark (30, 11, W−32, 1); bevel (W−4, 12, 3, 26) at 180"},
    {"t3a3_131302_widened", 131302, Widened, false,
     "fill light (15, 37, 15, 1); shadow (27, 12, 3, 26) at 180; shadow (30, 8, W−32, 3) at −90;"
     "shadow (28, 9, 2, 3) at −135; shadow (30, 0, W−31, 3) at 90; shadow (28, 0, 2, 2) at 135;"
     "fill tier 3 (31, 12, W−32, 25); fill dark (30, 37, W−32, 1); fill dark (30, 12, 1, 26);"
     "fill dark (30, 11, W−32, 1); bevel (W−4, 12, 3, 26) at 180"},
    {"t3a3_31311", 31311, Normal, false,
     "shadow (27, 0, 3, 26) at 180; fill tier 3 (31, 0, W−32, 25); fill dark (0, 25, W−1, 1);"
     "bevel (0, 20, 30, 5) at −90; bevel (W−4, 0, 3, 25) at 180; bevel (30, 22, W−32, 3) at −90;"
     "fill dark (30, 0, 1, 26)"},
    {"t3a3_131311", 131311, Normal, false,
     "shadow (27, 0, 3, 26) at 180; fill tier 3 (31, 0, W−32, 25); fill dark (0, 25, W−1, 1);"
     "bevel (0, 20, 30, 5) at −90; bevel (30, 22, W−32, 3) at −90; fill dark (30, 0, 1, 26);"
     "bevel (W−4, 0, 3, 25) at 180"},
    {"t3a3_31311_widened", 31311, Widened, false,
     "shadow (27, 12, 3, 26) at 180; shadow (30, 8, W−32, 3) at −90; shadow (28, 9, 2, 3) at −135;"
     "fill tier 3 (31, 12, W−32, 25); bevel (W−4, 12, 3, 26) at 180; fill dark (0, 37, W−1, 1);"
     "bevel (0, 32, 30, 5) at −90; bevel (30, 34, W−32, 3) at −90; fill dark (30, 12, 1, 26);"
     "fill dark (30, 11, W−32, 1)"},
    {"t3a3_31311_above_gap", 31311, Normal, true,
     "shadow (27, 0, 3, 26) at 180; fill tier 3 (31, 0, W−32, 25); fill dark (30, 25, W−32, 1);"
     "fill dark (30, 0, 1, 26); bevel (W−4, 0, 3, 25) at 180"},
    {"t3a3_31312", 31312, Normal, false,
     "shadow (27, 0, 3, 26) at 180; fill tier 3 (31, 0, W−32, 25); fill dark (15, 25, W−16, 1);"
     "shadow (30, 22, W−31, 3) at −90; fill dark (30, 0, 1, 26); bevel (W−4, 0, 3, 25) at 180;"
     "bevel (15, 22, 15, 3) at −90; bevel (13, 23, 2, 3) at −135"},
    {"t3a3_131312", 131312, Normal, false,
     "shadow (27, 0, 3, 26) at 180; fill tier 3 (31, 0, W−32, 25); fill dark (15, 25, W−16, 1);"
     "fill dark (30, 0, 1, 26); bevel (W−4, 0, 3, 25) at 180; bevel (15, 22, 15, 3) at −90;"
     "bevel (13, 23, 2, 3) at −135; shadow (30, 22, W−31, 3) at −90"},
    {"t3a3_131312_widened_thirteen_pieces", 131312, Widened, false,
     "fill dark (15, 37, W−17, 1); shadow (27, 12, 3, 26) at 180; shadow (30, 8, W−32, 3) at −90;"
     "shadow (28, 9, 2, 3) at −135; shadow (30, 0, W−31, 3) at 90; shadow (28, 0, 2, 2) at 135;"
     "fill tier 3 (31, 12, W−32, 25); fill dark (30, 12, 1, 26); fill dark (30, 11, W−32, 1);"
     "bevel (W−4, 12, 3, 26) at 180; bevel (15, 34, 15, 3) at −90; bevel (13, 35, 2, 3) at −135;"
     "shadow (30, 34, W−31, 3) at −90"},
    {"t3a3_30313", 30313, Normal, false,
     "shadow (30, 22, W−31, 3) at −90; shadow (28, 23, 2, 3) at −135; fill light (30, 0, 1, 26);"
     "fill dark (30, 25, W−32, 1)"},
    {"t3a3_30313_widened", 30313, Widened, false,
     "fill light (30, 12, 1, 26); fill light (30, 11, W−32, 1); fill dark (30, 37, W−32, 1);"
     "shadow (30, 34, W−31, 3) at −90; shadow (28, 35, 2, 2) at −135"},
    {"t3a3_130311_above_gap", 130311, Normal, true,
     "shadow (30, 0, W−31, 3) at 90; shadow (28, 0, 2, 2) at 135; fill light (30, 0, 1, 26);"
     "fill light (30, 25, W−32, 1)"},
    {"t3a3_131313_joins_block_above", 131313, Normal, false,
     "shadow (27, 0, 3, 26) at 180; fill tier 3 (31, 0, W−32, 25); fill dark (30, 25, W−32, 1);"
     "fill dark (30, 0, 1, 26); bevel (W−4, 0, 3, 25) at 180"},
};

// Needs no set-up of its own; the base class supplies GetParam. The class name ties the TEST_P
// body to the instantiation below, so all three have to be renamed together.
class WorkedRowTest : public ::testing::TestWithParam<WorkedRow>
{
};

// Runs once for each case in workedRows. The listed text is parsed into primitives and compared
// with the engine's recipe as data, so no painter, image or colour is involved; how the pieces
// look once painted is left to the render tests.
TEST_P(WorkedRowTest, DrawsTheListedPrimitives)
{
    // A reference to the case GoogleTest holds for this run, valid until the test ends.
    const WorkedRow& row = GetParam();
    // The text goes through the same parser as the lists in DrawsSameTest, so a change to the
    // notation affects both tests.
    const std::vector<DrawingPrimitive> expected = RecipeText::parse(QString::fromUtf8(row.expected));
    // The recipe depends on these three values alone, so a case needs neither a widget nor a tree.
    // The result is optional because a vector may have no recipe.
    const std::optional<DrawingRecipe> actual = rowBackgroundRecipe(row.vector, row.height, row.aboveWideRow);
    // Has to be an ASSERT: it leaves the test when there is no recipe, and the next statement
    // dereferences the optional, which is undefined behaviour when it is empty. The message gives
    // only the vector; the height and the flag can be found through the case's name.
    ASSERT_TRUE(actual.has_value()) << row.vector << " has no case";
    // The comparison yields just true or false, so the message writes out both lists to show which
    // piece or which order differs. The streamed part is evaluated only on failure, so passing
    // cases do not pay for the descriptions.
    EXPECT_TRUE(drawsSame(*actual, expected)) << "  drawn: " << describeRecipe(*actual).toStdString()
                                              << "\nlisted: " << describeRecipe(expected).toStdString();
}

// Makes one test for each element, named after the case, such as
// Rows/WorkedRowTest.DrawsTheListedPrimitives/t1_10101, so that a single row can be run with a
// filter. Without the lambda the tests would be numbered by position, and inserting a case would
// rename the ones after it.
INSTANTIATE_TEST_SUITE_P(Rows, WorkedRowTest, ::testing::ValuesIn(workedRows),
                         [](const ::testing::TestParamInfo<WorkedRow>& info) { return std::string(info.param.name); });

// The comparison itself: the same pieces in another order match only when no two
// overlapping pieces swap.
TEST(DrawsSameTest, OrderCountsOnlyWhereRectsOverlap)
{
    // Builds lists from the same notation as the table, so the pairs below can be set beside the
    // table's own entries.
    const auto list = [](const char* text) { return RecipeText::parse(QString::fromUtf8(text)); };
    // The line lies at y 25 and the bevel covers y 0 to 4. They span the same columns but share no
    // pixel, so either may be drawn first.
    const auto apart = list("fill light (0, 25, W−1, 1); bevel (0, 0, W−1, 5) at 90");
    const auto apartSwapped = list("bevel (0, 0, W−1, 5) at 90; fill light (0, 25, W−1, 1)");
    // This freedom lets a worked list put its pieces in another order than the engine does. A
    // comparison strictly by position would reject lists that give the same picture.
    EXPECT_TRUE(drawsSame(apart, apartSwapped));

    // The two rects meet in three pixels: the line covers x 0 to 29 at y 25, the shadow x 27 to 29
    // over y 0 to 25. The piece drawn later lies on top there, so the order shows. The table has
    // both orders: t3a3_31301 draws the line first, t3a3_131301 the shadow.
    const auto over = list("fill light (0, 25, 30, 1); shadow (27, 0, 3, 26) at 180");
    const auto under = list("shadow (27, 0, 3, 26) at 180; fill light (0, 25, 30, 1)");
    // Guards the other side of the rule: if overlapping pieces could swap too, the table's cases
    // with an order of their own would pass with the wrong one.
    EXPECT_FALSE(drawsSame(over, under));

    // Rects must agree exactly. These differ only in the last column, and both widths occur in the
    // table: t1_30112 has W−16 at the ordinary height and W−17 when widened.
    EXPECT_FALSE(drawsSame(list("fill dark (15, 25, W−16, 1)"), list("fill dark (15, 25, W−17, 1)")));
    // The first list has one piece more than the second, the bevel. In the table test the drawn
    // recipe is the first argument, so this stands for a row that draws something its case does
    // not list. Looking up just the listed pieces would let that pass.
    EXPECT_FALSE(drawsSame(apart, list("fill light (0, 25, W−1, 1)")));
}

} // namespace
