/*
 * Decides what the idle-time panel shows and carries out the user's choice on the running timings.
 * Showing the panel records the idle date and schedules the filling of the task pop-up; later
 * calls only refresh the texts. The choice travels through UserDefaults: the option and pop-up
 * handlers store it, and the resolve button reads it back and runs resolve(). The pop-up's items
 * and the chosen index belong together, so both are replaced at the same time. resolve() needs the
 * idle date and, for an assignment, that chosen index.
 */
#include "menubar/extras/HVIdleTimePanelController.h"

#include "menubar/panel/window/MenuBarPanelWindow.h"

#include "app/delegate/AppDelegate.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "timer/TimerAddNoteRequests.h"
#include "util/dates/DateAdditions.h"
#include "util/dates/NumberAdditions.h"

#include <QSet>

#include <utility>

namespace {

// Names the delayed filling, so that closing or resolving can cancel just that job.
const QString kPopulateKey = QStringLiteral("populatePutAwayPopUpButton");
// The add-note request after a stop and restart (the timer's enumeration names no type 4).
constexpr HVAddNoteType kAddNoteAfterStopAndRestart = HVAddNoteType(4);

// Falls back to the order given when the sort yields no value.
QList<HVCDTask*> byViewPosition(const QList<HVCDTask*>& tasks, HVManagedObjectContext* context)
{
    return HVCDTask::sortSetOfTasksByViewPosition(QSet<HVCDTask*>(tasks.begin(), tasks.end()), context)
        .value_or(tasks);
}

IdlePutAwayItem item(const QString& title, bool enabled, int indentation = 0, const QString& uuid = QString())
{
    IdlePutAwayItem entry;
    entry.title = title;
    entry.enabled = enabled;
    entry.indentation = indentation;
    entry.uuid = uuid;
    return entry;
}

IdlePutAwayItem separator()
{
    IdlePutAwayItem entry;
    entry.kind = IdlePutAwayItem::Kind::Separator;
    return entry;
}

IdlePutAwayItem taskItem(const HVCDTask* task, int indentation)
{
    return item(task->taskName(), true, indentation, task->uuid());
}

// Keeps the order of the input, which byViewPosition() falls back to.
QList<HVCDTask*> unarchived(const QList<HVCDTask*>& tasks)
{
    QList<HVCDTask*> result;
    for (HVCDTask* task : tasks)
        if (!task->isArchived())
            result.append(task);
    return result;
}

} // namespace

HVIdleTimePanelController::HVIdleTimePanelController(AppDelegate& app, IdleTimePanelView* view,
                                                     std::function<void()> putAwayOtherPanels)
    : m_app(app), m_view(view), m_putAwayOtherPanels(std::move(putAwayOtherPanels)),
      m_scheduler(Scheduler::shared())
{}

// The delayed filling captures this object, so it must not fire after the object is gone.
HVIdleTimePanelController::~HVIdleTimePanelController()
{
    m_scheduler.cancelAll(this);
}

bool HVIdleTimePanelController::isVisible() const
{
    return m_view && m_view->window().isVisible();
}

// A stored value outside 1 to 3 reads as Continue: 7 and -1 both give 0.
int HVIdleTimePanelController::storedChoice()
{
    const qint64 value = UserDefaults::standard().integerForKey(kResolveKey);
    return value >= 1 && value <= 3 ? int(value) : Continue;
}

// The state is kept even without a view, so resolveEnabled() still answers.
void HVIdleTimePanelController::setResolveEnabled(bool enabled)
{
    m_resolveEnabled = enabled;
    if (m_view)
        m_view->setResolveEnabled(enabled);
}

void HVIdleTimePanelController::setChoice(int choice)
{
    if (m_view)
        m_view->setChoice(choice);
}

// The minutes are cut, not rounded: 119 seconds idle show as 1. While the panel stays open the
// count may only grow: after 12 minutes have been shown, a reading of 11 leaves the old texts in
// place. Closing or resolving sets the count back to 0 for the next idle period.
void HVIdleTimePanelController::showIdleTimePanel(Date idleSince)
{
    if (!isVisible()) {
        openIdleTimePanel();
        m_idleSince = idleSince;
    }
    // Covers a panel opened through openIdleTimePanel() directly, before an idle date was given.
    if (!m_idleSince)
        m_idleSince = idleSince;
    const qint32 minutes = qint32(Clock::shared().now().timeIntervalSinceDate(*m_idleSince) / 60);
    if (minutes < m_previousIdleTime)
        return;  // the clock went back
    const QString time = DateAdditions::getTimeStringHoursAndMinutesInCurrentLocaleAndTimezone(*m_idleSince);
    m_message = QStringLiteral("Your computer has been idle since %1 (%2).")
                    .arg(time, NumberAdditions::getStringRepresentationOfMinutes_hm2(minutes));
    m_stopTitle = QStringLiteral("   Stop the timer at %1").arg(time);
    m_stopStartTitle = QStringLiteral("   Stop the timer at %1 and start a new timer now").arg(time);
    if (m_view) {
        m_view->setMessage(m_message);
        m_view->setStopTitles(m_stopTitle, m_stopStartTitle);
    }
    m_previousIdleTime = minutes;
}

// Opens with the stored choice and a lone placeholder in the pop-up. The real tasks follow after
// kPopulateDelay (0.3 s), which is longer than the fade-in of 0.2 s.
void HVIdleTimePanelController::openIdleTimePanel()
{
    if (m_putAwayOtherPanels)
        m_putAwayOtherPanels();
    const int choice = storedChoice();
    setChoice(choice);
    // An assignment needs a task first; the button is enabled again once popupButtonSelected()
    // runs, by the user or for the remembered task.
    setResolveEnabled(choice != AssignToTask);
    m_items = {item(QStringLiteral("Select task..."), false)};
    m_chosenItem = -1;
    if (m_view) {
        m_view->setPutAwayItems(m_items);
        MenuBarPanelWindow& window = m_view->window();
        window.setAttachedToMenuBar(true);
        window.setDetachable(false);
        window.setAlpha(0);
        window.makeKeyAndOrderFront();
        m_view->makeResolveButtonDefault();
        window.fadeTo(1, kFadeIn);
    }
    m_scheduler.scheduleAfter(this, kPopulateKey, kPopulateDelay, [this] { populatePutAwayPopUpButton(); });
}

// The count and the pending filling are dropped even when nothing shows. The idle date stays.
void HVIdleTimePanelController::closeIdleTimePanel()
{
    m_previousIdleTime = 0;
    m_scheduler.cancel(this, kPopulateKey);
    if (!isVisible())
        return;
    // isVisible() is true only with a view, so m_view is not null here.
    MenuBarPanelWindow& window = m_view->window();
    window.fadeTo(0, kFadeOut, [&window] { window.orderOut(); });
}

// Builds the recent tasks first, then the tree by view position. Only a task without children can
// be chosen; a parent is a disabled heading above its children. A top task Work with a childless
// child Mail and a child Code holding Tests gives Work (disabled), Mail (indentation 1), Code
// (disabled, 1) and Tests (2). Without a context the list ends after the "Recent tasks:" heading.
QList<IdlePutAwayItem> HVIdleTimePanelController::putAwayItemsFor(HVManagedObjectContext* context)
{
    QList<IdlePutAwayItem> items{item(QStringLiteral("Select task..."), false), separator(),
                                 item(QStringLiteral("Recent tasks:"), false)};
    if (!context)
        return items;
    for (const HVCDTask* task : HVCDTask::getMostRecentTasks_inContext(context))
        items.append(item(task->getFullTaskNameForRecentTasks(), true, 0, task->uuid()));
    items.append(separator());

    const QList<HVCDTask*> tier1 = HVCDTask::getAllUnarchivedTier1Tasks_inContext(context);
    for (HVCDTask* top : HVCDTask::sortArrayOfTasksByViewPosition(tier1, context).value_or(tier1)) {
        const QList<HVCDTask*> children = top->childTasks();
        if (children.isEmpty()) {
            items.append(taskItem(top, 0));
            continue;
        }
        // With all its children archived, a parent gets no entry at all, not even a heading.
        if (top->numberOfUnarchivedChildren() == 0)
            continue;
        items.append(item(top->taskName(), false));
        for (HVCDTask* child : byViewPosition(unarchived(children), context)) {
            const QList<HVCDTask*> grandchildren = child->childTasks();
            if (grandchildren.isEmpty()) {
                items.append(taskItem(child, 1));
                continue;
            }
            // The childless test above counts archived grandchildren too, so a child whose
            // grandchildren are all archived is left out instead of becoming a choice.
            const QList<HVCDTask*> shown = unarchived(grandchildren);
            if (shown.isEmpty())
                continue;
            items.append(item(child->taskName(), false, 1));
            for (HVCDTask* grandchild : byViewPosition(shown, context))
                items.append(taskItem(grandchild, 2));
        }
    }
    return items;
}

// Replaces the placeholder and forgets the earlier selection, then looks for the remembered task.
// A task that is also among the recent ones is chosen there, since that group comes first in the
// list.
void HVIdleTimePanelController::populatePutAwayPopUpButton()
{
    m_didSelectPutAwayTask = false;
    HVManagedObjectContext* context = m_app.managedObjectContext();
    m_items = putAwayItemsFor(context);
    m_chosenItem = -1;
    if (m_view)
        m_view->setPutAwayItems(m_items);

    const QString remembered = UserDefaults::standard().stringForKey(kAssignTaskKey);
    if (remembered.isEmpty() || !context)
        return;
    const HVCDTask* task = HVCDTask::getCoreDataTaskWithUUID(remembered, context);
    // A remembered task that has gained children since is now a heading and cannot receive time.
    if (!task || !task->childTasks().isEmpty())
        return;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].kind == IdlePutAwayItem::Kind::Item && m_items[i].enabled && m_items[i].uuid == remembered) {
            // While this is false, popupButtonSelected() leaves the stored choice and the radio
            // buttons alone. Preselecting a task must not turn, say, Continue into AssignToTask.
            m_putAwayEnabled = false;
            if (m_view)
                m_view->showPutAwayItemChosen(i);
            popupButtonSelected(i);
            m_putAwayEnabled = true;
            m_didSelectPutAwayTask = true;
            return;
        }
    }
}

void HVIdleTimePanelController::optionSelected(const QString& identifier)
{
    // The position in this list is the Choice value and the number stored, so the order must
    // follow the enum: "stop" gives 2. An unknown identifier gives -1 and changes nothing.
    static const QList<QString> kChoices{QStringLiteral("continue"), QStringLiteral("stopstart"),
                                         QStringLiteral("stop"), QStringLiteral("put")};
    const int choice = int(kChoices.indexOf(identifier));
    if (choice >= 0) {
        UserDefaults::standard().setInteger(choice, kResolveKey);
        setResolveEnabled(choice != AssignToTask || m_didSelectPutAwayTask);
    }
    UserDefaults::standard().synchronize();
}

// Picking a task by hand also selects and stores the assign choice, so the user need not press its
// radio button.
void HVIdleTimePanelController::popupButtonSelected(int index)
{
    m_chosenItem = index;
    if (m_putAwayEnabled) {
        setChoice(AssignToTask);
        UserDefaults::standard().setInteger(AssignToTask, kResolveKey);
        UserDefaults::standard().synchronize();
    }
    setResolveEnabled(true);
    m_didSelectPutAwayTask = true;
}

void HVIdleTimePanelController::resolveButtonClicked()
{
    m_previousIdleTime = 0;
    m_scheduler.cancel(this, kPopulateKey);
    if (isVisible()) {
        MenuBarPanelWindow& window = m_view->window();
        window.fadeTo(0, kFadeOut, [&window] { window.orderOut(); });
    }
    // Works from the stored number, not from the view, so it also resolves without one.
    switch (UserDefaults::standard().integerForKey(kResolveKey)) {
    case AssignToTask:
        idleResolvePutAway();
        break;
    case Stop:
        idleResolveStop();
        break;
    case StopAndStart:
        idleResolveStopStart();
        break;
    default:
        break;  // continue: the timers run on with the idle time counted
    }
}

void HVIdleTimePanelController::idleResolveStop()
{
    resolve(Resolution::Stop);
}

void HVIdleTimePanelController::idleResolveStopStart()
{
    resolve(Resolution::StopStart);
}

void HVIdleTimePanelController::idleResolvePutAway()
{
    resolve(Resolution::PutAway);
}

// Does nothing without a context, an idle date or a running timing. For example, with a timer on
// A, idle since 10:00 and resolved at 10:20, PutAway ends A at 10:00, gives the chosen task 10:00
// to 10:20 and starts A again at 10:20. StopStart leaves those 20 minutes uncounted, and Stop
// starts nothing.
void HVIdleTimePanelController::resolve(Resolution resolution)
{
    HVManagedObjectContext* context = m_app.managedObjectContext();
    if (!context || !m_idleSince)
        return;
    const QList<HVCDTiming*> running = HVCDTiming::getRunningTimings_inContext(context).value_or(QList<HVCDTiming*>());
    if (running.isEmpty())
        return;
    // A stop may delete a timing that ends up shorter than 10 seconds: the tasks and
    // origins to restart are taken first.
    QList<std::pair<HVCDTask*, HVCDOrigin*>> restarts;
    if (resolution != Resolution::Stop)
        for (HVCDTiming* timing : running)
            restarts.append({timing->task(), timing->origin()});

    // The action name is singular or plural by the number of running timings.
    const bool one = running.size() == 1;
    QString action;
    switch (resolution) {
    case Resolution::Stop:
        action = one ? QStringLiteral("Add Timing") : QStringLiteral("Add Timings");
        break;
    case Resolution::StopStart:
        action = one ? QStringLiteral("Stop and Restart Timing") : QStringLiteral("Stop and Restart Timings");
        break;
    case Resolution::PutAway:
        action = one ? QStringLiteral("Stop Timing, Assign Idle Time to Task, and Restart Timing")
                     : QStringLiteral("Stop Timings, Assign Idle Time to Task, and Restart Timings");
        break;
    }

    // Changes still pending are processed before the group opens, so they do not become part of
    // this undo step.
    context->processPendingChanges();
    {
        HVNamedUndoGroup group(context, action);
        for (HVCDTiming* timing : running)
            timing->stopThisTimingOn(*m_idleSince);
        // Headings, separators and the placeholder carry an empty uuid, so with one of them
        // chosen, or with no choice (-1), no timing is created; the stop and restart still take
        // place.
        if (resolution == Resolution::PutAway && m_chosenItem >= 0 && m_chosenItem < m_items.size()) {
            const QString uuid = m_items[m_chosenItem].uuid;
            if (HVCDTask* task = uuid.isEmpty() ? nullptr : HVCDTask::getCoreDataTaskWithUUID(uuid, context)) {
                HVCDTiming::createCoreDataTimingWithStartDate(*m_idleSince, Clock::shared().now(), task, QString(), 0,
                                                              QString(), context);
                // Remembered only once the idle time has been given to the task; the next filling
                // of the pop-up preselects it.
                UserDefaults::standard().setString(task->uuid(), kAssignTaskKey);
                UserDefaults::standard().synchronize();
            }
        }
        // Restarts come after all stops, from the pairs saved above, and skip a timing without a
        // task or with a deleted one.
        if (resolution != Resolution::Stop)
            for (const auto& [task, origin] : restarts)
                if (task && !task->isDeleted())
                    HVCDTiming::createRunningTimingNowForTask_andOriginObject(task, origin, context);
        m_app.saveContext(context);
    }
    // Asked for after the group's block has ended and the changes are saved. PutAway uses the same
    // request type as a plain stop.
    if (TimerAddNoteRequests* addNote = m_app.addNoteController())
        addNote->openAddTimingNotePanelWithType(
            resolution == Resolution::StopStart ? kAddNoteAfterStopAndRestart : HVAddNoteType::AfterStop, nullptr, true);
    // The status item's time is brought up to date by the refresh pass of that save.
}
