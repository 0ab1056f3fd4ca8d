// The day tiles of one month cell: seven columns for the cell's week rows. It gives each
// tile its day and how to show it (showDates), paints the tiles itself and finds the tile
// under a point; the tiles are plain state (CalendarTileView), not widgets. The tiles'
// entries come from the snapshot the month list shows (setSnapshot); the selected range and
// the "all selected" flag come from the list as well. Main thread only.
#pragma once

#include "datepicker/tiles/CalendarTileView.h"

#include <QWidget>

#include <memory>
#include <vector>

class CalendarMonthView : public QWidget
{
public:
    explicit CalendarMonthView(QWidget* parent = nullptr);

    CalendarDate calendarDateOfMonth;
    qint32 rowOfThisMonthStartingAtOne = 1;
    qint32 totalNumberOfRows = 1;
    qint32 darkLightDistribution = 4;
    bool monthEndsWithinCalendarMonthView = false;
    bool showOnlyFirstRowOfTiles = false;

    // Builds the grid of `rows` week rows, top-aligned, tiles ordered left to right from the
    // top week row.
    void drawRowsOfTiles(qint16 rows);
    // Gives the tiles the leading days, then the month's own days (days past the last tile
    // are dropped): their day, whether their number shows, and whether they lie in the data
    // span [earliest, latest] and on its edges.
    void showDates(const QList<CalendarDate>& dates, const QList<CalendarDate>& leadingAdjacentDates,
                   const CalendarDate& earliest, const CalendarDate& latest);

    void setSnapshot(std::shared_ptr<const DatePickerSnapshot> snapshot) { m_snapshot = std::move(snapshot); }
    // Every tile is drawn again when the flag changes.
    void setAllSelected(bool allSelected)
    {
        if (m_allSelected == allSelected)
            return;
        m_allSelected = allSelected;
        update();
    }
    void setRange(HVDate start, HVDate end);
    // After a range change: redraws the tiles whose band changes.
    void updateSelectionOverlays(HVDate start, HVDate end);

    std::vector<CalendarTileView>& tiles() { return m_tiles; }
    const std::vector<CalendarTileView>& tiles() const { return m_tiles; }
    // The index of the tile under `point` (this view's coordinates); -1 for none.
    int tileAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<CalendarTileView> m_tiles;
    std::shared_ptr<const DatePickerSnapshot> m_snapshot;
    bool m_allSelected = false;
    HVDate m_rangeStart = 0;
    HVDate m_rangeEnd = 0;
};
