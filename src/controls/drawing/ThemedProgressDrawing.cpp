/*
 * Computes the colours and geometry of a progress bar as plain values, with no state kept between
 * calls. The caller owns the animation step: it advances the step with nextStep and hands it, with
 * the bar's rectangle, to particles or stripes, so equal arguments give an equal picture. The
 * colour arrays pair by index with the stop arrays in the header, so the length and order of both
 * must change together.
 */
#include "controls/drawing/ThemedProgressDrawing.h"

#include <algorithm>
#include <cmath>

namespace ThemedProgress {
namespace {

QColor rgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }
QColor grey(double w) { return rgb(w, w, w); }

// Shared by particles and stripes, and the two extra shapes make up for those shifted past an edge
// by the step. A bar 340 wide gives 10 + 2 = 12.
int particleCount(const QRectF& bar) { return int(std::lround(bar.width() / 34.0)) + 2; }

} // namespace

std::array<QColor, 5> themeColors(int theme)
{
    switch (theme) {
    case 1:
        return graphiteColors();
    case 2: // green
        return {rgb(0.787, 0.904, 0.765), rgb(0.562, 0.795, 0.518), rgb(0.46, 0.742, 0.404),
                rgb(0.546, 0.786, 0.501), rgb(0.732, 0.876, 0.701)};
    case 3: // red
        return {rgb(0.873, 0.637, 0.643), rgb(0.761, 0.344, 0.357), rgb(0.729, 0.263, 0.279),
                rgb(0.78, 0.396, 0.408), rgb(0.853, 0.583, 0.59)};
    case 4: // purple
        return {rgb(0.86, 0.708, 0.811), rgb(0.801, 0.552, 0.714), rgb(0.777, 0.473, 0.669),
                rgb(0.82, 0.592, 0.751), rgb(0.894, 0.739, 0.864)};
    case 5: // orange
        return {rgb(0.926, 0.682, 0.535), rgb(0.885, 0.522, 0.32), rgb(0.865, 0.446, 0.225),
                rgb(0.885, 0.526, 0.332), rgb(0.936, 0.727, 0.604)};
    case 6: // yellow
        return {rgb(0.926, 0.887, 0.535), rgb(0.885, 0.795, 0.32), rgb(0.865, 0.724, 0.225),
                rgb(0.885, 0.763, 0.332), rgb(0.936, 0.883, 0.604)};
    default: // blue
        return {rgb(0.635, 0.766, 0.957), rgb(0.395, 0.647, 0.935), rgb(0.248, 0.582, 0.935),
                rgb(0.425, 0.7, 0.947), rgb(0.622, 0.842, 0.957)};
    }
}

std::array<QColor, 5> graphiteColors()
{
    return {rgb(0.688, 0.718, 0.765), rgb(0.527, 0.58, 0.646), rgb(0.448, 0.511, 0.598),
            rgb(0.493, 0.554, 0.633), rgb(0.729, 0.779, 0.807)};
}

std::array<QColor, 4> inactiveColors() { return {grey(0.845), grey(0.737), grey(0.665), grey(0.585)}; }

QRectF progressBarRect(QSizeF frame, double value, double minimum, double maximum)
{
    const double range = maximum - minimum;
    // A zero range divides to infinity or NaN here, which the next test turns into an empty bar.
    double fraction = (value - minimum) / range;
    // Written as a negated comparison so that a NaN range also counts as empty.
    if (!(range > 0) || !std::isfinite(fraction))
        fraction = 0;
    // For example, 30 in a range of 0 to 100 over a frame 200 wide fills round(0.3 × 200) = 60
    // pixels.
    return {1, 1, double(std::lround(fraction * frame.width())), frame.height() - 3};
}

double riseValue(double from, double to, double elapsedSeconds)
{
    // Past the end the target itself is returned, so the rise neither overshoots nor stops short
    // by a rounding error.
    if (elapsedSeconds >= kRiseSeconds)
        return to;
    if (elapsedSeconds <= 0)
        return from;
    return from + (to - from) * (elapsedSeconds / kRiseSeconds);
}

// Step 34 is followed by 1, and a counter that starts at 0 also goes to 1.
int nextStep(int step) { return (step >= kStepCount ? 0 : step) + 1; }

std::vector<Particle> particles(const QRectF& bar, int step, double frameHeight)
{
    std::vector<Particle> result;
    if (bar.isEmpty())
        return result;
    const int n = particleCount(bar);
    for (int i = 0; i < n; ++i) {
        // Ovals are 34 wide but 32 apart, so neighbours overlap by 2. The first starts at -1 at
        // step 1 and at -34 at step 34, just outside the left edge.
        const double x = 32.0 * i - step;
        result.push_back({QRectF(x, frameHeight - 18, 34, 15), QPointF(x + 17, frameHeight / 2), 12.72});
    }
    return result;
}

std::vector<QPolygonF> stripes(const QRectF& bar, int step, double frameHeight)
{
    std::vector<QPolygonF> result;
    if (bar.isEmpty())
        return result;
    const int n = particleCount(bar);
    for (int i = 0; i < n; ++i) {
        // The spacing of 33 equals the distance from step 1 to step 34, so stripe i at step 34
        // stands where stripe i + 1 stands at step 1 and the wrap shows no jump. Changing the
        // spacing or kStepCount alone would break this.
        const double p = step + 33.0 * i;
        // Both horizontal edges are 17 wide, and the lower one is shifted 17 to the right of the
        // upper one.
        result.push_back(QPolygonF({QPointF(p - 30, 0), QPointF(p - 13, 0), QPointF(p + 4, frameHeight),
                                    QPointF(p - 13, frameHeight)}));
    }
    return result;
}

std::array<QColor, 4> stripeColors() { return {rgb(0.917, 0.917, 0.916), grey(1.0), grey(0.951), grey(0.907)}; }

} // namespace ThemedProgress
