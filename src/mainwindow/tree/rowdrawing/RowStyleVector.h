// The display style vector of a task tree row: previous code × 10000 + own code × 100 +
// next code, a signed 32-bit integer made by the task tree's row model.
//
// A code is 1, 2 or 3 for an unselected task of that tier, 11, 12 or 13 for a selected
// one, and 50 for no row: before the first row (so a first row is 500000 + own × 100 +
// next), after the last task row, and as the footer's own code (the footer is previous ×
// 10000 + 5050). The tier of a code is the code modulo 10.
//
// 216 vectors have a background: a tier-1 row after any code (50 included) with a next code
// of 1, 2, 11, 12 or 50 (70); a tier-2 row after 1, 2, 3, 11, 12 or 13 with any next code
// (84); a tier-3 row after 2, 3, 12 or 13 with any next code (56); and the six footers.
#pragma once

#include <QtGlobal>

#include <optional>

namespace RowStyle {

constexpr int NoRow = 50;

// Heights the row view tells apart. A task row is 26 high and the footer 15. The row right
// below the drop gap of a drag is widened to exactly 38: its top 12 points are the gap and
// its own drawing lies 12 lower. The footer is 25 high while the gap is at the end of the
// list (26 when the dragged task is the last task row).
constexpr int TaskRowHeight = 26;
constexpr int FooterHeight = 15;
constexpr int WidenedRowHeight = 38;
constexpr int WidenedFooterHeight = 25;
constexpr int GapHeight = 12;

// The three codes of a vector; nothing is checked.
struct Codes
{
    int previous = 0;
    int own = 0;
    int next = 0;
};

constexpr bool isCode(int code)
{
    return code == 1 || code == 2 || code == 3 || code == 11 || code == 12 || code == 13 || code == NoRow;
}
constexpr bool isTaskCode(int code) { return code != NoRow && isCode(code); }
constexpr int tierOf(int code) { return code % 10; }
constexpr bool isSelected(int code) { return code > 10 && code < NoRow; }

constexpr qint32 vectorOf(int previous, int own, int next) { return previous * 10000 + own * 100 + next; }

// The codes of a vector that has a background, else none (0, negatives, and every vector
// outside the 216).
std::optional<Codes> decodeCaseVector(qint32 vector);

// The index of a code among 1, 2, 3, 11, 12, 13, 50 (0 to 6), or −1.
constexpr int codeIndex(int code)
{
    switch (code) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 11: return 3;
    case 12: return 4;
    case 13: return 5;
    case NoRow: return 6;
    default: return -1;
    }
}
constexpr int CodeCount = 7;
constexpr int AllCodes[CodeCount] = {1, 2, 3, 11, 12, 13, NoRow};

} // namespace RowStyle
