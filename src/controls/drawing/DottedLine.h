// The dots of the two-tone dotted separator lines: every 3 pixels a dark dot (grey
// 164/255) beside a light one (white). Pure; any thread.
#pragma once

#include <QColor>

#include <vector>

namespace DottedLine {
// The dots along `length` pixels: 0, 3, 6, ... while less than the length.
std::vector<int> dotOffsets(int length);
QColor darkColor();
QColor lightColor();
} // namespace DottedLine
