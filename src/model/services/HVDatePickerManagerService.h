// The date range picker's shared state, as the typed user defaults reach it through
// HVDelegate (while the main window has one).
#pragma once

class HVDatePickerManagerService
{
public:
    virtual ~HVDatePickerManagerService() = default;
    virtual void setAllSelectedInDatePicker(bool allSelected) = 0;
};
