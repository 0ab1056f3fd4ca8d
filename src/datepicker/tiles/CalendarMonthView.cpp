/*
 * Lays out a month cell's day tiles, assigns their days and paints them through a cached image.
 * drawRowsOfTiles() must build the grid before showDates() can fill it, and the snapshot, flag and
 * range set on the view are handed to the tiles when they are drawn. Changes mark tiles stale and
 * request a paint; paintEvent() redraws the stale tiles it exposes, then copies the exposed area
 * to the screen.
 */
#include "datepicker/tiles/CalendarMonthView.h"

#include "controls/drawing/RecipeRenderer.h"

#include <QPaintEvent>
#include <QPainter>

CalendarMonthView::CalendarMonthView(QWidget* parent) : QWidget(parent)
{
    // Mouse events pass through to the widget underneath, which can use tileAt() to find the day.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CalendarMonthView::drawRowsOfTiles(qint16 rows)
{
    // A negative row count becomes an empty grid. Three rows give 21 tiles in a view of 210 by 78.
    const int n = std::max<int>(0, rows);
    resize(7 * CalendarTileView::kWidth, n * CalendarTileView::kHeight);
    m_tiles.clear();
    m_tiles.reserve(size_t(n) * 7);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < 7; ++c)
            m_tiles.emplace_back(QPoint(c * CalendarTileView::kWidth, r * CalendarTileView::kHeight));
    redrawAll();
}

void CalendarMonthView::showDates(const QList<CalendarDate>& dates, const QList<CalendarDate>& leadingAdjacentDates,
                                  const CalendarDate& earliest, const CalendarDate& latest)
{
    const CalendarDate gridFirst = !leadingAdjacentDates.isEmpty() ? leadingAdjacentDates.first()
                                   : !dates.isEmpty()             ? dates.first()
                                                                  : CalendarDate();
    // Both comparisons are strict: a grid that touches the first or last data day must take the
    // per-day path below, which sets the edge flags.
    const bool allInside = !dates.isEmpty() && gridFirst.hvDate() > earliest.hvDate()
                           && dates.last().hvDate() < latest.hvDate();
    size_t i = 0;
    const auto place = [&](const CalendarDate& day, bool leading) {
        if (i >= m_tiles.size())
            return;
        CalendarTileView& tile = m_tiles[i++];
        // Dropping the old day first makes setDate() mark the tile for redraw even when it gets
        // the same day again.
        tile.resetState();
        tile.setDate(day);
        // Leading days lose their number in the month's first row. The month's own days lose it in
        // the last of two or more rows, when the month does not end in this view or just the first
        // row of tiles is shown: row 5 of 5 hides them, row 4 of 5 and row 1 of 1 do not.
        if (leading)
            tile.hideDayNumber = rowOfThisMonthStartingAtOne == 1;
        else
            tile.hideDayNumber = totalNumberOfRows >= 2 && rowOfThisMonthStartingAtOne == totalNumberOfRows
                                 && (!monthEndsWithinCalendarMonthView || showOnlyFirstRowOfTiles);
        if (allInside) {
            tile.background = true;
            tile.earliestBackgroundEdge = false;
            tile.latestBackgroundEdge = false;
        } else if (day.hvDate() < earliest.hvDate() || day.hvDate() > latest.hvDate()) {
            // The edge flags may stay as they were, since recipe() reads them for days with a
            // background.
            tile.background = false;
        } else {
            tile.background = true;
            tile.earliestBackgroundEdge = day == earliest;
            tile.latestBackgroundEdge = day == latest;
        }
    };
    for (const CalendarDate& day : leadingAdjacentDates)
        place(day, true);
    for (const CalendarDate& day : dates)
        place(day, false);
    redrawAll();
}

void CalendarMonthView::setRange(HVDate start, HVDate end)
{
    // Stores the range without asking for a redraw; updateSelectionOverlays() adds that part.
    m_rangeStart = start;
    m_rangeEnd = end;
}

void CalendarMonthView::updateSelectionOverlays(HVDate start, HVDate end)
{
    setRange(start, end);
    for (size_t i = 0; i < m_tiles.size(); ++i)
        if (m_tiles[i].hasDate() && m_tiles[i].updateSelectionOverlayIfNeeded(start, end))
            redrawTile(int(i));
}

void CalendarMonthView::redrawTile(int index)
{
    if (index < 0 || size_t(index) >= m_tiles.size())
        return;
    // The stale list is sized in paintEvent(), so it can be shorter than the grid until then; the
    // size mismatch makes that paint redraw the tiles anyway.
    if (size_t(index) < m_stale.size())
        m_stale[size_t(index)] = true;
    update(m_tiles[size_t(index)].frame());
}

void CalendarMonthView::redrawAll()
{
    m_drawn = QImage();
    update();
}

int CalendarMonthView::tileAt(QPoint point) const
{
    // Integer division rounds toward zero, so without this test x = -5 would land in column 0.
    if (point.x() < 0 || point.y() < 0)
        return -1;
    const int c = point.x() / CalendarTileView::kWidth;
    const int r = point.y() / CalendarTileView::kHeight;
    const int index = r * 7 + c;
    // The column needs its own test: x = 210 in the top row gives column 7 and index 7, which is
    // the first tile of the second row.
    if (c >= 7 || index >= int(m_tiles.size()))
        return -1;
    return index;
}

void CalendarMonthView::paintEvent(QPaintEvent* event)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // A new size, pixel ratio or tile count makes the old image unusable. At ratio 2, a view of
    // 210 by 78 needs 420 by 156 pixels.
    if (m_drawn.isNull() || m_drawn.size() != pixels || m_drawn.devicePixelRatio() != ratio
        || m_stale.size() != m_tiles.size()) {
        m_drawn = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_drawn.setDevicePixelRatio(ratio);
        m_drawn.fill(Qt::transparent);
        m_stale.assign(m_tiles.size(), true);
    }
    // The tiles the paint shows that changed since they were drawn: drawn into the image.
    const QRect area = event->rect();
    {
        QPainter painter(&m_drawn);
        RecipeRenderer& renderer = RecipeRenderer::shared();
        const QSizeF size(CalendarTileView::kWidth, CalendarTileView::kHeight);
        for (size_t i = 0; i < m_tiles.size(); ++i) {
            CalendarTileView& tile = m_tiles[i];
            // A stale tile outside the exposed area keeps its mark and is drawn when a later paint
            // reaches it.
            if (!m_stale[i] || !area.intersects(tile.frame()))
                continue;
            m_stale[i] = false;
            painter.save();
            painter.setClipRect(tile.frame());
            // Source mode replaces pixels, so the transparent fill erases the old tile; with
            // SourceOver it would change nothing and old bands or dots would show through.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(tile.frame(), Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            // This call also updates the tile's band cache, so it belongs to an actual drawing and
            // should not be made just to inspect a tile.
            const RecipeList recipe = tile.recipe(m_snapshot.get(), m_allSelected, m_rangeStart, m_rangeEnd);
            painter.translate(tile.origin());
            renderer.render(painter, recipe, size);
            painter.restore();
        }
    }
    QPainter painter(this);
    // The source rectangle is in image pixels, the target in view points: at ratio 2, an area
    // starting at (30, 26) is read from (60, 52).
    painter.drawImage(QRectF(area), m_drawn, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}
