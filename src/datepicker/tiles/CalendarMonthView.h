// The day tiles of one month cell: seven columns for the cell's week rows. It gives each
// tile its day and how to show it (showDates), paints the tiles itself and finds the tile
// under a point; the tiles are plain state (CalendarTileView), not widgets. The tiles'
// entries come from the snapshot the month list shows (setSnapshot); the selected range and
// the "all selected" flag come from the list as well.
//
// The drawn tiles are kept in an image: a paint that only moves the view (the list
// scrolling) copies them from there, and a tile is drawn anew only after something it shows
// changed. So whoever changes a tile's state from outside asks for its redraw through
// redrawTile (or redrawAll), never through a bare update(). Main thread only.
#pragma once

#include "datepicker/tiles/CalendarTileView.h"

#include <QImage>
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

    void setSnapshot(std::shared_ptr<const DatePickerSnapshot> snapshot)
    {
        m_snapshot = std::move(snapshot);
        redrawAll();
    }
    // Every tile is drawn again when the flag changes.
    void setAllSelected(bool allSelected)
    {
        if (m_allSelected == allSelected)
            return;
        m_allSelected = allSelected;
        redrawAll();
    }
    // After a change of what a tile or every tile shows (their state, the snapshot's
    // entries, the colours): drawn again at the next paint.
    void redrawTile(int index);
    void redrawAll();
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
    // The tiles as last drawn, and which of them must be drawn again (all of them while the
    // image is null: made at the next paint). A view in the list's pool keeps its image, so
    // a month scrolled back into view is copied, not drawn.
    QImage m_drawn;
    std::vector<bool> m_stale;
};
