/*
 * Supplies the window's size limits for each display state and fits window frames to the screens
 * at hand. forState() gives limits in points, which widgetSize() converts for Qt.
 * placedOnScreens() keeps a reachable frame and otherwise shrinks it with fittedToScreen() and
 * centres it. All of them are static and keep no state.
 */
#include "mainwindow/chrome/MainWindowSizeLimits.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

MainWindowSizeLimits MainWindowSizeLimits::forState(MainWindowSizeState state, QSizeF resourceMinimum,
                                                    QSizeF resourceMaximum)
{
    MainWindowSizeLimits limits;
    switch (state) {
    case MainWindowSizeState::LoadedWithDisplayHidden:
        // The maximum width first, keeping the maximum height, then the minimum width,
        // keeping the minimum height.
        limits.maximum = QSizeF(916, resourceMaximum.height());
        limits.minimum = QSizeF(535, resourceMinimum.height());
        limits.collectionBehavior = kCollectionBehaviorNone;
        break;
    case MainWindowSizeState::LoadedWithDisplayShown:
        limits.minimum = resourceMinimum;
        limits.maximum = resourceMaximum;
        limits.collectionBehavior = kCollectionBehaviorFullScreenPrimary;
        break;
    // The two states after a toggle use fixed heights and ignore the resource sizes passed in.
    case MainWindowSizeState::AfterHidingDisplay:
        limits.minimum = QSizeF(535, 499);
        limits.maximum = QSizeF(916, kLargest);
        limits.collectionBehavior = kCollectionBehaviorNone;
        break;
    case MainWindowSizeState::AfterShowingDisplay:
        limits.minimum = QSizeF(999, 499);
        limits.maximum = QSizeF(kLargest, kLargest);
        limits.collectionBehavior = kCollectionBehaviorFullScreenPrimary;
        break;
    }
    return limits;
}

QSize MainWindowSizeLimits::widgetSize(QSizeF size)
{
    // The cap comes before the cast, because kLargest does not fit an int. Rounding up turns 998.2
    // into 999, so a minimum is not undercut.
    auto clamp = [](double v) {
        if (std::isnan(v) || v <= 0)
            return 0;
        return int(std::min(std::ceil(v), double(QWIDGETSIZE_MAX)));
    };
    return QSize(clamp(size.width()), clamp(size.height()));
}

QSize MainWindowSizeLimits::fittedToScreen(QSize size, QSize minimum, QSize available)
{
    if (available.isEmpty())
        return size;
    const QSize room = available - kFrameAllowance;
    // On a 1920 by 1080 area, 2000 by 1200 becomes 1904 by 1032. The minimum is applied last, so
    // it wins even where the window then exceeds the screen.
    return QSize(std::max(minimum.width(), std::min(size.width(), room.width())),
                 std::max(minimum.height(), std::min(size.height(), room.height())));
}

QRect MainWindowSizeLimits::placedOnScreens(const QRect& frame, const QList<QRect>& screens, QSize minimum)
{
    if (screens.isEmpty() || frame.isEmpty())
        return frame;
    for (const QRect& screen : screens) {
        // Each screen is tested alone: a frame showing 60 points of width on each of two screens
        // is not reachable.
        const QRect shown = frame.intersected(screen);
        if (shown.width() >= kReachable.width() && shown.height() >= kReachable.height()
            && frame.top() >= screen.top() && frame.top() <= screen.bottom())
            return frame;
    }
    const QRect primary = screens.first();
    // The default minimum is an invalid QSize of -1 by -1, which constrains nothing.
    QRect placed(QPoint(), fittedToScreen(frame.size(), minimum, primary.size()));
    placed.moveCenter(primary.center());
    return placed;
}
