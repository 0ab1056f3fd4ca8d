// The date range picker in its column of the main window: the column background, the
// weekday header, the month list (a RowTableView of one row per month of the data span)
// and the bottom bar's background. It shows what the picker's manager publishes: a refetch
// is asked for when the picker opens, on "HVRedrawDatePicker" and on
// "ConsideredTasksChanged", and each snapshot the manager takes up (redrawTrigger) resets
// the calendar logic's bounds and reloads the list, keeping the same months in view when
// months are added or removed above them; on "TimeIntervalChanged" the visible tiles
// redraw the band of the new range and the range text follows. The first time the list
// has been rebuilt and shown (fadeInTableView), closing the main window is allowed again
// (the shell forbids it while a new window builds up). A locale change rebuilds the
// header, the list and the range text.
//
// The range is chosen in the list (HVDatePickerTableView) and by the range-mode control
// in the header strip ("TimeIntervalDuration": last day, custom, all time); a choice takes
// effect on the next pass of the event loop and is announced once. The range text stands
// in the header strip beside the control; both hide with the data display.
//
// Made by the composition root's factory with the delegate's manager (which may be absent:
// the list then stays empty); main thread only. Its widgets are children of the host's
// widgets and held by guarded pointers.
#pragma once

#include "app/interfaces/DatePickerViewInterface.h"
#include "app/interfaces/DayTasksContentInterface.h"
#include "datepicker/calendar/CalendarLogic.h"
#include "datepicker/monthlist/HVDatePickerTableViewDelegate.h"

#include "controls/buttons/HVSegmentedControl.h"
#include "controls/popover/ArrowPopoverController.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <vector>
#include <memory>

class CalendarMonthView;
class HVDatePickerBottomBarView;
class HVDatePickerContainerView;
class HVDatePickerManager;
class HVDatePickerTopView;
class HVDatePickerTableView;

class RangeText;
class StaticYearLabel;
class ThemedProgressIndicator;
class FadeEffect;
class TextMeasurer;

class HVDatePickerViewController : public QObject, public DatePickerViewInterface
{
public:
    // `allowClose` is called once: when the list has first been rebuilt and shown
    // (fadeInTableView), at once without a manager (nothing would ever show), and at the
    // latest `kAllowCloseLimitMs` after the picker is made, so that a refetch that never
    // publishes (a read error, or one cancelled over and over by changes) cannot keep the
    // main window from closing.
    HVDatePickerViewController(const DatePickerHost& host, HVDatePickerManager* manager,
                               std::function<void()> allowClose, const TextMeasurer& measurer);
    ~HVDatePickerViewController() override;

    // ---- DatePickerViewInterface ----------------------------------------------------------
    void reloadData() override;
    void reloadVisibleTileViews() override;
    bool selectsRanges() const override { return true; }
    int rangeModeSegment() const override;
    void selectRangeModeSegment(int segment) override;

    // The range-mode control's action: the mode change runs on the next pass.
    void timeIntervalDurationSelected(int segment);
    // The mode change itself (stores the range, redraws, posts "TimeIntervalChanged").
    void applyRangeMode(int segment);
    // A rebuild is done: the loading ends (the spin wheel stops, the year labels follow the
    // list again); the first time, the list fades in and the window may close.
    void fadeInTableView();
    // The year labels for the list's position (see YearLabels); only when it moved by
    // YearLabels::kMinMove or more since the last pass, or a redraw was asked for since.
    void boundsDidChange();
    // Only the January rows' own year labels.
    void recalculateMovingYearLabelVisibility();
    // Scrolls to the month of the stored start when it is not in view.
    void scrollToEarliestSelectedDate();
    void scrollToBottom();
    // The range text's line for the stored range, in the room it has in the header strip.
    void updateRangeText();
    // The room of the range text: from its left edge to the nearest control another view
    // placed right of it in the header strip (the data display's), at most its own width.
    int rangeTextRoom() const;
    QLabel* rangeLabel() const { return m_rangeLabel.data(); }
    // The tiles' bands follow the stored range (only tiles whose band changes repaint).
    void refreshOverlays();
    // The month views of the rows the list holds now.
    QList<CalendarMonthView*> liveMonthViews() const;

    // The content of the day's tasks popover; unset: a plain list.
    void setDayTasksContentFactory(DayTasksContentFactory factory) { m_dayTasksFactory = std::move(factory); }
    // Shows the tasks of `day` below `rect` of `view` (nothing for a day without tasks).
    void showDayTasks(HVDate day, QWidget* view, QRect rect);
    void closePopovers();
    ArrowPopoverController* dayTasksPopover() const { return m_dayTasksPopover.data(); }
    DayTasksContentInterface* dayTasksContent() const { return m_dayTasksWidget ? m_dayTasksContent : nullptr; }

    // A drop of the task `uuid` on `day`: how it reaches the add-timing popover (unset: drops
    // are refused).
    void setAddTimingOpener(std::function<bool(const QString& uuid, HVDate day, QWidget* view, QRect rect)> opener)
    {
        m_addTimingOpener = std::move(opener);
    }

    // Takes up the manager's snapshot: bounds, rows, header.
    void showSnapshot();
    // Asks the manager for a refetch.
    void refetch();

    HVDatePickerTableView* tableView() const;
    HVSegmentedControl* rangeModeControl() const { return m_modeControl.data(); }
    QLabel* rangeTextLabel() const { return m_rangeLabel.data(); }
    bool listShown() const { return m_listShown; }
    HVDatePickerTopView* topView() const;
    StaticYearLabel* staticYearLabel() const;
    ThemedProgressIndicator* spinWheel() const;
    // The list's opacity (1 once faded in).
    double listOpacity() const;
    static constexpr int kListFadeMs = 700;
    static constexpr double kUnhideYearLabelSeconds = 2.0;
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
    // Where the range text starts in the header strip.
    int rangeTextLeft() const;
    // The range text is fitted again on the next pass (a control beside it moved).
    void scheduleRangeTextFit();
    // Watches `root` and the widgets under it (moves, sizes, showing, children).
    void watchTitleBarControls(QWidget* root);
    void readRange();
    void setDataDisplayShown(bool shown);
    void showStoredMode();
    // The stored range, an inverted one read as today.
    std::pair<HVDate, HVDate> storedRange() const;
    static HVDate today();
    void rebuildHeader();
    void placeStaticYearLabel();
    void placeSpinWheel();
    void fadeListIn();
    // The January rows in view, in the list's order, with their cells.
    struct JanuaryRow;
    std::vector<JanuaryRow> januaryRowsInView() const;
    int yearOfRow(qint64 row) const;

    QPointer<QWidget> m_column;
    QPointer<HVDatePickerContainerView> m_container;
    QPointer<HVDatePickerTopView> m_top;
    QPointer<HVDatePickerTableView> m_table;
    QPointer<QWidget> m_titleBar;
    QPointer<HVSegmentedControl> m_modeControl;
    QPointer<QLabel> m_rangeLabel;
    std::unique_ptr<RangeText> m_rangeText;
    std::function<bool(const QString&, HVDate, QWidget*, QRect)> m_addTimingOpener;
    bool m_listShown = false;
    DayTasksContentFactory m_dayTasksFactory;
    QPointer<ArrowPopoverController> m_dayTasksPopover;
    QPointer<QWidget> m_dayTasksWidget;
    DayTasksContentInterface* m_dayTasksContent = nullptr;
    QPointer<HVDatePickerBottomBarView> m_bottomBar;
    QPointer<HVDatePickerManager> m_manager;
    std::function<void()> m_allowClose;
    void allowCloseOnce();
    const TextMeasurer& m_measurer;
    CalendarLogic m_logic;
    HVDatePickerTableViewDelegate m_delegate;
    int m_snapshotsShown = 0;

    // The year labels and the loading state.
    QPointer<StaticYearLabel> m_staticYearLabel;
    QPointer<ThemedProgressIndicator> m_spinWheel;
    QPointer<FadeEffect> m_listOpacity;
    double m_previousBoundsY = 3.4028234663852886e+38;
    bool m_didRedraw = false;
    bool m_dontExecuteBoundsDidChange = false;
};
