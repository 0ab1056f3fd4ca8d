// The main window's size limits and full-screen behaviour by the state of its data display:
// a table, applied to the window as its minimum and maximum sizes. "Largest" is the largest
// single-precision float, as the window's own limits say "no limit"; Qt's widgets take at
// most QWIDGETSIZE_MAX, to which widgetSize() clamps it.
//
// The collection behaviour decides full screen: 128 (a full-screen primary window) lets the
// window go full screen, 0 does not. Pure functions.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QSizeF>

enum class MainWindowSizeState {
    LoadedWithDisplayHidden,
    LoadedWithDisplayShown,
    AfterHidingDisplay,
    AfterShowingDisplay,
};

class MainWindowSizeLimits
{
public:
    static constexpr double kLargest = 3.4028234663852886e38;
    static constexpr int kCollectionBehaviorNone = 0;
    static constexpr int kCollectionBehaviorFullScreenPrimary = 128;
    // The limits the window's own description gives (the state it is loaded in when the
    // data display is shown keeps them).
    static constexpr QSizeF kResourceMinimum{999, 499};
    static constexpr QSizeF kResourceMaximum{kLargest, kLargest};

    QSizeF minimum;
    QSizeF maximum;
    int collectionBehavior = kCollectionBehaviorNone;

    static MainWindowSizeLimits forState(MainWindowSizeState state, QSizeF resourceMinimum = kResourceMinimum,
                                         QSizeF resourceMaximum = kResourceMaximum);
    static bool allowsFullScreen(int collectionBehavior)
    {
        return collectionBehavior == kCollectionBehaviorFullScreenPrimary;
    }
    // A size in points as a widget's size limit.
    static QSize widgetSize(QSizeF size);

    // Room left around a window for the window manager's frame (title bar and borders),
    // which is not known before the window shows.
    static constexpr QSize kFrameAllowance{16, 48};
    // The size a window opened without a saved frame takes on a screen whose free area is
    // `available`: `size`, made smaller where the area less kFrameAllowance is smaller, but
    // never below `minimum`. An unknown area (empty) leaves `size`.
    static QSize fittedToScreen(QSize size, QSize minimum, QSize available);

    // How much of a restored frame must lie on one screen, with its top on that screen, for
    // the window to be restored where it was (its top is where the user takes hold of it).
    static constexpr QSize kReachable{100, 50};
    // A saved frame restored on the screens that exist now (their free areas, the first the
    // primary): where it was when it is reachable there; otherwise its size, fitted to the
    // primary screen, centred on it. No screens: the frame as it is.
    static QRect placedOnScreens(const QRect& frame, const QList<QRect>& screens, QSize minimum = QSize());
};
