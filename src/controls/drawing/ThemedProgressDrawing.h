// What the themed progress indicator draws, as values and pure functions of its state and
// of the animation step: the themes' colours, the filled part of the bar, the rise of the
// shown value, and where the particles (determinate bar) and stripes (indeterminate bar)
// stand at a step. Coordinates are the indicator's, y down. No widgets; any thread.
#pragma once

#include <QColor>
#include <QPolygonF>
#include <QRectF>

#include <array>
#include <vector>

namespace ThemedProgress {

// Themes: 1 graphite, 2 green, 3 red, 4 purple, 5 orange, 6 yellow, any other blue.
std::array<QColor, 5> themeColors(int theme);
// The five colours of theme 1, used under the desktop's graphite tint.
std::array<QColor, 5> graphiteColors();
// The bar's colours while its window is not the active one.
std::array<QColor, 4> inactiveColors();
// Where the five theme colours (and the four inactive ones: 0, 0.48, 0.49, 1) stand.
inline constexpr std::array<double, 5> kActiveStops{0.0, 0.48, 0.49, 0.82, 1.0};
inline constexpr std::array<double, 4> kInactiveStops{0.0, 0.48, 0.49, 1.0};

// The filled part of the bar: from (1, 1), round(fraction × width) wide and height − 3
// high, fraction = (value − minimum) / (maximum − minimum). An empty range (maximum not
// above minimum) or a value that is not a number fills nothing.
QRectF progressBarRect(QSizeF frame, double value, double minimum, double maximum);

// The rise of the shown value: linear from `from` to `to` over 0.3 seconds.
inline constexpr double kRiseSeconds = 0.3;
double riseValue(double from, double to, double elapsedSeconds);

// The animation's step after `step`: 1, 2, ..., 34, 1, ...; one step every 20 ms.
inline constexpr int kStepCount = 34;
inline constexpr int kStepIntervalMs = 20;
int nextStep(int step);

// A glowing particle over a determinate bar: a radial gradient from white at alpha 0.07 at
// `centre` to transparent at `radius`, inside `oval`, added onto what is below.
struct Particle
{
    QRectF oval;
    QPointF centre;
    double radius;
};
// The particles at `step` over the bar `bar` of an indicator `frameHeight` high; they move
// left one pixel per step.
std::vector<Particle> particles(const QRectF& bar, int step, double frameHeight);

// The stripes over an indeterminate bar at `step`: parallelograms leaning right, one every
// 33 pixels, moving right one pixel per step.
std::vector<QPolygonF> stripes(const QRectF& bar, int step, double frameHeight);
// The stripes' vertical gradient, top to bottom, at kInactiveStops.
std::array<QColor, 4> stripeColors();

} // namespace ThemedProgress
