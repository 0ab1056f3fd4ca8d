#include "datepicker/tiles/CalendarMonthView.h"

#include "controls/drawing/RecipeRenderer.h"

#include <QPaintEvent>
#include <QPainter>

CalendarMonthView::CalendarMonthView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CalendarMonthView::drawRowsOfTiles(qint16 rows)
{
    const int n = std::max<int>(0, rows);
    resize(7 * CalendarTileView::kWidth, n * CalendarTileView::kHeight);
    m_tiles.clear();
    m_tiles.reserve(size_t(n) * 7);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < 7; ++c)
            m_tiles.emplace_back(QPoint(c * CalendarTileView::kWidth, r * CalendarTileView::kHeight));
    update();
}

void CalendarMonthView::showDates(const QList<CalendarDate>& dates, const QList<CalendarDate>& leadingAdjacentDates,
                                  const CalendarDate& earliest, const CalendarDate& latest)
{
    const CalendarDate gridFirst = !leadingAdjacentDates.isEmpty() ? leadingAdjacentDates.first()
                                   : !dates.isEmpty()             ? dates.first()
                                                                  : CalendarDate();
    const bool allInside = !dates.isEmpty() && gridFirst.hvDate() > earliest.hvDate()
                           && dates.last().hvDate() < latest.hvDate();
    size_t i = 0;
    const auto place = [&](const CalendarDate& day, bool leading) {
        if (i >= m_tiles.size())
            return;
        CalendarTileView& tile = m_tiles[i++];
        tile.resetState();
        tile.setDate(day);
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
    update();
}

void CalendarMonthView::setRange(HVDate start, HVDate end)
{
    m_rangeStart = start;
    m_rangeEnd = end;
}

void CalendarMonthView::updateSelectionOverlays(HVDate start, HVDate end)
{
    setRange(start, end);
    for (CalendarTileView& tile : m_tiles)
        if (tile.hasDate() && tile.updateSelectionOverlayIfNeeded(start, end))
            update(tile.frame());
}

int CalendarMonthView::tileAt(QPoint point) const
{
    if (point.x() < 0 || point.y() < 0)
        return -1;
    const int c = point.x() / CalendarTileView::kWidth;
    const int r = point.y() / CalendarTileView::kHeight;
    const int index = r * 7 + c;
    if (c >= 7 || index >= int(m_tiles.size()))
        return -1;
    return index;
}

void CalendarMonthView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    RecipeRenderer& renderer = RecipeRenderer::shared();
    const QSizeF size(CalendarTileView::kWidth, CalendarTileView::kHeight);
    for (CalendarTileView& tile : m_tiles) {
        if (!event->rect().intersects(tile.frame()))
            continue;
        const RecipeList recipe = tile.recipe(m_snapshot.get(), m_allSelected, m_rangeStart, m_rangeEnd);
        painter.save();
        painter.translate(tile.origin());
        renderer.render(painter, recipe, size);
        painter.restore();
    }
}
