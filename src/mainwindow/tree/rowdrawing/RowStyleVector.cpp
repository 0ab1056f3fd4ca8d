#include "mainwindow/tree/rowdrawing/RowStyleVector.h"

namespace RowStyle {

std::optional<Codes> decodeCaseVector(qint32 vector)
{
    if (vector <= 0)
        return std::nullopt;
    const Codes codes{int(vector / 10000), int(vector / 100 % 100), int(vector % 100)};
    if (!isCode(codes.previous) || !isCode(codes.own) || !isCode(codes.next))
        return std::nullopt;
    if (codes.own == NoRow) {
        // The footer: after a task row, with no row after it.
        if (codes.previous == NoRow || codes.next != NoRow)
            return std::nullopt;
        return codes;
    }
    switch (tierOf(codes.own)) {
    case 1:
        // A top-level task is followed only by a top-level task or a subtask.
        if (tierOf(codes.next) == 3)
            return std::nullopt;
        return codes;
    case 2:
        if (codes.previous == NoRow)
            return std::nullopt;
        return codes;
    case 3:
        if (codes.previous == NoRow || tierOf(codes.previous) == 1)
            return std::nullopt;
        return codes;
    default:
        return std::nullopt;
    }
}

} // namespace RowStyle
