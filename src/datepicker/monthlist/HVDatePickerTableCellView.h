// The cell of a month of the date picker's list, 270 points wide: the year label column
// (x 0 to 30), the side strip with the month name turned by 90 degrees (x 30 to 60), and
// the month's day tiles (CalendarMonthView, from x 60). The labels are painted here from
// their layout (MonthCellLayout); the strip itself draws nothing (the row paints the
// shades). The labels stay drawn in an image until they or the tiles' height change (the
// list repaints every row at each scroll step). Clicks pass through to the list. Main
// thread only.
#pragma once

#include "controls/drawing/HVPaintCache.h"
#include "datepicker/monthlist/MonthCellLayout.h"
#include "util/dates/HVDate.h"

#include <QWidget>

class QPainter;

class CalendarMonthView;
class DatePickerSnapshot;

// What a month cell was last set up with: a cell the list takes back for the same month
// (scrolling back and forth) keeps its tiles and their drawing when nothing here changed.
struct MonthCellConfiguration
{
    qint64 row = -1;
    qint64 numberOfRows = 0;
    HVDate month = 0;
    HVDate firstShownDay = 0;
    HVDate earliest = 0;
    HVDate latest = 0;
    qint32 tileRows = 0;
    qint32 darkLightDistribution = 0;
    bool monthEnds = false;
    bool extra = false;
    const DatePickerSnapshot* snapshot = nullptr;
    bool operator==(const MonthCellConfiguration&) const = default;
};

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
    // A January cell: its year label's bottom edge in the cell (y down from its top); the
    // list hides the label once it has scrolled up to the static year label's line.
    bool isJanuary() const { return m_showLabels && !m_layout.yearText.isEmpty(); }
    double yearLabelBottom() const;
    bool yearLabelShown() const { return m_yearLabelShown; }
    void setYearLabelShown(bool shown);

    // Text turned by 90 degrees in `box`, reading upward from the box's bottom end, its
    // line's top against the box's left side (the month and year labels).
    static void drawTurned(QPainter& painter, const QString& text, const QFont& font, const QRectF& box,
                           const QColor& background);

    // Set by the list's delegate when it sets the cell up.
    MonthCellConfiguration configuration;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawLabels(QPainter& painter, double weeksHeight) const;
    QRectF yearLabelRect(double weeksHeight) const;

    CalendarMonthView* m_monthView;
    MonthCellLayout m_layout;
    bool m_showLabels = false;
    bool m_yearLabelShown = true;
    HVPaintCache m_drawn;
};
