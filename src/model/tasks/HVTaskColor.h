// The random colour of new tasks, in the 4-byte task colour form.
#pragma once

#include <QByteArray>

namespace HVTaskColor {

// Red, green and blue each a draw of HVModelGenerators::randomUInt32() times 2^-32 in
// single precision (so a component can come out as exactly 1), alpha 1.
QByteArray randomColorData();

} // namespace HVTaskColor
