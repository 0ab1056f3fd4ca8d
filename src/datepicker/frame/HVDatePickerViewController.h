// The date range picker in its column of the main window: the column background, the
// weekday header, the month list (a RowTableView of one row per month of the data span)
// and the bottom bar's background. It shows what the picker's manager publishes: a refetch
// is asked for when the picker opens, on "HVRedrawDatePicker" and on
// "ConsideredTasksChanged", and each snapshot the manager takes up (redrawTrigger) resets
// the calendar logic's bounds and reloads the list; on "TimeIntervalChanged" the visible
// tiles redraw the band of the new range. The first time the list has been
// rebuilt and shown, closing the main window is allowed again (the shell forbids it while a
// new window builds up). A locale change rebuilds the header and the list.
//
// It shows the months only: range selection (clicks, keys, the range modes) is not taken
// here, and selectsRanges() says so. Made by the composition root's factory with the
// delegate's manager (which may be absent: the list then stays empty); main thread only.
// Its widgets are children of the host's widgets and held by guarded pointers.
#pragma once

#include "app/DatePickerViewInterface.h"
#include "datepicker/calendar/CalendarLogic.h"
#include "datepicker/monthlist/HVDatePickerTableViewDelegate.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class HVDatePickerBottomBarView;
class HVDatePickerContainerView;
class HVDatePickerManager;
class HVDatePickerTopView;
class RowTableView;
class TextMeasurer;

class HVDatePickerViewController : public QObject, public DatePickerViewInterface
{
public:
    // `allowClose` is called once: when the list has first been rebuilt and shown, at once
    // without a manager (nothing would ever show), and at the latest `kAllowCloseLimitMs`
    // after the picker is made, so that a refetch that never publishes (a read error, or
    // one cancelled over and over by changes) cannot keep the main window from closing.
    HVDatePickerViewController(const DatePickerHost& host, HVDatePickerManager* manager,
                               std::function<void()> allowClose, const TextMeasurer& measurer);
    ~HVDatePickerViewController() override;

    // ---- DatePickerViewInterface ----------------------------------------------------------
    void reloadData() override;
    void reloadVisibleTileViews() override;
    bool selectsRanges() const override { return false; }

    // Takes up the manager's snapshot: bounds, rows, header.
    void showSnapshot();
    // Asks the manager for a refetch.
    void refetch();

    RowTableView* tableView() const;
    HVDatePickerTopView* topView() const;
    HVDatePickerContainerView* containerView() const;
    CalendarLogic& logic() { return m_logic; }
    HVDatePickerTableViewDelegate& tableDelegate() { return m_delegate; }
    // Snapshots shown so far.
    int snapshotsShown() const { return m_snapshotsShown; }
    static constexpr int kAllowCloseLimitMs = 2000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layout();
    void readRange();
    void rebuildHeader();

    QPointer<QWidget> m_column;
    QPointer<HVDatePickerContainerView> m_container;
    QPointer<HVDatePickerTopView> m_top;
    QPointer<RowTableView> m_table;
    QPointer<HVDatePickerBottomBarView> m_bottomBar;
    QPointer<HVDatePickerManager> m_manager;
    std::function<void()> m_allowClose;
    void allowCloseOnce();
    const TextMeasurer& m_measurer;
    CalendarLogic m_logic;
    HVDatePickerTableViewDelegate m_delegate;
    int m_snapshotsShown = 0;
};
