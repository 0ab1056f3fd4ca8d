/*
 * Answers the month list's questions about row count, heights and contents from one shared
 * calendar logic, which works like a cursor: it is moved to a month and then read. configureRow()
 * brings this together for a row. It sets the background, collects what the cell depends on, and
 * either passes on just the selection or sets the cell up from scratch. Even the const methods
 * move the cursor, so code that calls one must not assume the logic still stands where it was.
 */
#include "datepicker/monthlist/HVDatePickerTableViewDelegate.h"

#include "datepicker/monthlist/HVDatePickerTableCellView.h"
#include "datepicker/monthlist/HVDatePickerTableRowView.h"
#include "datepicker/tiles/CalendarMonthView.h"

#include "controls/table/RowTableView.h"

#include "platform/TextMeasurer.h"

#include <limits>

HVDatePickerTableViewDelegate::HVDatePickerTableViewDelegate(CalendarLogic& logic, const TextMeasurer& measurer)
    : m_logic(logic), m_measurer(measurer)
{
}

// Only stores the values. Cells get them the next time configureRow() runs for their row.
void HVDatePickerTableViewDelegate::setRange(HVDate start, HVDate end, bool allSelected)
{
    m_rangeStart = start;
    m_rangeEnd = end;
    m_allSelected = allSelected;
}

bool HVDatePickerTableViewDelegate::isExtraLastRow(qint64 row) const
{
    return row == m_logic.numberOfRows() - 1 && m_logic.showOnlyFirstRowOfTilesInLastMonth();
}

// With five week rows a month is 130 high, or 154 as the last row of the list. The extra last row
// is 50 whatever its month holds.
double HVDatePickerTableViewDelegate::rowHeight(qint64 row) const
{
    m_logic.moveToNthMonthAfterEarliestMonth(row);
    const double weeks = double(m_logic.numberOfRowsInCellOfSelectedMonth()) * 26;
    if (row == m_logic.numberOfRows() - 1)
        return m_logic.showOnlyFirstRowOfTilesInLastMonth() ? 50.0 : weeks + 24;
    return weeks;
}

// In these fields -1 means that the edge of the data span does not concern this row. The rows next
// to the edge are told too, since its outline can touch them: if the latest date is in tile 4 of
// row 9, row 9 gets 4 as its last tile and row 8 gets 4 as lying in the next row.
MonthRowSettings HVDatePickerTableViewDelegate::rowSettings(qint64 r) const
{
    const CalendarLogic& l = m_logic;
    MonthRowSettings s;
    s.firstTileNumberStillIn = r == l.rowNumberOfEarliestDate() ? l.tileNumberOfEarliestDate() : -1;
    s.lastTileNumberStillIn = r == l.rowNumberOfLatestDate() ? l.tileNumberOfLatestDate() : -1;
    s.firstTileNumberStillInIsInNextRowAtTileNumber =
        r == 0 && l.rowNumberOfEarliestDate() != 0 ? l.tileNumberOfEarliestDate() : -1;
    s.lastTileNumberStillInIsInNextRowAtTileNumber =
        r == l.rowNumberOfLatestDate() - 1 && l.tileNumberOfLatestDate() < 7 ? l.tileNumberOfLatestDate() : -1;
    s.firstTileNumberStillInIsInPreviousRowAtTileNumber =
        r == l.rowNumberOfEarliestDate() + 1 && l.earliestDateIsInLastWeekRowOfRow() ? l.tileNumberOfEarliestDate() : -1;
    s.lastTileNumberStillInIsInPreviousRowAtTileNumber =
        r == l.rowNumberOfLatestDate() + 1 && l.latestDateIsInLastWeekRowOfRow() ? l.tileNumberOfLatestDate() : -1;
    s.firstRow = r == 0;
    // The values below belong to the selected month, so the move has to come before them.
    m_logic.moveToNthMonthAfterEarliestMonth(r);
    s.darkLightDistribution = l.selectedMonthDarkLightDistribution();
    s.calendarDate = l.baseCalendarDate();
    s.endsWithinCalendarMonthView = l.selectedMonthEndsWithinCalendarMonthView();
    return s;
}

MonthCellLayout HVDatePickerTableViewDelegate::cellLayout(qint64 row) const
{
    m_logic.moveToNthMonthAfterEarliestMonth(row);
    return MonthCellLayout::make(m_logic.selectedMonthString(), m_logic.baseDate().month(),
                                 m_logic.selectedYearString(), m_logic.selectedMonthDarkLightDistribution(),
                                 m_logic.selectedMonthEndsWithinCalendarMonthView(), m_measurer);
}

int HVDatePickerTableViewDelegate::numberOfRows(const RowTableView&) const
{
    // Limited in 64 bits first, so a very large count cannot wrap when narrowed to int.
    return int(std::min<qint64>(rowCount(), std::numeric_limits<int>::max()));
}

int HVDatePickerTableViewDelegate::heightOfRow(const RowTableView&, int row) const { return int(rowHeight(row)); }

QWidget* HVDatePickerTableViewDelegate::makeRowWidget(RowTableView&, int) { return new HVDatePickerTableRowView; }

QWidget* HVDatePickerTableViewDelegate::makeCellWidget(RowTableView&, int) { return new HVDatePickerTableCellView; }

void HVDatePickerTableViewDelegate::configureRow(RowTableView&, int row, QWidget* rowWidget, QWidget* cellWidget)
{
    if (auto* rowView = dynamic_cast<HVDatePickerTableRowView*>(rowWidget))
        rowView->setSettings(rowSettings(row));
    auto* cell = dynamic_cast<HVDatePickerTableCellView*>(cellWidget);
    if (!cell)
        return;
    const bool extra = isExtraLastRow(row);
    CalendarMonthView* month = cell->monthView();
    // The reads below all depend on this move.
    m_logic.moveToNthMonthAfterEarliestMonth(row);
    const QList<CalendarDate> leading = m_logic.daysInFinalWeekOfPreviousMonth();
    const QList<CalendarDate> days = m_logic.daysInSelectedMonthNotIncludingTrailingDaysOfLastWeek();
    const int D = m_logic.selectedMonthDarkLightDistribution();
    MonthCellConfiguration configuration;
    configuration.row = row;
    configuration.numberOfRows = m_logic.numberOfRows();
    configuration.month = m_logic.baseCalendarDate().hvDate();
    // The first day the cell shows is the first leading day of the previous month, if there are
    // any, otherwise the month's own first; 0 stands for no day at all.
    configuration.firstShownDay = !leading.isEmpty() ? leading.first().hvDate() : !days.isEmpty() ? days.first().hvDate() : 0;
    configuration.earliest = m_logic.earliestCalendarDate().hvDate();
    configuration.latest = m_logic.latestCalendarDate().hvDate();
    configuration.tileRows = extra ? 1 : qint32(m_logic.numberOfRowsInCellOfSelectedMonth());
    // Values up to 10 stay and larger ones lose 10, so 10 remains 10 and 13 becomes 3. The extra
    // row keeps its value as it is.
    configuration.darkLightDistribution = extra || D < 11 ? D : D - 10;
    configuration.monthEnds = m_logic.selectedMonthEndsWithinCalendarMonthView();
    configuration.extra = extra;
    // Compared by address, so a new snapshot object sets the cell up again even if its entries are
    // equal.
    configuration.snapshot = m_snapshot.get();
    // The range and the all-selected flag are not part of the configuration, so they must be
    // passed on in this branch as well. A new cell has row -1 and therefore cannot match.
    if (configuration == cell->configuration) {
        // The same month as the cell showed last: only the range may have moved meanwhile.
        month->setAllSelected(m_allSelected);
        month->updateSelectionOverlays(m_rangeStart, m_rangeEnd);
        return;
    }
    cell->configuration = configuration;
    const MonthCellLayout layout = cellLayout(row); // leaves the logic at the row's month
    cell->setLabels(layout, !extra);
    // Relies on cellLayout() having left the logic at this row; a call in between that moves it
    // would give the tiles another month's date.
    month->calendarDateOfMonth = m_logic.baseCalendarDate();
    month->darkLightDistribution = configuration.darkLightDistribution;
    month->rowOfThisMonthStartingAtOne = row + 1;
    month->totalNumberOfRows = qint32(std::min<qint64>(configuration.numberOfRows, std::numeric_limits<qint32>::max()));
    month->monthEndsWithinCalendarMonthView = configuration.monthEnds;
    month->showOnlyFirstRowOfTiles = extra;
    month->drawRowsOfTiles(qint16(configuration.tileRows));
    month->showDates(days, leading, m_logic.earliestCalendarDate(), m_logic.latestCalendarDate());
    month->setSnapshot(m_snapshot);
    month->setAllSelected(m_allSelected);
    month->setRange(m_rangeStart, m_rangeEnd);
}

// The table's own row selection is not used; a press selects days through
// HVDatePickerTableView::pressAt().
bool HVDatePickerTableViewDelegate::shouldSelectRow(RowTableView&, int) { return false; }
