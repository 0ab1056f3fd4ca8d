// Drag and drop of task rows in the menu-bar panel's table: the panel table delegate hands
// its drag-source and drop-destination calls here. The decisions are TaskListRules'
// (validateDrop with the panel's policy); this applies them to the table:
//   - a drag starts only without a search term; it writes the dragged row under
//     "MenuBarDropType", deselects, removes the row highlight and collapses the dragged task;
//   - at every move the previous feedback goes (the widened row, the row above it marked
//     aboveWideRow, the drop target), then the decision's feedback is laid: the widened row
//     (its height through the delegate's wideRow), the mark on the row above, the drop target
//     view (HVMenuBarRowDropTargetView) as an overlay, and the pointer's label
//     (HVDragPointerLabel) in a small input-transparent window of its own, above the drag's
//     image of the row, its hot spot (15, 15) on the pointer (the drag cursor itself cannot
//     change per target on X11);
//   - a drop re-checks the rules with the drop's modifier keys and carries the action out
//     (TaskListRules::performDrop, saved through the application delegate); when the rules
//     fail at the drop, nothing changes and the drop is refused, so the drag's clean-up runs;
//   - a drag that leaves the table or ends without a drop cleans up.
// Drags from anything but this table are refused (the delegate takes every source so that
// this check sees the drop; sourceIsTable can be replaced in tests). The modifier keys are
// those of the drag event under way. Main thread only; the delegate owns it.
#pragma once

#include "menubar/table/drawing/HVMenuBarRowDropTargetView.h"

#include "app/tasklists/TaskListRules.h"
#include "controls/drag/HVDragPointerLabel.h"
#include "controls/table/RowTableDelegate.h"

#include <QLabel>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class AppDelegate;
class HVCDTask;
class HVMenuBarTableViewDelegate;
class QDropEvent;
class QMimeData;
class RowTableView;

class HVMenuBarTableDragDrop : public QObject
{
    Q_OBJECT

public:
    static constexpr QPoint kLabelHotSpot = HVDragPointerLabel::kHotSpot;

    HVMenuBarTableDragDrop(AppDelegate& app, HVMenuBarTableViewDelegate& rows);
    ~HVMenuBarTableDragDrop() override;

    // Watches the table's drag events (pointer position, modifiers, source).
    void setTableView(RowTableView* table);

    // ---- The delegate's calls --------------------------------------------------------------
    bool writeRows(RowTableView& table, const QList<int>& rows, QMimeData* data);
    void draggingSessionWillBegin(RowTableView& table, QPoint contentPoint, const QList<int>& rows);
    void draggingSessionEnded(RowTableView& table, DropOperation operation);
    DropOperation validateDrop(RowTableView& table, const QMimeData* data, DropProposal proposal);
    bool acceptDrop(RowTableView& table, const QMimeData* data, DropProposal proposal);
    void draggingExited(RowTableView& table);
    // Removes every feedback of a drag (also sent when the drag leaves the table).
    void cleanUpDragging();

    // ---- What it shows (tests) ---------------------------------------------------------------
    const TaskDropDecision& lastDecision() const { return m_decision; }
    HVMenuBarRowDropTargetView* dropTargetView() const { return m_target; }
    bool dropTargetShown() const;
    // The pointer's label window; nullptr before the first label.
    QLabel* pointerLabel() const { return m_label.window(); }
    // The label's text; empty while it is hidden.
    QString pointerLabelText() const { return m_label.text(); }
    bool pointerLabelShown() const { return m_label.isShown(); }
    // The answer of the last drop (false before any).
    bool lastDropTaken() const { return m_lastDropTaken; }

    // Whether a drag event comes from this table (event->source() by default).
    std::function<bool(const QDropEvent*)> sourceIsTable;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TaskDropDecision decide(const QMimeData* data, DropProposal proposal) const;
    void removeFeedback();
    void applyFeedback(const TaskDropDecision& decision);
    void showLabel(const TaskDropDecision& decision);
    void hideLabel();
    void setAboveWideRow(int row, bool above);
    bool searchTermEntered() const;
    QList<HVCDTask*> arranged() const;

    AppDelegate& m_app;
    HVMenuBarTableViewDelegate& m_rows;
    QPointer<RowTableView> m_table;
    QPointer<HVMenuBarRowDropTargetView> m_target;
    HVDragPointerLabel m_label;
    TaskDropDecision m_decision;
    bool m_searchTermEntered = false;
    // The drag event under way.
    QPoint m_pointer;  // in the viewport
    Qt::KeyboardModifiers m_modifiers;
    bool m_fromTable = false;
    bool m_lastDropTaken = false;
};
