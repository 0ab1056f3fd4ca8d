// The cell of a task row in the menu-bar panel: the timer button and the disclosure
// triangle at the left (indented with the task's tier), the task's name with its one-line
// description under it (optional), and at the right the duration container: the time of
// the chosen period over its label ("today", ...) and the overall time over "total".
//
// The cell decides nothing: the panel's table delegate computes a PanelCellState and the
// cell applies it (applyState) and lays its fields out for its width. The object value is
// the row's task (held weakly); when it changes to another task, the timer button's
// pointer is reset, so that a cell handed from one row to another never turns with the
// other row's timing.
//
// Main thread only.
#pragma once

#include "menubar/table/cells/PanelCellState.h"

#include "model/tasks/HVCDTask.h"
#include "platform/objectgraph/ManagedObject.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include <QWidget>

class HVDisclosureButton;
class HVTimerToggleButton;
class QLabel;

class HVMenuBarTableCellView : public QWidget
{
    Q_OBJECT

public:
    explicit HVMenuBarTableCellView(QWidget* parent = nullptr);
    ~HVMenuBarTableCellView() override;

    // The row's task; nullptr when none (or deleted).
    HVCDTask* objectValue() const { return m_task.get(); }
    // True when the task differs from the one shown before.
    bool setObjectValue(HVCDTask* task);

    void applyState(const PanelCellState& state);
    // The state last applied.
    const PanelCellState& appliedState() const { return m_state; }

    // Seconds of the task in the chosen period and overall, as last computed for the row
    // (the table formats them again when its width changes).
    double customTimeInterval() const { return m_customTimeInterval; }
    void setCustomTimeInterval(double seconds) { m_customTimeInterval = seconds; }
    double totalTimeInterval() const { return m_totalTimeInterval; }
    void setTotalTimeInterval(double seconds) { m_totalTimeInterval = seconds; }

    QLabel* taskNameTextField() const { return m_taskName; }
    QLabel* taskDescriptionTextField() const { return m_taskDescription; }
    QLabel* customDuration() const { return m_customDuration; }
    QLabel* customDurationLabel() const { return m_customDurationLabel; }
    QLabel* totalDuration() const { return m_totalDuration; }
    QLabel* totalDurationLabel() const { return m_totalDurationLabel; }
    HVTimerToggleButton* timerRadioButton() const { return m_timerButton; }
    HVDisclosureButton* childrenDisclosure() const { return m_disclosure; }
    QWidget* durationContainer() const { return m_durationContainer; }

    // What the layout uses of the state (the other platform's constraints).
    int childrenDisclosureLeadingSpace() const { return m_state.disclosureLeadingSpace; }
    int durationContainerWidth() const { return m_state.durationContainerWidth; }
    int totalDurationWidth() const { return m_state.totalDurationWidth; }
    int taskNameBackgroundBottom() const { return m_state.nameBackgroundBottom; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutFields();
    void applyTextBackground(QLabel* label, const QColor& color);
    // The label's accessible description: the text it shows, whole.
    static void describe(QLabel* label, const QString& text);

    WeakObjectHandle<HVCDTask> m_task;
    PanelCellState m_state;
    int m_tier = 1;
    double m_customTimeInterval = 0;
    double m_totalTimeInterval = 0;

    HVTimerToggleButton* m_timerButton;
    HVDisclosureButton* m_disclosure;
    QLabel* m_taskName;
    QLabel* m_taskDescription;
    QWidget* m_durationContainer;
    QLabel* m_customDuration;
    QLabel* m_customDurationLabel;
    QLabel* m_totalDuration;
    QLabel* m_totalDurationLabel;
};
