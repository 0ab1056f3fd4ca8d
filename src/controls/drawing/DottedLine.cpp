/*
 * Steps along a length 3 pixels at a time, so 7 gives 0, 3 and 6, while zero or less gives none.
 */
#include "controls/drawing/DottedLine.h"

namespace DottedLine {

std::vector<int> dotOffsets(int length)
{
    std::vector<int> offsets;
    for (int x = 0; x < length; x += 3)
        offsets.push_back(x);
    return offsets;
}

QColor darkColor() { return QColor::fromRgbF(0.643137f, 0.643137f, 0.643137f); }
QColor lightColor() { return QColor(Qt::white); }

} // namespace DottedLine
