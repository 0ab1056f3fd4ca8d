/*
 * Supplies the task tree's rows and carries out what the user does in them. The table asks for row
 * counts, heights and widgets, and configureRow fills those widgets from the task at that index in
 * the array controller's arranged list. User actions go the other way: a handler finds the row of
 * the clicked widget, changes the task through the managed object context, then restyles, reloads
 * or refetches. Notifications of changed tasks, colours and rounding lead back into the same
 * refresh methods. The outlets are set after construction and may be null, so the methods check
 * them before use.
 */
#include "mainwindow/tree/HVDataSelectionTableViewDelegate.h"

#include "mainwindow/tree/cells/HVDataSelectionCellLook.h"
#include "controls/buttons/HVTaskColorButton.h"
#include "mainwindow/tree/commands/HVDataSelectionContextMenus.h"
#include "mainwindow/tree/HVDataSelectionSettingsView.h"
#include "mainwindow/tree/cells/HVDataSelectionTableCellView.h"
#include "mainwindow/tree/HVDataSelectionTableRowModel.h"
#include "mainwindow/tree/HVDataSelectionTableView.h"
#include "mainwindow/tree/decorations/HVDataSelectionRowDropTargetView.h"
#include "mainwindow/tree/cells/HVTaskRoundingView.h"
#include "mainwindow/tree/cells/HVTaskSelectionButton.h"
#include "mainwindow/tree/cells/HVTaskTextField.h"
#include "mainwindow/tree/rowdrawing/HVDataSelectionTableRowView.h"

#include "app/interfaces/TaskInfoPopoverInterface.h"
#include "app/delegate/AppDelegate.h"
#include "app/store/AppNotifications.h"
#include "app/tasklists/HVTasksArrayController.h"
#include "app/interfaces/ShellServices.h"
#include "app/delegate/MissingViews.h"
#include "app/interfaces/TaskColorPickerInterface.h"
#include "controls/buttons/HVSegmentedControl.h"
#include "model/tasks/HVCDTask.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/queries/HVTaskQueryState.h"
#include "model/store/HVUndoManager.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/Feedback.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UndoRegistrar.h"
#include "platform/UndoRegistrationDisabler.h"
#include "platform/UserDefaults.h"
#include "platform/objectgraph/ObjectsDidChange.h"
#include "util/colours/HVColorManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <QToolButton>
#include <QVariantAnimation>

namespace {
// Keys under which delayed calls are booked with the Scheduler. The two popover moves and the
// colour-button retry each have their own, so that one kind of call is told apart from another.
const QString kInfoPopoverKey = QStringLiteral("showTaskInfoPopoverForRow");
const QString kAddTimingPopoverKey = QStringLiteral("showAddTimingPopoverForRow");
const QString kColorButtonKey = QStringLiteral("colorButtonClicked");

// Without an application object there is no thread to compare with or to post to, so that case
// counts as the main thread and callers do their work directly.
bool onMainThread()
{
    return !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Any value other than 1 or 2 gets the third tier's colour, which matches tierOf, where 3 is the
// highest result.
QColor tierColor(int tier)
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    switch (tier) {
    case 1:
        return colors.dataSelectionTier1Color();
    case 2:
        return colors.dataSelectionTier2Color();
    default:
        return colors.dataSelectionTier3Color();
    }
}

// Looks at most two levels up: a task without a parent is tier 1, its child tier 2, and anything
// deeper tier 3.
int tierOf(const HVCDTask* task)
{
    const HVCDTask* parent = task->parentTask();
    if (!parent)
        return 1;
    return parent->parentTask() ? 3 : 2;
}
} // namespace

HVDataSelectionTableViewDelegate::HVDataSelectionTableViewDelegate(AppDelegate& app, UserDefaults* defaults,
                                                                   QObject* parent)
    : QObject(parent), m_app(app), m_defaults(defaults ? defaults : &UserDefaults::standard())
{
    // The callbacks capture `this`, so the destructor has to remove the observer. They can also
    // fire before the table or controller is set, which is why tasksChanged and
    // updateVisibilityOfShowAdvancedSettingsButton test their outlets.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    ManagedObjectContext* context = app.managedObjectContext();
    center.addObserver(this, QString::fromLatin1(kObjectsDidChangeNotification), context,
                       [this](const Notification& n) {
                           const ObjectsDidChange change = ObjectsDidChange::fromNotification(n);
                           QList<HVCDTask*> tasks;
                           // The updated set can hold managed objects of other classes, so the
                           // cast picks out the tasks. Inserted and deleted objects are not looked
                           // at here: this path refills existing rows and does not add or remove
                           // any.
                           for (ManagedObject* object : change.updated)
                               if (auto* task = dynamic_cast<HVCDTask*>(object))
                                   tasks.append(task);
                           if (!tasks.isEmpty())
                               tasksChanged(tasks);
                       });
    center.addObserver(this, TaskColorNotifications::HVChangeTaskColorToNotification, nullptr,
                       [this](const Notification& n) { handleChangeTaskColorTo(n); });
    center.addObserver(this, AppNotifications::HVRoundingModified, nullptr,
                       [this](const Notification&) { updateVisibilityOfShowAdvancedSettingsButton(); });
}

HVDataSelectionTableViewDelegate::~HVDataSelectionTableViewDelegate()
{
    // Booked calls for the popovers and the colour button hold a plain `this`, so they are
    // cancelled before the members go away.
    Scheduler::shared().cancelAll(this);
    NotificationCenter::defaultCenter().removeObserver(this);
    // A drop target taken out of the table is ours again.
    if (m_rowDropTargetView && !m_rowDropTargetView->parentWidget())
        delete m_rowDropTargetView.data();
}

void HVDataSelectionTableViewDelegate::setTableView(HVDataSelectionTableView* table)
{
    m_table = table;
}

void HVDataSelectionTableViewDelegate::setArrayController(HVTasksArrayController* controller)
{
    m_arrayController = controller;
}

TaskPopoverInterface* HVDataSelectionTableViewDelegate::addTimingPopover() const
{
    return m_app.addTimingPopover();
}

int HVDataSelectionTableViewDelegate::numberOfTaskRows() const
{
    return m_arrayController ? int(m_arrayController->arrangedObjects().size()) : 0;
}

// The index is resolved against the arranged list as it is now. A row number kept across a refetch
// may therefore give another task, or nullptr if the list became shorter.
HVCDTask* HVDataSelectionTableViewDelegate::taskAtRow(int row) const
{
    if (!m_arrayController || row < 0 || row >= numberOfTaskRows())
        return nullptr;
    return m_arrayController->arrangedObjects().at(row);
}

void HVDataSelectionTableViewDelegate::setWideRow(qint64 row, qint64 draggingRow)
{
    m_wideRow = row;
    m_draggingRow = draggingRow;
}

// ---- Selection ---------------------------------------------------------------------------

bool HVDataSelectionTableViewDelegate::isSingleModifier(Qt::KeyboardModifiers modifiers)
{
    // The keypad flag is dropped first, since Qt adds it to key events from the number pad. Shift
    // with Keypad thus counts as Shift alone, while Ctrl with Shift, or no modifier, gives false.
    const Qt::KeyboardModifiers relevant = modifiers & ~Qt::KeypadModifier;
    return relevant == Qt::ShiftModifier || relevant == Qt::ControlModifier || relevant == Qt::AltModifier ||
           relevant == Qt::MetaModifier;
}

void HVDataSelectionTableViewDelegate::toggleSelectionOfTaskAtRowIndex(int row)
{
    toggleSelectionOfTaskAtRowIndex(row, QGuiApplication::keyboardModifiers());
}

void HVDataSelectionTableViewDelegate::toggleSelectionOfTaskAtRowIndex(int row, Qt::KeyboardModifiers modifiers)
{
    // From another thread the call is posted to the application's thread and returns at once,
    // before the toggle has happened. The modifiers travel with it as they were at the call, and
    // the QPointer drops the call if this object is gone by then.
    if (!onMainThread()) {
        QPointer<HVDataSelectionTableViewDelegate> self(this);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, row, modifiers] {
            if (self)
                self->toggleSelectionOfTaskAtRowIndex(row, modifiers);
        }, Qt::QueuedConnection);
        return;
    }
    if (!m_rowModel || !m_arrayController)
        return;
    // The toggle object lives for this one call. It reports back through the private Rows
    // interface, which this class implements with restyleRow, reloadRow, reloadAllRows and
    // showSelectionSegment.
    HVDataSelectionToggle toggle(m_app, *m_rowModel, *this);
    toggle.toggleSelectionOfTaskAtRowIndex(row, m_arrayController->arrangedObjects(), isSingleModifier(modifiers));
}

void HVDataSelectionTableViewDelegate::restyleRow(int row)
{
    if (!m_table || !m_rowModel)
        return;
    // For row 0 the list is 0, 1 and -1, and the negative index is skipped. A row without a row
    // view fails the cast and is passed over, so no upper bound is checked.
    for (int r : {row, row + 1, row - 1}) {
        if (r < 0)
            continue;
        if (auto* view = qobject_cast<HVDataSelectionTableRowView*>(m_table->rowWidgetAtRow(r, false))) {
            view->setDisplayStyleVector(m_rowModel->getDisplayStyleVectorForRow(r));
            view->update();
        }
    }
}

void HVDataSelectionTableViewDelegate::reloadRow(int row)
{
    if (m_table)
        m_table->reloadDataForRowIndex(row);
}

void HVDataSelectionTableViewDelegate::reloadAllRows()
{
    // configureRow reads the style vectors from the row model, so the model is populated before
    // the table reloads. In the other order rows would be drawn with vectors of the old list.
    // Without a controller the model is emptied.
    if (m_rowModel)
        m_rowModel->populate(m_arrayController ? m_arrayController->arrangedObjects() : QList<HVCDTask*>());
    if (m_table)
        m_table->reloadData();
}

void HVDataSelectionTableViewDelegate::showSelectionSegment(int segment)
{
    if (m_allSelector)
        m_allSelector->setSelectedSegment(segment);
}

// ---- Disclosure --------------------------------------------------------------------------

void HVDataSelectionTableViewDelegate::toggleChildrenDisclosure(QToolButton* button, bool alt)
{
    // Any negative value means that no row is widened. The gap is dropped before the checks below,
    // so it is gone even when the method returns early.
    m_wideRow = -1;
    if (!m_table || !button)
        return;
    HVCDTask* task = taskAtRow(m_table->rowForWidget(button));
    HVManagedObjectContext* context = m_app.managedObjectContext();
    if (!task || !context)
        return;
    // The click has already flipped the button, so this is the state wanted now, not the one
    // before the click.
    const bool open = button->isChecked();
    // Earlier edits are processed while undo registration is still on. Left for the save below,
    // they would be processed with registration disabled.
    context->processPendingChanges();
    {
        // The save lies within this scope too, so changes that it processes are also kept out of
        // the undo history.
        UndoRegistrationDisabler disabled(context->undoManager());
        for (HVCDTask* child : task->childTasks()) {
            if (open) {
                child->setIsVisibleInDataSelection(true);
                if (alt)
                    for (HVCDTask* grandchild : child->childTasks())
                        grandchild->setIsVisibleInDataSelection(true);
            } else {
                // Closing hides the grandchildren whatever `alt` says, so a later plain opening
                // shows the children alone. With two children of three subtasks each, closing
                // clears eight flags, a plain opening sets two and an opening with Alt sets eight.
                for (HVCDTask* grandchild : child->childTasks())
                    grandchild->setIsVisibleInDataSelection(false);
                child->setIsVisibleInDataSelection(false);
            }
        }
        m_table->flashScroller();
        m_app.saveContext(context);
    }
    // With archived tasks shown, the arranged rows are fetched again explicitly, after the flags
    // have been changed and saved. In the other modes this method does no fetch of its own.
    if (HVUserDefaults2::showTasks() == HVShowTasks::Archived && m_arrayController)
        m_arrayController->fetch();
}

void HVDataSelectionTableViewDelegate::toggleChildrenDisclosureOfRow(int row)
{
    auto* cell = m_table ? qobject_cast<HVDataSelectionTableCellView*>(m_table->viewAtRow(row, false)) : nullptr;
    // isHidden() reports the button's own hidden flag, which configureCell sets for tasks without
    // a disclosure, and does not depend on whether its parents are visible.
    if (!cell || cell->childrenDisclosure()->isHidden()) {
        Feedback::shared().playRefusalSound();
        return;
    }
    // A click on the button goes through the connection made in makeCellWidget, so this ends in
    // toggleChildrenDisclosure just as a mouse click does, with Alt read from the keyboard at that
    // moment.
    cell->childrenDisclosure()->click();
}

void HVDataSelectionTableViewDelegate::hideDescendantsOfTaskAtRow(int row)
{
    m_wideRow = -1;
    HVCDTask* task = taskAtRow(row);
    // A task whose subtasks are already closed returns here and spares the refetch.
    if (!task || task->numberOfVisibleInDataSelectionChildren() == 0)
        return;
    for (HVCDTask* child : task->childTasks()) {
        child->setIsVisibleInDataSelection(false);
        for (HVCDTask* grandchild : child->childTasks())
            grandchild->setIsVisibleInDataSelection(false);
    }
    // The rows of the hidden subtasks leave the arranged list with this fetch, so row numbers
    // below the task that were taken earlier no longer hold.
    if (m_arrayController)
        m_arrayController->fetch();
    if (m_table)
        m_table->flashScroller();
}

// ---- Popovers ----------------------------------------------------------------------------

void HVDataSelectionTableViewDelegate::showTaskInfoPopoverForRow(int row)
{
    if (HVCDTask* task = taskAtRow(row); task && m_table)
        m_table->showTaskGetInfoForTask(task, row);
}

void HVDataSelectionTableViewDelegate::showAddTimingPopoverForRow(int row)
{
    AddTimingPopoverInterface* popover = m_app.addTimingPopover();
    HVCDTask* task = taskAtRow(row);
    if (!task || !m_table)
        return;
    if (!popover) {
        MissingViews::refuse(HVDataSelectionContextMenus::kAddTimeTitle, MissingViews::AddTimingPopover);
        return;
    }
    // A task with subtasks gets no add-timing popover. One that is open is closed rather than left
    // showing the task selected before.
    if (task->hasChildren()) {
        popover->close();
        return;
    }
    popover->setDatePickerEnabled(true);
    // The expanded date picker is barred while the popover is set up, shown and loses the focus to
    // the table. It is allowed again as the last step, so an early return added in between would
    // leave it barred.
    popover->setAllowedToShowExpandedDatePicker(false);
    popover->setTask(task);
    // The anchor is computed from the row number, not asked of the table: row 3 starts at 3 * 26 =
    // 78. This holds as long as every row above has the normal task height, so not while a widened
    // row lies above it.
    popover->showRelativeToRect(QRect(0, row * kTaskRowHeight, m_table->width(), kTaskRowHeight), m_table);
    m_table->setFocus(Qt::OtherFocusReason);
    popover->setAllowedToShowExpandedDatePicker(true);
}

// ---- Settings strip ----------------------------------------------------------------------

void HVDataSelectionTableViewDelegate::setSettingsHeight(int height)
{
    if (!m_settingsView)
        return;
    QRect frame = m_settingsView->geometry();
    // The bottom edge stays in place and the strip grows upwards. QRect::bottom() is top + height
    // - 1, hence the + 1: a strip with top 100 and height 37 has bottom 136, and a height of 65
    // moves its top to 136 + 1 - 65 = 72.
    frame.setTop(frame.bottom() + 1 - height);
    m_settingsView->setGeometry(frame);
}

void HVDataSelectionTableViewDelegate::toggleAdvancedSettings(bool open)
{
    const int target = open ? HVDataSelectionSettingsView::kOpenHeight : HVDataSelectionSettingsView::kClosedHeight;
    if (m_table)
        m_table->setBottomInset(open ? 63 : 37);
    if (!m_settingsView)
        return;
    // Two running animations would both set the height. The old one is stopped, which also lets Qt
    // delete it, and the new one starts from the present height, so a change of direction halfway
    // does not jump.
    if (m_settingsAnimation)
        m_settingsAnimation->stop();
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(kSettingsAnimationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(m_settingsView->height());
    animation->setEndValue(target);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setSettingsHeight(value.toInt()); });
    m_settingsAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void HVDataSelectionTableViewDelegate::finishAnimations()
{
    // Moving the time to the end emits the final value, which reaches setSettingsHeight, and makes
    // Qt stop the animation. The QPointer makes this a no-op once the animation has been deleted.
    if (m_settingsAnimation)
        m_settingsAnimation->setCurrentTime(m_settingsAnimation->duration());
}

void HVDataSelectionTableViewDelegate::toggleShowRounding(bool shown)
{
    // The setting is stored the other way round, as "hide", so the check box state is negated. The
    // reload comes second because configureCell reads the key again for each cell.
    m_defaults->setBool(!shown, HVDataSelectionSettingsView::kHideRoundingKey);
    if (m_table)
        m_table->reloadData();
}

void HVDataSelectionTableViewDelegate::updateVisibilityOfShowAdvancedSettingsButton()
{
    if (m_app.roundingEnabled()) {
        if (m_showAdvancedSettingsButton)
            m_showAdvancedSettingsButton->show();
        return;
    }
    // With rounding off the button that belongs to the strip disappears, so an open strip is
    // closed along with it. The height test avoids starting an animation for a strip that is
    // already closed.
    if (m_showAdvancedSettingsButton)
        m_showAdvancedSettingsButton->hide();
    if (m_settingsView && m_settingsView->height() > HVDataSelectionSettingsView::kClosedHeight)
        toggleAdvancedSettings(false);
}

// ---- Colour ------------------------------------------------------------------------------

void HVDataSelectionTableViewDelegate::colorButtonClicked(QWidget* sender)
{
    if (!sender || !m_table)
        return;
    if (!m_colorPicker) {
        MissingViews::refuse(QStringLiteral("Task colour"), MissingViews::ColorPicker);
        return;
    }
    if (m_colorPicker->isShown()) {
        m_colorPicker->close();
        // A second click on the button that opened the picker just closes it. If that button has
        // since been deleted, the QPointer is null and cannot equal `sender`, so the click counts
        // as one on another button.
        if (sender == m_previousColorButtonClickedSender)
            return;
        // The open picker is still closing: try again shortly, at most nine times.
        const int before = m_count--;
        // `before` is the value ahead of the decrement. Starting from 10, the values 10 down to 2
        // each book a retry; at 1 the method gives up and refills the counter for the next click.
        if (before >= 2) {
            // The table may delete the cell and its button during the delay, so the retry checks
            // that the button still exists.
            QPointer<QWidget> button(sender);
            Scheduler::shared().scheduleAfter(this, kColorButtonKey, kColorButtonRetryDelay, [this, button] {
                if (button)
                    colorButtonClicked(button);
            });
        } else {
            m_count = kColorButtonAttempts;
        }
        return;
    }
    m_previousColorButtonClickedSender = sender;
    HVCDTask* task = taskAtRow(m_table->rowForWidget(sender));
    if (!task)
        return;
    // Kept for handleChangeTaskColorTo, which falls back on it when a colour notification names no
    // task.
    m_taskUUIDOfClickedColorButton = task->uuid();
    const QColor color = HVCDTask::getColorOfTaskWithUUID(task->uuid(), m_app.managedObjectContext());
    m_colorPicker->setOriginTaskColorButton(sender);
    m_colorPicker->showRelativeToButton(sender);
    // Six upper-case digits without a leading "#". The zero padding keeps each channel at two
    // digits: red 255, green 128 and blue 0 give "FF8000", where an unpadded zero would shorten
    // the text.
    m_colorPicker->setHexText(QStringLiteral("%1%2%3")
                                  .arg(color.red(), 2, 16, QLatin1Char('0'))
                                  .arg(color.green(), 2, 16, QLatin1Char('0'))
                                  .arg(color.blue(), 2, 16, QLatin1Char('0'))
                                  .toUpper());
    m_count = kColorButtonAttempts;
}

void HVDataSelectionTableViewDelegate::handleChangeTaskColorTo(const Notification& notification)
{
    if (!onMainThread()) {
        QPointer<HVDataSelectionTableViewDelegate> self(this);
        // The reference is valid just for the duration of the call, so the queued lambda takes its
        // own copy of the notification.
        const Notification copy = notification;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, copy] {
            if (self)
                self->handleChangeTaskColorTo(copy);
        }, Qt::QueuedConnection);
        return;
    }
    HVManagedObjectContext* context = m_app.managedObjectContext();
    if (!context)
        return;
    const QVariantMap& info = notification.userInfo;
    // An id in the notification takes precedence, as it can name a task other than the one whose
    // button was clicked last. The test is for the key's presence, so an empty id that was sent is
    // used as it is.
    const QString uuid = info.contains(TaskColorNotifications::TaskIDKey)
                             ? info.value(TaskColorNotifications::TaskIDKey).toString()
                             : m_taskUUIDOfClickedColorButton;
    const QColor color = info.value(TaskColorNotifications::ColorKey).value<QColor>();
    {
        // The group ends with this block, before the save, so the colour change is a finished undo
        // step by then.
        HVNamedUndoGroup group(context, kChangeTaskColorActionName);
        HVCDTask::setColorOfTaskWithUUID(uuid, color, context);
    }
    m_app.saveContext(context);

    HVCDTask* task = HVCDTask::getCoreDataTaskWithUUID(uuid, context);
    // From here each missing link, be it the task, its row, the cell on screen or a button of the
    // expected class, leads to a null button and so to a reload of the whole table instead of a
    // repaint of one swatch.
    const int row = task && m_arrayController ? int(m_arrayController->arrangedObjects().indexOf(task)) : -1;
    auto* cell = row >= 0 && m_table ? qobject_cast<HVDataSelectionTableCellView*>(m_table->viewAtRow(row, false))
                                     : nullptr;
    auto* button = cell ? qobject_cast<HVTaskColorButton*>(cell->taskColorButton()) : nullptr;
    if (button) {
        // The colour is read back from the context rather than taken from the notification, so the
        // button shows what was stored.
        button->setColor(HVCDTask::getColorOfTaskWithUUID(uuid, context));
        button->setDrawTemporaryColor(false);
    } else if (m_table) {
        m_table->reloadData();
    }
}

std::optional<TaskAtScreenPoint> HVDataSelectionTableViewDelegate::taskAtScreenPoint(QPoint screenPoint) const
{
    if (!m_table)
        return std::nullopt;
    const auto isTree = [this](const QWidget* w) { return w && (w == m_table.data() || w == m_table->viewport()); };
    QPoint point = screenPoint;
    QWidget* hit = QApplication::widgetAt(point);
    if (isTree(hit)) {
        // The shift changes `point` itself, so the test of the swatch and the name field further
        // down uses the shifted position too. A drop at x = 400 on the bare tree is judged as one
        // at x = 350.
        point -= QPoint(50, 0);
        hit = QApplication::widgetAt(point);
    }
    // The name field lets the mouse through to its row: the row's cell decides whether the
    // point is on its swatch or its name field.
    while (hit && !isTree(hit) && !qobject_cast<HVDataSelectionTableCellView*>(hit))
        hit = hit->parentWidget();
    auto* cell = qobject_cast<HVDataSelectionTableCellView*>(hit);
    if (!cell)
        return std::nullopt;
    // The point is compared in each part's own coordinates. A hidden part does not count, so a row
    // whose swatch is hidden can be hit through its name field alone.
    const auto contains = [point](const QWidget* part) {
        return part && part->isVisible() && part->rect().contains(part->mapFromGlobal(point));
    };
    if (!contains(cell->taskColorButton()) && !contains(cell->taskNameTextField()))
        return std::nullopt;
    HVCDTask* task = taskAtRow(m_table->rowForWidget(cell));
    if (!task)
        return std::nullopt;
    QPointer<HVTaskColorButton> button = qobject_cast<HVTaskColorButton*>(cell->taskColorButton());
    // The answer carries the uuid and a guarded pointer to the button instead of the task or the
    // cell, because its callback runs after this method has returned, when the row may have been
    // rebuilt.
    TaskAtScreenPoint answer{task->uuid(), {}};
    answer.showDroppedColor = [button](const QColor& color) {
        // A hidden swatch shows the new colour briefly.
        if (!button || button->isVisible())
            return;
        button->setColor(color);
        Scheduler::shared().scheduleAfter(button.data(), QStringLiteral("flash"), 0.1, [button] {
            if (button)
                button->flash();
        });
    };
    return answer;
}

// ---- RowTableDelegate --------------------------------------------------------------------

int HVDataSelectionTableViewDelegate::numberOfRows(const RowTableView&) const
{
    // The footer's index equals the number of tasks: five tasks make six rows, with the footer at
    // row 5. heightOfRow, kindOfRow and shouldSelectRow rely on this.
    const int tasks = numberOfTaskRows();
    return tasks == 0 ? 0 : tasks + 1;
}

int HVDataSelectionTableViewDelegate::heightOfRow(const RowTableView&, int row) const
{
    const bool footer = row >= numberOfTaskRows();
    // Both the initial -2 and the -1 set by the disclosure methods fail the first test. With row 4
    // dragged, a gap at row 2 makes that row 38 high, while a gap at row 4 leaves it at 26.
    if (m_wideRow >= 0 && row == m_wideRow) {
        if (row == m_draggingRow || row == m_draggingRow + 1)
            return kTaskRowHeight;
        return footer ? kWideFooterHeight : kWideTaskRowHeight;
    }
    return footer ? kFooterHeight : kTaskRowHeight;
}

int HVDataSelectionTableViewDelegate::kindOfRow(const RowTableView&, int row) const
{
    return row < numberOfTaskRows() ? TaskRow : Footer;
}

QWidget* HVDataSelectionTableViewDelegate::makeRowWidget(RowTableView&, int)
{
    auto* row = new HVDataSelectionTableRowView;
    // Row views read the number of tiers of the dragged task through this interface, so they need
    // not know the delegate's class.
    row->setDraggedTaskTiersSource(this);
    return row;
}

QWidget* HVDataSelectionTableViewDelegate::makeCellWidget(RowTableView&, int kind)
{
    // The footer has a row view but no cell; configureRow copes with that because its cast of a
    // null cell yields null.
    if (kind != TaskRow)
        return nullptr;
    auto* cell = new HVDataSelectionTableCellView;
    auto* colorButton = new HVTaskColorButton;
    cell->setTaskColorButton(colorButton);
    // The handlers capture the widget and not a row number. The row is looked up at the click, so
    // it stays right when rows have moved since the cell was made.
    connect(colorButton, &QAbstractButton::clicked, this, [this, colorButton] { colorButtonClicked(colorButton); });
    connect(colorButton, &HVTaskColorButton::colorDragEnded, this,
            [](const QColor& color, QPoint point) { TaskColorDrop::dropColor(color, point); });
    QToolButton* disclosure = cell->childrenDisclosure();
    connect(disclosure, &QToolButton::clicked, this, [this, disclosure] {
        toggleChildrenDisclosure(disclosure, QGuiApplication::keyboardModifiers() & Qt::AltModifier);
    });
    return cell;
}

void HVDataSelectionTableViewDelegate::configureRow(RowTableView&, int row, QWidget* rowWidget, QWidget* cellWidget)
{
    if (auto* view = qobject_cast<HVDataSelectionTableRowView*>(rowWidget)) {
        view->setDisplayStyleVector(m_rowModel ? m_rowModel->getDisplayStyleVectorForRow(row) : 0);
        // A gap at row 3 flags row 2. A gap at row 0 has no row above it and flags none.
        view->setAboveWideRow(m_wideRow > 0 && row == m_wideRow - 1);
        view->update();
    }
    if (auto* cell = qobject_cast<HVDataSelectionTableCellView*>(cellWidget)) {
        HVCDTask* task = taskAtRow(row);
        configureCell(cell, task);
        // Filling the cell sets the name's colours anew, so the highlight of the selected task is
        // applied after it, not before.
        if (task && m_table && m_table->selectedTask() == task)
            m_table->updateRowHighlightForRow(row);
    }
}

bool HVDataSelectionTableViewDelegate::shouldSelectRow(RowTableView&, int row)
{
    // The footer is never selected.
    if (row >= numberOfTaskRows())
        return false;
    // The question has a side effect: a shown popover is booked to follow the selection, with the
    // info popover taking precedence if both are open. The move runs after the answer has been
    // given, and looks up the task at that row then, so a row that no longer exists moves nothing.
    TaskPopoverInterface* info = m_table ? m_table->taskGetInfoPopover() : nullptr;
    TaskPopoverInterface* addTiming = m_app.addTimingPopover();
    if (info && info->isShown())
        Scheduler::shared().scheduleAfter(this, kInfoPopoverKey, kPopoverFollowDelay,
                                          [this, row] { showTaskInfoPopoverForRow(row); });
    else if (addTiming && addTiming->isShown())
        Scheduler::shared().scheduleAfter(this, kAddTimingPopoverKey, kPopoverFollowDelay,
                                          [this, row] { showAddTimingPopoverForRow(row); });
    return true;
}

void HVDataSelectionTableViewDelegate::configureCell(HVDataSelectionTableCellView* cell, HVCDTask* task)
{
    HVTaskTextField* name = cell->taskNameTextField();
    // Set even when there is no task, so that a cell used before does not keep its former one. The
    // order below matters as well: the rounding column depends on what the selection look did to
    // the name field.
    name->setTask(task);
    if (!task)
        return;
    // One snapshot of the query state serves the subtasks, the selection facts and the visible
    // count, so they agree with one another.
    const HVTaskQueryState state = HVTaskQueryState::current();

    // Disclosure of the subtasks.
    const QList<HVCDTask*> children = task->getChildTasksConsideringArchiveState(state);
    // The first subtask's flag stands for all of them, as toggleChildrenDisclosure opens or closes
    // a task's children together. The emptiness test comes first because first() must not be
    // called on an empty list.
    const HVDataSelectionCellLook::DisclosureLook disclosure = HVDataSelectionCellLook::disclosureLook(
        !children.isEmpty(), !children.isEmpty() && children.first()->isVisibleInDataSelection(),
        task->parentTask() != nullptr);
    cell->childrenDisclosure()->setVisible(disclosure.shown);
    cell->childrenDisclosure()->setChecked(disclosure.on);
    cell->childrenDisclosure()->setArrowType(disclosure.on ? Qt::DownArrow : Qt::RightArrow);
    cell->setChildrenDisclosureLeadingSpace(disclosure.leadingSpace);

    // The selection look.
    HVDataSelectionCellLook::SelectionFacts facts;
    // No selected task is stored as an empty uuid, which is ruled out explicitly so that it
    // matches no row.
    facts.isSelectedAlone = !state.selectedTaskUUID.isEmpty() && task->uuid() == state.selectedTaskUUID;
    facts.hasSelectedDescendant = task->hasASelectedDescendantTask(state);
    facts.taskIsSelected = task->taskIsSelected();
    facts.visibleChildren = int(task->numberOfVisibleInDataSelectionChildren(state));
    const auto look = HVDataSelectionCellLook::selectionLook(state.selectionState, facts, m_drawTextBackground);
    // Without a look, the name's colours, the swatch width and the selection box stay as the cell
    // had them.
    if (look) {
        const HVColorManager& colors = HVColorManager::sharedColorManager();
        QPalette palette = name->palette();
        palette.setColor(QPalette::Text, look->text == HVDataSelectionCellLook::TextColor::Dark ? colors.darkText()
                                                                                             : colors.lightText());
        name->setPalette(palette);
        name->setDrawsBackground(look->drawsBackground);
        if (look->background != HVDataSelectionCellLook::NameBackground::None)
            name->setBackgroundColor(look->background == HVDataSelectionCellLook::NameBackground::TierColor
                                         ? tierColor(tierOf(task))
                                         : QColor(Qt::transparent));
        cell->setTaskColorButtonWidth(look->colorButtonWidth);
        if (auto* button = qobject_cast<HVTaskColorButton*>(cell->taskColorButton())) {
            // A width of 0 means that the swatch takes no room, so the lookup of its colour is
            // spared.
            if (look->colorButtonWidth > 0) {
                button->setColor(HVCDTask::getColorOfTaskWithUUID(task->uuid(), task->context()));
                button->setDrawTemporaryColor(false);
            }
        }
        cell->taskSelectionButton()->setState(look->selectionButton);
    }
    cell->taskSelectionButton()->setAccessibleName(task->taskName());

    // The rounding column.
    HVTaskRoundingView* rounding = cell->taskRoundingView();
    HVDataSelectionCellLook::RoundingFacts roundingFacts;
    roundingFacts.roundingEnabled = m_app.roundingEnabled();
    roundingFacts.hideRounding = m_defaults->boolForKey(HVDataSelectionSettingsView::kHideRoundingKey);
    // Reads what the selection look has just set, so this has to stay below that block; moved
    // above it, it would report the cell's earlier state.
    roundingFacts.nameDrawsBackground = name->drawsBackground();
    // The rounding queries run just when the column can show. The hidden subtasks are searched
    // only for a value below 100: at 40 both queries run, at 100 the first one alone.
    if (roundingFacts.roundingEnabled && !roundingFacts.hideRounding) {
        roundingFacts.properRounding = task->getProperRounding();
        if (roundingFacts.properRounding < 100)
            roundingFacts.hiddenSubtaskRounds = task->aHiddenInDataSelectionSubtaskHasRoundingEnabled();
    }
    const HVDataSelectionCellLook::RoundingLook roundingLook = HVDataSelectionCellLook::roundingLook(roundingFacts);
    if (roundingLook.kind == HVDataSelectionCellLook::RoundingKind::OwnOrInherited) {
        rounding->setProperRounding(qint16(roundingFacts.properRounding));
        rounding->setRounding(task->rounding());
        rounding->setDescendantTaskRounding(false);
    } else if (roundingLook.kind == HVDataSelectionCellLook::RoundingKind::HiddenSubtask) {
        rounding->setDescendantTaskRounding(true);
    }
    if (roundingLook.width > 0)
        rounding->setStyle(roundingLook.lightStyle);
    // The width is set in every case, including 0, so a cell that showed the column before gives
    // the room back.
    cell->setRoundingViewWidth(roundingLook.width);
    rounding->update();
}

void HVDataSelectionTableViewDelegate::tasksChanged(const QList<HVCDTask*>& tasks)
{
    if (!m_table || !m_arrayController)
        return;
    // Tasks outside the arranged list and rows without a cell on screen are left out, as
    // configureRow reads the task afresh when a row is filled. If the tasks of rows 1 and 40
    // change and row 40 is scrolled away, just row 1 is reloaded.
    QList<int> rows;
    const QList<HVCDTask*>& arranged = m_arrayController->arrangedObjects();
    for (HVCDTask* task : tasks) {
        const qsizetype row = arranged.indexOf(task);
        if (row >= 0 && m_table->viewAtRow(int(row), false))
            rows.append(int(row));
    }
    if (!rows.isEmpty())
        m_table->reloadRows(rows);
}
