// The row widget of a month of the date picker's list: paints the row's background (grid,
// data-span outline, side strip shades, month end, year mark; see MonthRowBackground) from
// the settings the list's data source gives it, kept drawn while the settings stay (the list
// repaints every row at each scroll step). Main thread only.
#pragma once

#include "controls/drawing/HVPaintCache.h"
#include "datepicker/monthlist/MonthRowSettings.h"

#include <QWidget>

class HVDatePickerTableRowView : public QWidget
{
public:
    explicit HVDatePickerTableRowView(QWidget* parent = nullptr);

    const MonthRowSettings& settings() const { return m_settings; }
    void setSettings(const MonthRowSettings& settings);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MonthRowSettings m_settings;
    HVPaintCache m_drawn;
};
