// The cell of a month of the date picker's list, 270 points wide: the year label column
// (x 0 to 30), the side strip with the month name turned by 90 degrees (x 30 to 60), and
// the month's day tiles (CalendarMonthView, from x 60). The labels are painted here from
// their layout (MonthCellLayout); the strip itself draws nothing (the row paints the
// shades). Clicks pass through to the list. Main thread only.
#pragma once

#include "datepicker/monthlist/MonthCellLayout.h"

#include <QWidget>

class CalendarMonthView;

class HVDatePickerTableCellView : public QWidget
{
public:
    static constexpr int kWidth = 270;

    explicit HVDatePickerTableCellView(QWidget* parent = nullptr);

    CalendarMonthView* monthView() const { return m_monthView; }
    // The labels; `showLabels` false for the extra last row (no month and no year).
    void setLabels(const MonthCellLayout& layout, bool showLabels);
    const MonthCellLayout& labels() const { return m_layout; }
    bool showsLabels() const { return m_showLabels; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CalendarMonthView* m_monthView;
    MonthCellLayout m_layout;
    bool m_showLabels = false;
};
