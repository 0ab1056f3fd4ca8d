/*
 * Makes an opaque random colour from three separate draws and hands it over in the form that
 * ColorAdditions::intColor gives.
 */
#include "model/tasks/HVTaskColor.h"

#include "model/records/HVModelGenerators.h"

#include "util/colours/ColorAdditions.h"

#include <QColor>

#include <cmath>

namespace {

float randomComponent()
{
    // A draw of 2^31 gives 0.5.
    return float(HVModelGenerators::randomUInt32()) * std::ldexp(1.0f, -32);
}

} // namespace

QByteArray HVTaskColor::randomColorData()
{
    const float red = randomComponent();
    const float green = randomComponent();
    const float blue = randomComponent();
    return ColorAdditions::intColor(QColor::fromRgbF(red, green, blue, 1.0f));
}
