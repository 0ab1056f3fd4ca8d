/*
 * Turns a day tile's state into a list of drawing steps and decides when a new range requires
 * drawing it again. updateSelectionOverlayIfNeeded() compares the day with both range ends and
 * stores the results; the next recipe() uses them, or computes its own if there are none. recipe()
 * in turn records what kind of band it drew, which the following range change consults. Shade,
 * dots, band and number are added in that order, so later ones lie on top.
 */
#include "datepicker/tiles/CalendarTileView.h"

#include "util/colours/HVColorManager.h"

#include <QFontMetricsF>

namespace {

const QColor kDropColour = QColor::fromRgbF(0.113296f, 0.05098f, 0.019608f, 1.0f);

QColor blended(const QColor& base, double fraction, const QColor& toward)
{
    // Linear mix of each channel, alpha included: at fraction 0.35, a channel of 0.2 moves toward
    // 0.8 and ends at 0.41.
    const auto mix = [&](float a, float b) { return float(a + (b - a) * fraction); };
    return QColor::fromRgbF(mix(base.redF(), toward.redF()), mix(base.greenF(), toward.greenF()),
                            mix(base.blueF(), toward.blueF()), mix(base.alphaF(), toward.alphaF()));
}

int compareDays(HVDate a, HVDate b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The colour manager's band paths lie with y upward and the band from y 10 to 26; a tile's
// recipe has y downward, so the band runs from its top edge 16 points down.
QPainterPath turnedBand(const QPainterPath& path) { return path.translated(0, -10); }

} // namespace

CalendarTileView::CalendarTileView(QPoint origin) : m_origin(origin) { resetState(); }

void CalendarTileView::resetState()
{
    // Clears the day alone; flags and band cache stay until they are set again or the tile is
    // drawn.
    m_date = CalendarDate();
    m_hasDate = false;
}

void CalendarTileView::setDate(const CalendarDate& date)
{
    if (!m_hasDate || !(m_date == date))
        needsRedraw = true;
    m_date = date;
    m_hasDate = true;
}

bool CalendarTileView::updateSelectionOverlayIfNeeded(HVDate rangeStart, HVDate rangeEnd)
{
    const int s = compareDays(m_date.hvDate(), rangeStart);
    const int e = compareDays(m_date.hvDate(), rangeEnd);
    // Stored before any return, so that the coming drawing finds comparisons for the new range.
    startDateComparison = s;
    endDateComparison = e;
    if (needsRedraw)
        return true;
    // The day is an end of the range and lies within it. For days 10 to 12, day 10 gives s = 0, e
    // = -1 and day 12 gives s = 1, e = 0.
    if ((s == 0 || e == 0) && s >= 0 && e <= 0)
        return true;
    // Strictly inside, the piece is the plain middle, so a tile that already shows one can stay as
    // it is.
    if (s > 0 && e < 0)
        return !selectionOverlayIsDrawn;
    // Outside the range, a redraw is needed just to remove a middle piece; end pieces were caught
    // by needsRedraw above.
    return selectionOverlayIsDrawn;
}

double CalendarTileView::dotX(int count, int index)
{
    struct Row
    {
        double x0, step;
    };
    // Indexed by dot count less one. Dots are 6 wide: three of them start at 5.5, 12.5 and 19.5,
    // while seven start at 2 and end at 29, still within the 30-point tile.
    static constexpr Row rows[] = {{12.5, 0}, {9, 7}, {5.5, 7}, {2, 7}, {2, 5.2}, {2, 4.2}, {2, 3.5}};
    const int n = std::clamp(count, 1, 7);
    return rows[n - 1].x0 + index * rows[n - 1].step;
}

CalendarTileView::BandPiece CalendarTileView::bandPiece(int s, int e, bool earliestEdge, bool latestEdge)
{
    bool left = false;
    bool right = false;
    // A side is rounded where the range ends or where the data span ends. A range that starts on
    // the last data day and runs past it gives s = 0 with latestEdge, hence Rounded although e is
    // not 0.
    if (s == 0) {
        left = true;
        right = e == 0 || latestEdge;
    } else if (s > 0 && e == 0) {
        left = earliestEdge;
        right = true;
    } else if (s > 0 && e < 0) {
        left = earliestEdge;
        right = latestEdge;
    } else {
        return BandPiece::None;
    }
    if (left && right)
        return BandPiece::Rounded;
    if (left)
        return BandPiece::RoundedLeft;
    if (right)
        return BandPiece::RoundedRight;
    return BandPiece::Middle;
}

RecipeList CalendarTileView::recipe(const DatePickerSnapshot* snapshot, bool allSelected, HVDate rangeStart,
                                    HVDate rangeEnd)
{
    RecipeList list;
    if (!m_hasDate)
        return list;
    // The day's entries; a month outside a non-empty table draws nothing at all.
    DatePickerSnapshot::DayEntries entries;
    // With no snapshot or an empty table, the tile still draws its shade, band and number, without
    // dots.
    if (snapshot && snapshot->numberOfMonths() > 0) {
        if (!snapshot->monthIsInTable(m_date.year(), m_date.month()))
            return list;
        entries = snapshot->entriesForDate(m_date.year(), m_date.month(), m_date.day());
    }
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    const bool odd = m_date.month() % 2 == 1;
    const QColor base = odd ? colors.dataSelectionTier1Color() : colors.dataSelectionTier3Color();
    const QRectF shade(1, 0, kWidth - 1, kHeight - 1);
    // A drop target is shaded even outside the data span, where background is false.
    if (dropTarget)
        list.fill(blended(base, 0.35, kDropColour), shade);
    else if (background)
        list.fill(base, shade);

    // Entries past the seventh are not drawn. The dots span y 18 to 24, clear of the band, which
    // ends at 16.
    const int dots = int(std::min<qsizetype>(entries.size(), 7));
    for (int i = 0; i < dots; ++i) {
        QPainterPath dot;
        dot.addEllipse(QRectF(dotX(dots, i), kHeight - 2 - 6, 6, 6));
        list.fillPath(entries.at(i).taskColor, dot).smooth = true;
    }

    if (background && !allSelected) {
        // Comparisons are -1, 0 or 1, so kNotComputed (11) cannot be mistaken for one. Both values
        // are filled together because the marker is kept in the start comparison alone.
        if (startDateComparison >= kNotComputed) {
            startDateComparison = compareDays(m_date.hvDate(), rangeStart);
            endDateComparison = compareDays(m_date.hvDate(), rangeEnd);
        }
        QColor band = odd ? colors.datePickerSelectionLight() : colors.datePickerSelectionDark();
        if (dropTarget)
            band = blended(band, 0.35, kDropColour);
        selectionOverlayIsDrawn = false;
        needsRedraw = false;
        switch (bandPiece(startDateComparison, endDateComparison, earliestBackgroundEdge, latestBackgroundEdge)) {
        case BandPiece::Rounded:
            list.fillPath(band, turnedBand(colors.datePickerSelectionRoundedRect())).smooth = true;
            // End pieces ask for a redraw at the next range change. If days 10 to 12 shrink to 10
            // to 11, day 12 falls outside with no middle piece recorded, and without this mark its
            // old rounded end would remain.
            needsRedraw = true;
            break;
        case BandPiece::RoundedLeft:
            list.fillPath(band, turnedBand(colors.datePickerSelectionRoundedRectLeft())).smooth = true;
            needsRedraw = true;
            break;
        case BandPiece::RoundedRight:
            list.fillPath(band, turnedBand(colors.datePickerSelectionRoundedRectRight())).smooth = true;
            list.fill(RecipePaint::SeparatorLight, QRectF(0, 0, 1, 20));
            needsRedraw = true;
            break;
        case BandPiece::Middle:
            list.fill(band, QRectF(1, 0, kWidth - 1, 16));
            // needsRedraw stays false here, so a range change that keeps the day inside costs no
            // redraw.
            selectionOverlayIsDrawn = true;
            break;
        case BandPiece::None:
            break;
        }
    }
    // Stored comparisons serve one drawing; a later one works from the range it is passed unless
    // updateSelectionOverlayIfNeeded() runs first.
    startDateComparison = kNotComputed;

    if (!hideDayNumber) {
        const TextAttributes& attributes =
            background ? colors.datePickerFontAttrsDark() : colors.datePickerFontAttrsLight();
        // Two digits start 3 points further left than one, so 9 and 10 sit at about the same
        // centre.
        const double x = m_date.day() <= 9 ? 12 : 9;
        const double lineHeight = QFontMetricsF(attributes.font()).height();
        list.text(QString::number(m_date.day()), QPointF(x, 1 + lineHeight), attributes);
    }
    return list;
}
