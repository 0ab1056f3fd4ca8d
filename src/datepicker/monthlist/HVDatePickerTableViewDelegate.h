// The data source and delegate of the date picker's month list: one row per month of the
// data span (and the extra last row when the last month ends mid-week), each row's height,
// its background settings and its month cell. Every call moves the shared calendar logic to
// the row's month first, so the list may ask in any order.
//
// Heights: 26 points per week row of the month's cell, 24 more for the list's last row (its
// bottom margin), 50 for the extra last row. Main thread only.
#pragma once

#include "datepicker/calendar/CalendarLogic.h"
#include "datepicker/monthlist/MonthCellLayout.h"
#include "datepicker/monthlist/MonthRowSettings.h"
#include "datepicker/state/DatePickerSnapshot.h"

#include "controls/table/RowTableDelegate.h"

#include <memory>

class TextMeasurer;

class HVDatePickerTableViewDelegate : public RowTableDelegate
{
public:
    // `logic` and `measurer` must outlive the delegate.
    explicit HVDatePickerTableViewDelegate(CalendarLogic& logic, const TextMeasurer& measurer);

    CalendarLogic& logic() const { return m_logic; }

    // What the tiles draw: the snapshot's entries, the selected range (day numbers) and
    // whether all counts as selected.
    void setSnapshot(std::shared_ptr<const DatePickerSnapshot> snapshot) { m_snapshot = std::move(snapshot); }
    const std::shared_ptr<const DatePickerSnapshot>& snapshot() const { return m_snapshot; }
    void setRange(HVDate start, HVDate end, bool allSelected);

    // ---- Pure answers for a row --------------------------------------------------------
    qint64 rowCount() const { return m_logic.numberOfRows(); }
    double rowHeight(qint64 row) const;
    bool isExtraLastRow(qint64 row) const;
    MonthRowSettings rowSettings(qint64 row) const;
    MonthCellLayout cellLayout(qint64 row) const;

    // ---- RowTableDelegate ---------------------------------------------------------------
    int numberOfRows(const RowTableView& table) const override;
    int heightOfRow(const RowTableView& table, int row) const override;
    QWidget* makeRowWidget(RowTableView& table, int kind) override;
    QWidget* makeCellWidget(RowTableView& table, int kind) override;
    void configureRow(RowTableView& table, int row, QWidget* rowWidget, QWidget* cellWidget) override;
    bool shouldSelectRow(RowTableView& table, int row) override;

private:
    CalendarLogic& m_logic;
    const TextMeasurer& m_measurer;
    std::shared_ptr<const DatePickerSnapshot> m_snapshot;
    HVDate m_rangeStart = 0;
    HVDate m_rangeEnd = 0;
    bool m_allSelected = false;
};
