// The date range picker in its column of the main window, as the main window uses it; the
// date picker implements it, tests use fakes. Without one the column stays empty. Main
// thread only.
#pragma once

// The date range picker in its column of the main window: its month table redraws after the
// picker's manager changed the all-selected flag. It observes "HideDataDisplay" and
// "ShowDataDisplay" itself.
class DatePickerViewInterface
{
public:
    virtual ~DatePickerViewInterface() = default;
    virtual void reloadData() = 0;
    virtual void reloadVisibleTileViews() = 0;
};
