// The date range picker in its column of the main window, as the main window uses it; the
// date picker implements it, tests use fakes. Without one the column stays empty. Main
// thread only.
#pragma once

#include <QColor>
#include <QtGlobal>

class QWidget;

// Where the date range picker goes in the main window: its column (the month list), the
// header strip whose left part takes the picker's title bar (the range-mode control), and
// the column's bottom bar (beside the extended-view toggle). The window owns them.
struct DatePickerHost
{
    QWidget* column = nullptr;
    QWidget* titleBarView = nullptr;
    QWidget* bottomBarContainer = nullptr;
    // The colour the window paints under the column (none: unknown). The picker's background
    // is kept composed over an opaque one, so the window skips its fill there.
    QColor underlay = QColor();
};

// The date range picker in its column of the main window: its month table redraws after the
// picker's manager changed the all-selected flag; the main menu's range items read and
// choose its range mode. It observes "HideDataDisplay" and "ShowDataDisplay" itself.
class DatePickerViewInterface
{
public:
    virtual ~DatePickerViewInterface() = default;
    virtual void reloadData() = 0;
    virtual void reloadVisibleTileViews() = 0;
    // Whether the picker takes range selections (clicks, keys, the range modes and the
    // menus' range items); a picker that only shows its months answers false, and the range
    // items stay disabled.
    virtual bool selectsRanges() const { return true; }
    // The selected segment of the range-mode control (0 last day, 1 custom, 2 all time; -1
    // without one).
    virtual int rangeModeSegment() const { return -1; }
    // Selects that segment and applies it as the control's own action does: the mode
    // changes on the next pass of the event loop and "TimeIntervalChanged" is posted once.
    virtual void selectRangeModeSegment(int segment) { Q_UNUSED(segment); }
};
