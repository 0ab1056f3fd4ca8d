/*
 * The tree's contents flow one way: a stored mode or an edit changes the array controller's
 * arrangement, its signal arrives here, rebuildRows copies the arranged tasks into the row model,
 * and the table then reloads from it. User actions such as the toggles mostly write a user default
 * and let the resulting change drive the rest. The two hint views and the popovers are brought
 * into line after a rebuild, because both depend on which tasks are listed and in which row.
 * Setters only store and wire outlets; awakeFromNib must run before arrangement changes or
 * notifications have any effect.
 */
#include "mainwindow/tree/HVDataSelectionTableViewController.h"

#include "app/interfaces/TaskInfoPopoverInterface.h"

#include "mainwindow/tree/HVDataSelectionSettingsView.h"
#include "mainwindow/tree/HVDataSelectionTableRowModel.h"
#include "mainwindow/tree/HVDataSelectionTableView.h"
#include "mainwindow/tree/HVShowTasksToggles.h"

#include "app/delegate/AppDelegate.h"
#include "app/store/AppNotifications.h"
#include "app/tasklists/HVTaskPredicates.h"
#include "app/tasklists/HVTasksArrayController.h"
#include "app/interfaces/MainWindowNotifications.h"
#include "controls/views/HVAddTaskView.h"
#include "controls/buttons/HVSegmentedControl.h"
#include "model/tasks/HVCDTask.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVUndoManager.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UndoRegistrar.h"
#include "platform/UndoRegistrationDisabler.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/FadeEffect.h"

#include <QEvent>
#include <QVariantAnimation>

namespace {
// Names for delayed work on the shared scheduler. Together with the controller as owner, a key
// lets one kind of work be cancelled while the others keep waiting, so the strings must stay
// distinct.
const QString kFirstLoadKey = QStringLiteral("loadTableForTheFirstTime");
const QString kHideSelectTasksKey = QStringLiteral("hideSelectTasksView");
const QString kReloadKey = QStringLiteral("reloadAfterArrayControllerChange");
const QString kSpecialKey = QStringLiteral("reloadDataSelectionSpecial");
const QString kContinueSpecialKey = QStringLiteral("continueReloadDataSelectionSpecial");
const QString kAllSelectionKey = QStringLiteral("allSelection");
} // namespace

HVDataSelectionTableViewController::HVDataSelectionTableViewController(AppDelegate& app, UserDefaults* defaults,
                                                                       QObject* parent)
    : QObject(parent), m_app(app), m_defaults(defaults ? defaults : &UserDefaults::standard())
{
}

HVDataSelectionTableViewController::~HVDataSelectionTableViewController()
{
    // Pending work and observers capture this, so both are dropped before the members go.
    Scheduler::shared().cancelAll(this);
    NotificationCenter::defaultCenter().removeObserver(this);
    // A hint that is in the tree's container belongs to that widget and is deleted with it. A
    // hidden hint has been detached and has no Qt parent, so it must be deleted here.
    if (m_addTaskView && !m_addTaskView->parent())
        delete m_addTaskView;
    if (m_selectTasksView && !m_selectTasksView->parent())
        delete m_selectTasksView;
}

void HVDataSelectionTableViewController::setAllSelector(HVSegmentedControl* control)
{
    // Drops the old control's connection first; otherwise a replaced control would still change
    // the selection mode.
    if (m_allSelector)
        disconnect(m_allSelector, &HVSegmentedControl::segmentActivated, this, nullptr);
    m_allSelector = control;
    if (control)
        connect(control, &HVSegmentedControl::segmentActivated, this, [this, control] { allSelection(control); });
}

void HVDataSelectionTableViewController::setTableView(HVDataSelectionTableView* table)
{
    // The filter sits on the table's container, not on the table, because the hints are laid out
    // from the container's size. It is installed on the parent the table has at this moment, so
    // the table should already be in its container when it is set.
    if (m_tableView && m_tableView->parentWidget())
        m_tableView->parentWidget()->removeEventFilter(this);
    m_tableView = table;
    if (!table)
        return;
    table->setTableViewController(this);
    // The tree's task info popover, made once by the view factory (none without it).
    if (!m_infoPopover && m_app.viewFactories().taskInfoPopover)
        m_infoPopover = m_app.viewFactories().taskInfoPopover(m_app);
    table->setTaskGetInfoPopover(m_infoPopover.get());
    if (table->parentWidget())
        table->parentWidget()->installEventFilter(this);
}

void HVDataSelectionTableViewController::setArrayController(HVTasksArrayController* controller)
{
    if (m_arrayController)
        disconnect(m_arrayController, nullptr, this, nullptr);
    // Before awakeFromNib the controller is only stored, and awakeFromNib connects it. Afterwards
    // a new one is connected at once, so either order ends with a single connection.
    m_arrayController = controller;
    if (m_awake)
        observeArrangement();
}

void HVDataSelectionTableViewController::observeArrangement()
{
    if (!m_arrayController)
        return;
    // The arrangement changed (which tasks, their order, or a listed task's parent).
    connect(m_arrayController, &HVTasksArrayController::arrangedObjectsParentTaskChanged, this, [this] {
        // In the one-task mode the rebuild waits for the next turn, so the rows are not replaced
        // while the signal is still being delivered. In the other modes it runs inside the signal.
        if (HVUserDefaults2::selectionState() == HVSelectionState::OneTask)
            Scheduler::shared().scheduleAfter(this, kReloadKey, 0, [this] { reloadAfterArrayControllerChange(); });
        else
            reloadAfterArrayControllerChange();
    });
}

bool HVDataSelectionTableViewController::outletsConnected() const
{
    // The advanced-settings button is left out on purpose of this test: a reload works without it.
    return m_tableView && m_allSelector && m_rowModel && m_arrayController;
}

void HVDataSelectionTableViewController::awakeFromNib()
{
    // A second call would add the observers and connections twice, and every change would then
    // rebuild the tree twice.
    if (m_awake)
        return;
    m_awake = true;
    if (!m_app.roundingEnabled() && m_showAdvancedSettingsButton)
        m_showAdvancedSettingsButton->hide();
    // -2 stands for "no mode applied yet", so the next call does not return early and the stored
    // mode gets its predicate and hints. The arrangement is not observed yet at this point, which
    // is why the rows are then built explicitly.
    m_previousShowTasks = -2;
    handleShowTasksChanged();
    // The tree's first rows, with the mode's tasks.
    rebuildRows();
    if (m_tableView) {
        // The table takes ownership of the effect; m_fade only watches it and becomes null when
        // the effect is removed. The tree stays transparent until the first load starts the fade,
        // 0.3 s from now.
        auto* fade = new FadeEffect(m_tableView);
        fade->setOpacity(0);
        m_tableView->setGraphicsEffect(fade);
        m_fade = fade;
    }
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, MainWindowNotifications::ReloadDataSelectionSpecial, nullptr,
                       [this](const Notification&) { reloadDataSelectionSpecial(); });
    center.addObserver(this, kReloadDataSelectionTableViewWithoutFading, nullptr,
                       [this](const Notification&) { reloadAfterArrayControllerChange(); });
    center.addObserver(this, AppNotifications::HVRoundingModified, nullptr,
                       [this](const Notification&) { roundingModified(); });
    observeArrangement();
    connect(m_defaults, &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == HVDefaultsKey::ShowTasks)
            handleShowTasksChanged();
    });
    Scheduler::shared().scheduleAfter(this, kFirstLoadKey, kFirstLoadDelay, [this] { loadTableForTheFirstTime(); });
    makeEditingCounter = kMakeEditingAttempts;
}

// ---- Show-tasks mode ---------------------------------------------------------------------

void HVDataSelectionTableViewController::handleShowTasksChanged()
{
    const HVShowTasks mode = HVUserDefaults2::showTasks();
    // The defaults can report the key without a new value; returning here avoids a needless new
    // predicate and a second selection repair.
    if (qint64(mode) == m_previousShowTasks)
        return;
    m_previousShowTasks = qint64(mode);
    const HVShowTasksToggles::Application application = HVShowTasksToggles::application(mode);
    auto setPredicate = [this, mode] {
        if (m_arrayController)
            m_arrayController->setFetchPredicate(HVTaskPredicates::taskTree(mode));
    };
    switch (application.selectTasksHint) {
    case HVShowTasksToggles::SelectTasksHint::Hide:
        hideSelectTasksView();
        if (application.repairSelectionFlags) {
            if (HVManagedObjectContext* context = m_app.managedObjectContext()) {
                // Edits already pending are processed while undo is still on, so they keep their
                // undo step. The repair is then processed inside the disabler's scope; moving the
                // second call outside it could put the repair on the undo stack.
                context->processPendingChanges();
                {
                    UndoRegistrationDisabler disabled(context->undoManager());
                    HVCDTask::fixTaskIsSelectedStates_inContext(context);
                    context->processPendingChanges();
                }
            }
        }
        setPredicate();
        break;
    case HVShowTasksToggles::SelectTasksHint::HideShortlyAfter:
        setPredicate();
        // Restarts the wait, so switching modes quickly leaves one pending hide, counted from the
        // latest switch.
        Scheduler::shared().cancel(this, kHideSelectTasksKey);
        Scheduler::shared().scheduleAfter(this, kHideSelectTasksKey, HVShowTasksToggles::kHideSelectTasksHintDelay,
                                          [this] { hideSelectTasksView(); });
        break;
    case HVShowTasksToggles::SelectTasksHint::Show:
        setPredicate();
        showSelectTasksView();
        break;
    }
}

void HVDataSelectionTableViewController::toggleArchivedTasks()
{
    // Only the setting is written. The predicate and the hints follow when the user defaults
    // report the change and handleShowTasksChanged runs.
    HVUserDefaults2::setShowTasks(HVShowTasksToggles::toggledArchived(HVUserDefaults2::showTasks()));
}

void HVDataSelectionTableViewController::toggleCurrentTasks()
{
    HVUserDefaults2::setShowTasks(HVShowTasksToggles::toggledCurrent(HVUserDefaults2::showTasks()));
}

// ---- Hints -------------------------------------------------------------------------------

bool HVDataSelectionTableViewController::addTaskViewShown() const
{
    // Uses isHidden rather than isVisible, so a hint placed in a container that is itself not on
    // screen still counts as shown and is not added again.
    return m_addTaskView && m_addTaskView->parentWidget() && !m_addTaskView->isHidden();
}

bool HVDataSelectionTableViewController::selectTasksViewShown() const
{
    return m_selectTasksView && m_selectTasksView->parentWidget() && !m_selectTasksView->isHidden();
}

void HVDataSelectionTableViewController::placeHints()
{
    QWidget* container = m_tableView ? m_tableView->parentWidget() : nullptr;
    if (!container)
        return;
    if (m_addTaskView)
        m_addTaskView->setGeometry(HVShowTasksToggles::addTaskHintFrame(container->size()));
    if (m_selectTasksView)
        m_selectTasksView->setGeometry(HVShowTasksToggles::selectTasksHintFrame(container->size()));
}

bool HVDataSelectionTableViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only observed; the event goes on to the container as usual.
    if (m_tableView && watched == m_tableView->parentWidget() && event->type() == QEvent::Resize)
        placeHints();
    return QObject::eventFilter(watched, event);
}

void HVDataSelectionTableViewController::showAddTaskView()
{
    QWidget* container = m_tableView ? m_tableView->parentWidget() : nullptr;
    if (!container || addTaskViewShown())
        return;
    if (!m_addTaskView)
        m_addTaskView = HVAddTaskView::initRight();
    // Qt hides a widget when it gets a new parent, so show must come after setParent. raise then
    // puts the hint above the table, its sibling.
    m_addTaskView->setParent(container);
    placeHints();
    m_addTaskView->show();
    m_addTaskView->raise();
}

void HVDataSelectionTableViewController::hideAddTaskView()
{
    if (m_addTaskView && m_addTaskView->parentWidget()) {
        // The view is detached but kept, so showing it again reuses it. Until then the destructor
        // is responsible for it.
        m_addTaskView->hide();
        m_addTaskView->setParent(nullptr);
    }
}

void HVDataSelectionTableViewController::showSelectTasksView()
{
    // Done before the early return, so the add-task hint goes even when the select-tasks hint is
    // already up; the two are not meant to overlap.
    hideAddTaskView();
    QWidget* container = m_tableView ? m_tableView->parentWidget() : nullptr;
    if (!container || selectTasksViewShown())
        return;
    if (!m_selectTasksView)
        m_selectTasksView = HVAddTaskView::initSelectTasks();
    m_selectTasksView->setParent(container);
    placeHints();
    m_selectTasksView->show();
    m_selectTasksView->raise();
}

void HVDataSelectionTableViewController::hideSelectTasksView()
{
    if (m_selectTasksView && m_selectTasksView->parentWidget()) {
        m_selectTasksView->hide();
        m_selectTasksView->setParent(nullptr);
    }
    // Runs even if the hint was not shown. With true the rule may bring up the add-task hint but
    // does not take it away.
    applyAddTaskRule(true);
}

void HVDataSelectionTableViewController::applyAddTaskRule(bool showOnly)
{
    // Without an array controller the count is 0, the same as an empty tree. With showOnly set, a
    // hint that no longer applies stays until a reload calls this with false.
    const qsizetype count = m_arrayController ? m_arrayController->arrangedObjects().size() : 0;
    if (HVShowTasksToggles::addTaskHintShown(HVUserDefaults2::showTasks(), count))
        showAddTaskView();
    else if (!showOnly)
        hideAddTaskView();
}

// ---- Rebuilds ----------------------------------------------------------------------------

void HVDataSelectionTableViewController::loadTableForTheFirstTime()
{
    if (m_fade) {
        auto* animation = new QVariantAnimation(this);
        animation->setDuration(kFadeInMs);
        // Starts from the present opacity, normally 0, and takes 700 ms; counted from awakeFromNib
        // the tree is fully visible after about 1 s.
        animation->setStartValue(m_fade->opacity());
        animation->setEndValue(1.0);
        QPointer<FadeEffect> fade = m_fade;
        connect(animation, &QVariantAnimation::valueChanged, this, [fade](const QVariant& value) {
            if (fade)
                fade->setOpacity(value.toDouble());
        });
        connect(animation, &QVariantAnimation::finished, this, [this] {
            // Fully shown: the tree paints without the effect again.
            if (m_tableView && m_tableView->graphicsEffect() == m_fade)
                m_tableView->setGraphicsEffect(nullptr);
        });
        m_fadeAnimation = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    applyAddTaskRule(true);
}

double HVDataSelectionTableViewController::treeAlpha() const
{
    // Removing the effect deletes it and clears m_fade, so a finished fade reads as 1.0.
    return m_fade ? m_fade->opacity() : 1.0;
}

void HVDataSelectionTableViewController::finishAnimations()
{
    // Moving to the end time makes Qt stop the animation and emit finished, which also removes the
    // effect. Before the fade has begun there is no animation and this does nothing.
    if (m_fadeAnimation)
        m_fadeAnimation->setCurrentTime(m_fadeAnimation->duration());
}

void HVDataSelectionTableViewController::rebuildRows()
{
    // The model is filled before the table reloads, since the reload should see the new rows.
    // Without an array controller the model is emptied rather than left with old tasks.
    if (m_rowModel)
        m_rowModel->populate(m_arrayController ? m_arrayController->arrangedObjects() : QList<HVCDTask*>());
    if (m_tableView)
        m_tableView->reloadData();
}

void HVDataSelectionTableViewController::reloadAfterArrayControllerChange()
{
    rebuildRows();
    // A task just added by hand brings the tree back to its top. The flag is read here but not
    // cleared.
    if (m_tableView && m_tableView->justAddedTaskManually())
        m_tableView->scrollToPoint(QPoint(0, 0));
    applyAddTaskRule(false);
    updatePopovers();
}

void HVDataSelectionTableViewController::reloadDataSelectionSpecial()
{
    // Drops a waiting retry, so a new request during the wait does not start a second chain of
    // retries.
    Scheduler::shared().cancel(this, kSpecialKey);
    if (!outletsConnected()) {
        Scheduler::shared().scheduleAfter(this, kSpecialKey, kSpecialRetryDelay, [this] { reloadDataSelectionSpecial(); });
        return;
    }
    m_allSelector->setSelectedSegment(int(HVUserDefaults2::selectionState()));
    // The row rebuild and the scrolling wait 0.3 s after the segment is set;
    // continueReloadDataSelectionSpecial does both, rows first, because the scroll needs the new
    // row positions.
    Scheduler::shared().scheduleAfter(this, kContinueSpecialKey, kSpecialContinueDelay,
                                      [this] { continueReloadDataSelectionSpecial(); });
}

void HVDataSelectionTableViewController::continueReloadDataSelectionSpecial()
{
    rebuildRows();
    scrollRowOfSelectedTaskInDataSelectionToCenter();
}

void HVDataSelectionTableViewController::scrollRowOfSelectedTaskInDataSelectionToCenter()
{
    HVManagedObjectContext* context = m_app.managedObjectContext();
    if (!context || !m_tableView || !m_arrayController)
        return;
    HVCDTask* task = HVCDTask::getCoreDataTaskWithUUID(HVUserDefaults2::selectedTaskInDataSelection(), context);
    if (!task)
        return;
    const qsizetype row = m_arrayController->arrangedObjects().indexOf(task);
    // The arrangement can be ahead of what the table last loaded, so a row the table does not have
    // yet is refused.
    if (row < 0 || row >= m_tableView->numberOfRows())
        return;
    int y = m_tableView->rectOfRow(int(row)).top();
    const QRect visible = m_tableView->visibleRect();
    // A row whose top is far enough inside the view is left alone. With a view 300 high at y 0 the
    // limit is 275: row 10, top 260, stays put, while row 11, top 286, is scrolled to.
    if (visible.y() <= y && y <= visible.y() + visible.height() - 25)
        return;
    // Half a view above the row's top puts that top in the middle: for row 11 and a height of 300,
    // 286 - 150 = 136.
    y -= int(m_tableView->viewport()->height() * 0.5);
    if (y > m_tableView->contentHeight())
        y = m_tableView->contentHeight();
    m_tableView->scrollToPoint(QPoint(0, y));
}

void HVDataSelectionTableViewController::roundingModified()
{
    // With the rounding column hidden there is nothing to redraw. Otherwise a plain reload is
    // enough, as the listed tasks are unchanged.
    if (m_defaults->boolForKey(HVDataSelectionSettingsView::kHideRoundingKey))
        return;
    if (m_tableView)
        m_tableView->reloadData();
}

std::optional<QRect> HVDataSelectionTableViewController::popoverRect(const HVCDTask* task,
                                                                     const QList<HVCDTask*>& arranged,
                                                                     int treeWidth, bool addTimingPopover)
{
    if (!task)
        return std::nullopt;
    // The cast only satisfies the list's element type; the task is compared by pointer and not
    // modified.
    const qsizetype row = arranged.indexOf(const_cast<HVCDTask*>(task));
    if (row < 0)
        return std::nullopt;
    if (addTimingPopover && task->numberOfDescendantTiers() > 0)
        return std::nullopt;
    // In content coordinates, not adjusted for scrolling: row 3 in a tree 200 wide gives (0, 78,
    // 200, 26).
    return QRect(0, int(row) * HVDataSelectionTableView::kRowHeight, treeWidth, HVDataSelectionTableView::kRowHeight);
}

void HVDataSelectionTableViewController::updatePopovers()
{
    if (!m_tableView)
        return;
    const QList<HVCDTask*> arranged = m_arrayController ? m_arrayController->arrangedObjects() : QList<HVCDTask*>();
    // Popovers that are not shown are left alone. A shown one moves with its task's row, or closes
    // when popoverRect gives nothing. For the info popover the scroll offset is subtracted: row 3
    // at y 78 in a tree scrolled to 52 is pointed at y 26.
    auto follow = [&](TaskPopoverInterface* popover, bool addTiming) {
        if (!popover || !popover->isShown())
            return;
        if (const auto rect = popoverRect(popover->task(), arranged, m_tableView->width(), addTiming)) {
            // The info popover points into the visible rows.
            if (addTiming)
                popover->showRelativeToRect(*rect, m_tableView);
            else
                popover->showRelativeToRect(rect->translated(-m_tableView->visibleRect().topLeft()),
                                            m_tableView->viewport());
        }
        else
            popover->close();
    };
    follow(m_tableView->taskGetInfoPopover(), false);
    follow(m_app.addTimingPopover(), true);
}

// ---- Selection mode ----------------------------------------------------------------------

void HVDataSelectionTableViewController::allSelection(HVSegmentedControl* sender)
{
    // The work runs on the next turn, by which time the control may be gone; the guarded pointer
    // then gives -1. A segment outside 0 to 3 leaves the stored mode unchanged, but the rows are
    // still rebuilt.
    QPointer<HVSegmentedControl> control(sender);
    Scheduler::shared().scheduleAfter(this, kAllSelectionKey, 0, [this, control] {
        const int segment = control ? control->selectedSegment() : -1;
        if (segment >= 0 && segment <= 3)
            HVUserDefaults2::setSelectionState(HVSelectionState(segment));
        rebuildRows();
    });
}

void HVDataSelectionTableViewController::selectAllTasks()
{
    // The segment is set here as well, so the control agrees with the stored mode. Unlike
    // allSelection, this takes effect at once.
    if (m_allSelector)
        m_allSelector->setSelectedSegment(3);
    HVUserDefaults2::setSelectionState(HVSelectionState::AllTasks);
    rebuildRows();
}

void HVDataSelectionTableViewController::roundingInfoClicked(QWidget* roundingView)
{
    if (!m_tableView)
        return;
    TaskInfoPopoverInterface* popover = m_tableView->taskGetInfoPopover();
    // An open popover is closed whichever row was clicked; showing it for another row takes a
    // second click.
    if (popover && popover->isShown()) {
        popover->close();
        return;
    }
    const int row = roundingView ? m_tableView->rowForWidget(roundingView) : -1;
    if (row < 0)
        return;
    // The row must be selected first, because the next line takes the popover's task from the
    // table's selection.
    m_tableView->selectRowIndexes({row}, false);
    m_tableView->showTaskGetInfoForTask(m_tableView->selectedTask(), row);
}
