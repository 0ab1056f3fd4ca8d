// The looks of the main window's bar buttons and title-bar toggles, as data:
//
// - the pressed segments behind a group of toggles (HVStatusbarButtonContainerView): the
//   group "showtasks" shows the two bits of "HVShowTasks" (archived tasks left, current
//   tasks right, 37 points each), "compacttimings" the flag "HVCompactTimings"; a pressed
//   segment is framed on each side by a dark, a medium and a light line over a faint fill,
//   and two pressed neighbours merge with one medium line between them; the four
//   gradients are white 0.385 at alphas of an active look (the window is the main window
//   and the application is active, or the window is full screen) or an inactive one;
// - the chevron a bar button draws in place of an image ("MinimizeButton",
//   "MaximizeButton", "ShowButton" by the button's state; a name that begins with "HV"
//   names an image, any other name draws nothing).
// Pure functions.
#pragma once

#include "controls/drawing/RecipeList.h"

#include <QList>
#include <QPointF>
#include <QString>

class HVStatusbarLooks
{
public:
    static inline const QString kShowTasksIdentifier = QStringLiteral("showtasks");
    static inline const QString kCompactTimingsIdentifier = QStringLiteral("compacttimings");
    static constexpr int kSegmentWidth = 37;

    enum class Line { Dark, Medium, Light, Fill };
    static QGradientStops gradientStops(Line line, bool active);

    // The pieces of a container with `identifier` whose setting is `value` (the show-tasks
    // mode, or 0 / 1 for the compact-timings flag), `height` points high, in drawing order
    // (widget coordinates).
    static RecipeList containerPieces(const QString& identifier, qint64 value, double height, bool active);

    // The chevron of a bar button without an image; empty when nothing is drawn. Points in
    // the button's coordinates (y downwards), stroked 2 wide.
    static QList<QPointF> chevron(const QString& iconName, bool buttonStateOn);
    static QColor chevronColor(bool pressed);
    static bool usesImage(const QString& iconName) { return iconName.startsWith(QStringLiteral("HV")); }

    // The alpha of a bar button while its window is (not) the main window.
    static constexpr double kActiveButtonAlpha = 1.0;
    static constexpr double kInactiveButtonAlpha = 0.55;
    // The glow of a pressed button and how long it stays after the release.
    static constexpr double kGlowOpacity = 0.9;
    static constexpr double kGlowFadeDelay = 0.2;
    static constexpr double kGlowRadius = 4;
};
