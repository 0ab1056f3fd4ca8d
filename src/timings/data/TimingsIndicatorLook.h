// The look of the colour dot of a timings table row: the notes mark's colour by the
// perceived brightness of the dot's colour (a light dot gets a dark mark), and the
// shadow's colour (the dot's colour blended towards a dark ochre). Pure; main thread (the
// colour manager).
#pragma once

#include <QColor>

class TimingsIndicatorLook
{
public:
    TimingsIndicatorLook() = delete;

    // sqrt(0.241 R² + 0.691 G² + 0.068 B²) of the colour in RGB, 0 to 1.
    static double perceivedBrightness(const QColor& color);
    // Above 0.7: the colour manager's dark text; else the first tier's row colour.
    static QColor notesMarkColor(const QColor& fill);
    // The fill blended with fraction 0.6 of (0.2307, 0.2047, 0.0414, alpha 0.7).
    static QColor shadowColor(const QColor& fill);

    static constexpr double kMarkBrightnessLimit = 0.7;
};
