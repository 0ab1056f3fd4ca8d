// The month list's table: what the pointer and the keys do to the selected range. A click
// on a day selects it (with one extending modifier: extends the range to it), a drag runs
// the range from the pressed day to the day under the pointer (clipped to the data span),
// a click on a month's side strip takes the month (right half) or its year (left half), or
// the previous ones from the band beside a first week row that starts in the month before;
// the arrows step a one-day range, Ctrl+A selects all time, Tab hands the focus on and
// Escape closes the popovers. A right click, or a click with Meta, shows the day's tasks.
// The decisions are RangeGestures'; this class finds what lies under the pointer, writes
// the answer to the user defaults and announces it ("TimeIntervalChanged"): a click on a
// day at its release or after a quiet pause of 0.4 s while dragging, everything else at
// once. A task dragged from the task tree onto a day is offered to the add-timing popover.
//
// Main thread only. The delegate must be an HVDatePickerTableViewDelegate.
#pragma once

#include "datepicker/selection/RangeGestures.h"

#include "controls/table/RowTableView.h"

#include <QPointer>
#include <QRect>

#include <functional>

class CalendarMonthView;
class HVDatePickerTableCellView;
class HVDatePickerTableViewDelegate;
class QMimeData;

class HVDatePickerTableView : public RowTableView
{
    Q_OBJECT
public:
    static constexpr double kQuietSeconds = 0.4;
    static constexpr double kReloadAfterDragSeconds = 0.75;
    // The focus number the window's areas post with "FirstResponderChanged".
    static constexpr int kFirstResponderNumber = 2;

    explicit HVDatePickerTableView(QWidget* parent = nullptr);
    ~HVDatePickerTableView() override;

    void setPickerDelegate(HVDatePickerTableViewDelegate* delegate);
    HVDatePickerTableViewDelegate* pickerDelegate() const { return m_pickerDelegate; }

    // What the list asks of its owner: select a segment on the range-mode control, refresh
    // the visible tiles' bands, rebuild the visible month rows, show a day's tasks
    // (day number and the tile's rectangle in the month view) and play the refusal sound.
    std::function<void(int segment)> selectModeSegment;
    std::function<void()> refreshOverlays;
    std::function<void()> reloadVisibleTileViews;
    std::function<void(HVDate day, CalendarMonthView* month, QRect tileRect)> showTasks;
    std::function<void()> refuse;
    // Whether Caps Lock is on at the moment (it breaks the extending modifier).
    std::function<bool()> capsLockProbe;

    // ---- Gestures, as the pointer and the keys drive them (tests call them directly) ------
    // A press at a viewport point.
    void pressAt(QPoint viewportPoint, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void dragAt(QPoint viewportPoint, Qt::KeyboardModifiers modifiers);
    void releaseAt(QPoint viewportPoint);
    // The select-all action (the Edit menu's Select All while the list has the focus): as
    // Ctrl+A, all time.
    Q_INVOKABLE void selectAll();
    // The quiet timer of a drag fired.
    void quietTimerFired();
    bool inGesture() const { return m_inGesture; }
    bool inTuneWithRange() const { return m_inTune; }
    bool didDrag() const { return m_didDrag; }

    // The day tile under a viewport point: its month view and tile index (nullptr, -1 for none).
    std::pair<CalendarMonthView*, int> tileAt(QPoint viewportPoint) const;

    // ---- The task drop ------------------------------------------------------------------
    // The leaf task's uuid a drag carries (the tree's drag data), or a null string.
    static QString droppedTaskUuid(const QMimeData* data);
    // Whether a drop of `data` at a viewport point is taken (highlights the day), and the
    // drop itself: true only when it opened the add-timing popover for that day.
    bool dragOverAt(const QMimeData* data, QPoint viewportPoint);
    void dragExited();
    bool dropAt(const QMimeData* data, QPoint viewportPoint);
    // The day highlighted as the drop target, or nullopt.
    std::optional<HVDate> dropTargetDay() const;
    // How a drop reaches the add-timing popover: the task's uuid and the day; answers
    // whether it opened. Unset: drops are refused.
    std::function<bool(const QString& uuid, HVDate day, CalendarMonthView* month, QRect tileRect)> openAddTiming;
    // Whether the add-timing popover is shown (Tab keeps to the table then) and its close.
    std::function<bool()> addTimingShown;
    std::function<void()> closePopovers;

protected:
    void keyDown(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // A wheel step of any size moves the list at most its own length.
    void wheelEvent(QWheelEvent* event) override;
    // Tab is the list's own key (it hands the focus on by notification).
    bool focusNextPrevChild(bool) override { return false; }
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    RangeGestures::Context context() const;
    void apply(const RangeGestures::Outcome& outcome);
    void announce();
    void endGesture(QPoint viewportPoint);
    void clearDropTarget();
    HVDatePickerTableCellView* cellAt(QPoint viewportPoint, QPoint* cellPoint) const;

    HVDatePickerTableViewDelegate* m_pickerDelegate = nullptr;
    bool m_inGesture = false;
    bool m_didDrag = false;
    bool m_inTune = true;
    HVDate m_anchor = 0;
    HVDate m_currentDay = 0;
    QPointer<CalendarMonthView> m_dropMonth;
    int m_dropTile = -1;
};
