/*
 * Works out the colours, strips and points that the bar buttons and toggle backgrounds are painted
 * from, without painting or keeping state. A container's pieces are framing lines one point wide
 * around a fill, with gradients chosen by the kind of line and the window's look. An unknown
 * identifier, value or icon name gives an empty list, so nothing is drawn.
 */
#include "mainwindow/chrome/bars/HVStatusbarLooks.h"

namespace {

// Pairs location i with alpha i; the active dark line gets 0.55 at 0, 1.0 at 0.2 and 0.62, and
// 0.35 at 1.0. The array references fix the length at four, which the loop relies on.
QGradientStops stops(const double (&locations)[4], const double (&alphas)[4])
{
    QGradientStops result;
    for (int i = 0; i < 4; ++i)
        result.append({locations[i], calibratedWhite(0.385, alphas[i])});
    return result;
}

} // namespace

QGradientStops HVStatusbarLooks::gradientStops(Line line, bool active)
{
    static const double lineLocations[4] = {0, 0.2, 0.62, 1.0};
    static const double fillLocations[4] = {0, 0.25, 0.57, 1.0};
    switch (line) {
    case Line::Dark:
        return active ? stops(lineLocations, {0.55, 1.0, 1.0, 0.35}) : stops(lineLocations, {0.4, 0.76, 0.76, 0.2});
    case Line::Medium:
        return active ? stops(lineLocations, {0.23, 0.4, 0.4, 0.13}) : stops(lineLocations, {0.08, 0.22, 0.22, 0});
    case Line::Light:
        return active ? stops(lineLocations, {0.1, 0.2, 0.2, 0.06}) : stops(lineLocations, {0.02, 0.08, 0.08, 0.02});
    case Line::Fill:
        return active ? stops(fillLocations, {0.02, 0.18, 0.15, 0}) : stops(fillLocations, {0.02, 0.12, 0.09, 0});
    }
    return {};
}

RecipeList HVStatusbarLooks::containerPieces(const QString& identifier, qint64 value, double height,
                                             bool active)
{
    struct Strip
    {
        Line line;
        double x;
    };
    QList<Strip> before;
    QList<Strip> after;
    QRectF fill;
    const bool oneSegmentLeft = (identifier == kShowTasksIdentifier && value == 1) ||
                                (identifier == kCompactTimingsIdentifier && value != 0);
    if (oneSegmentLeft) {
        before = {{Line::Dark, 0}, {Line::Medium, 1}, {Line::Light, 2}};
        after = {{Line::Light, 35}, {Line::Medium, 36}, {Line::Dark, 37}};
        // The fill starts after the three left lines and ends where the right ones begin, at 3 +
        // 32 = 35.
        fill = QRectF(3, 0, 32, height);
    } else if (identifier == kShowTasksIdentifier && value == 2) {
        // The left segment's layout moved right by 37, so its first dark line lies where the left
        // segment has its last.
        before = {{Line::Dark, 37}, {Line::Medium, 38}, {Line::Light, 39}};
        after = {{Line::Light, 72}, {Line::Medium, 73}, {Line::Dark, 74}};
        fill = QRectF(40, 0, 32, height);
    } else if (identifier == kShowTasksIdentifier && value == 3) {
        before = {{Line::Dark, 0}, {Line::Medium, 1}, {Line::Light, 2}};
        // The line at 37 parts the two merged segments; it comes with the later strips because the
        // fill, from 3 to 72, would otherwise be painted over it.
        after = {{Line::Medium, 37}, {Line::Light, 72}, {Line::Medium, 73}, {Line::Dark, 74}};
        fill = QRectF(3, 0, 69, height);
    } else {
        return {};
    }
    RecipeList pieces;
    auto strip = [&](const Strip& s) {
        pieces.gradient(gradientStops(s.line, active), QRectF(s.x, 0, 1, height), -90);
    };
    for (const Strip& s : before)
        strip(s);
    pieces.gradient(gradientStops(Line::Fill, active), fill, -90);
    for (const Strip& s : after)
        strip(s);
    return pieces;
}

QList<QPointF> HVStatusbarLooks::chevron(const QString& iconName, bool buttonStateOn)
{
    // The points lie in a 24 by 24 square and the middle one is the tip: at x = 9.5 it points
    // left, at 14.5 right.
    if (iconName == QLatin1String("MinimizeButton"))
        return {{14.5, 17.5}, {9.5, 12}, {14.5, 6.5}};
    if (iconName == QLatin1String("MaximizeButton"))
        return {{9.5, 6.5}, {14.5, 12}, {9.5, 17.5}};
    if (iconName == QLatin1String("ShowButton")) {
        // With y downwards, the tip at 16.5 points down (on) and the one at 9.5 points up (off).
        if (buttonStateOn)
            return {{6.5, 11.5}, {12, 16.5}, {17.5, 11.5}};
        return {{17.5, 14.5}, {12, 9.5}, {6.5, 14.5}};
    }
    return {};
}

QColor HVStatusbarLooks::chevronColor(bool pressed)
{
    return pressed ? QColor::fromRgbF(0, 0, 0, 1) : QColor::fromRgbF(0.35f, 0.35f, 0.35f, 1);
}
