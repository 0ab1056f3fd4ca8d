// Single and double clicks on the task tree's rows, on the scheduler and the clock: a
// completed click on a task row starts a wait of 0.3 s; a second click on the same row
// within it is a double click (the row's name goes into editing); a click on another row
// within it is an ordinary click and leaves the wait running; the wait's end is the single
// click. Times come from Clock::shared(), the wait from Scheduler::shared() (cancelled when
// the tracker goes).
//
// Main thread only.
#pragma once

#include <QString>

#include <functional>

class HVDataSelectionClickTracker
{
public:
    static constexpr double kDoubleClickInterval = 0.3;
    static inline const QString kSingleClickKey = QStringLiteral("handleSingleClick");

    enum class Click { Single, Double, Ignored };

    HVDataSelectionClickTracker() = default;
    ~HVDataSelectionClickTracker();
    HVDataSelectionClickTracker(const HVDataSelectionClickTracker&) = delete;
    HVDataSelectionClickTracker& operator=(const HVDataSelectionClickTracker&) = delete;

    // Called when the wait of a single click ends.
    void setSingleClickHandler(std::function<void()> handler) { m_singleClick = std::move(handler); }

    // A mouse-down on `row` (the table already selected it). Single: a wait began; Double:
    // the second click on the same row in time (the wait is over); Ignored: another click
    // during a wait.
    Click mouseDown(int row);

    int clickedRow() const { return m_clickedRow; }
    int previouslyClickedRow() const { return m_previouslyClickedRow; }
    bool waiting() const { return m_lastMouseDown != 0; }

private:
    void endWait();

    std::function<void()> m_singleClick;
    int m_clickedRow = -1;
    int m_previouslyClickedRow = -1;
    // Seconds since the reference date of the click that waits; 0 when none waits.
    double m_lastMouseDown = 0;
};
