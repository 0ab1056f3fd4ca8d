/*
 * Builds the menu of running timings and recent tasks as plain items and carries out the chosen
 * ones. recentTasksMenuItems() makes the top level; submenuItems() makes a submenu's contents on
 * request, since they depend on the timing and the moment. A chosen item comes back through
 * perform(), which passes its object, tag or assignment text to a handler. The handlers check the
 * timing again, because the model may have changed while the menu stood open. The special entries
 * (last timing, sleep, wake) are members, updated in place and then copied into the returned list.
 */
#include "menubar/statusitem/menu/StatusItemMenus.h"

#include "menubar/statusitem/StatusItemModel.h"
#include "menubar/statusitem/StatusItemNames.h"
#include "menubar/statusitem/menu/HVRecentTaskMenuItem.h"
#include "menubar/statusitem/presenters/StatusItemPresenter.h"

#include "model/records/HVUserDefaults2.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "platform/Clock.h"
#include "platform/Feedback.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "timer/TimerNames.h"

#include <algorithm>
#include <cmath>

namespace {

using Item = StatusItemMenuItem;
using Kind = StatusItemMenuItem::Kind;

// Opening and closing must use the same key, as the one cancels what the other scheduled.
const QString kContinueMenuDidCloseKey = QStringLiteral("continueMenuDidClose");

Item makeItem(Kind kind, const QString& title = {}, qint64 tag = 0)
{
    Item item;
    item.kind = kind;
    item.title = title;
    item.tag = tag;
    return item;
}

Item separator()
{
    return makeItem(Kind::Separator);
}

// The task an entry stands for: a task, or a timing's task.
HVCDTask* taskOf(ManagedObject* object)
{
    if (auto* task = dynamic_cast<HVCDTask*>(object))
        return task;
    if (auto* timing = dynamic_cast<HVCDTiming*>(object))
        return timing->task();
    return nullptr;
}

// The entry's two-line title (" \n <path>", " \nAdd Timing to <path>"); a menu of one line
// shows its second line.
QString recentTaskTitle(ManagedObject* object, bool alternate)
{
    HVRecentTaskMenuItem::Item item = HVRecentTaskMenuItem::create(HVRecentTaskMenuItem::title(QString(), alternate),
                                                                   alternate);
    // Comes after create(), since the title is rebuilt by the item's isAlternate flag. Without a
    // task to name, the title with the empty path stays.
    HVRecentTaskMenuItem::setRepresentedObject(item, object);
    return item.title;
}

qint64 wholeSeconds(double seconds)
{
    // Cuts toward zero on both sides: 11.9 becomes 11 and -11.9 becomes -11.
    return qint64(std::trunc(seconds));
}

void sortByTag(QList<Item>& items)
{
    // Stable, so equal tags keep the order of appending: a special entry of 300 seconds stands
    // after the fixed "5 minutes".
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.tag < b.tag; });
}

} // namespace

StatusItemMenus::StatusItemMenus(StatusItemModel& model) : m_model(model)
{
    // One table feeds both submenus: the row of 600 gives "10 minutes" for moving the start and
    // "10 minutes ago" for stopping. The tags are seconds; they serve as sort key and as the
    // amount the action uses.
    const struct { const char* title; qint64 tag; } minutes[] = {
        {"2 minutes", 120},   {"5 minutes", 300},   {"10 minutes", 600}, {"15 minutes", 900},
        {"20 minutes", 1200}, {"30 minutes", 1800}, {"45 minutes", 2700}, {"60 minutes", 3600},
    };
    for (const auto& m : minutes) {
        m_setTimerAheadMenuItems.append(makeItem(Kind::SetTimerAhead, QString::fromLatin1(m.title), m.tag));
        m_stopTimerMenuItems.append(makeItem(Kind::StopTimerAgo, QString::fromLatin1(m.title) + QStringLiteral(" ago"), m.tag));
    }
    m_setAheadSinceLastTiming = makeItem(Kind::SetTimerAhead);
    m_setAheadSinceWoke = makeItem(Kind::SetTimerAhead);
    m_stopWhenPutToSleep = makeItem(Kind::StopTimerAgo);
    m_stopWhenWokeFromSleep = makeItem(Kind::StopTimerAgo);
    // These have no title yet and stay hidden until a setup method finds a moment that fits the
    // timing.
    for (Item* special : {&m_setAheadSinceLastTiming, &m_setAheadSinceWoke, &m_stopWhenPutToSleep, &m_stopWhenWokeFromSleep})
        special->hidden = true;
    m_deleteTiming = makeItem(Kind::DeleteTiming, QStringLiteral("Delete timing"), kDeleteTimingTag);
}

StatusItemMenus::~StatusItemMenus()
{
    // The delayed reset of the open flag captures this; left pending, it would write into a
    // destroyed object.
    Scheduler::shared().cancelAll(this);
}

// ---- The menu ---------------------------------------------------------------------------------

void StatusItemMenus::showRecentTasks()
{
    // The flag outlasts the closing by kMenuDidCloseDelay, so a request that comes right after the
    // menu closed is dropped too.
    if (m_stackMenuIsOpen)
        return;
    if (StatusItemPresenter* presenter = m_model.presenter())
        presenter->popUpRecentTasksMenu(recentTasksMenuItems());
}

QList<StatusItemMenuItem> StatusItemMenus::recentTasksMenuItems() const
{
    // Without a context the menu comes down to its header, a separator and Quit.
    HVManagedObjectContext* context = m_model.host().mainContext();
    return createStackMenuWithRunningTimingsAndMostRecentTasks(
        context ? HVCDTask::getRunningTimingsAndMostRecentTasks_inContext(context) : QList<ManagedObject*>());
}

// Expects running timings before tasks, as the first entry alone decides the header's size and the
// separator below it. Each entry becomes a main item and its alternate; a timing adds its note
// item, three submenus and a separator.
QList<StatusItemMenuItem>
StatusItemMenus::createStackMenuWithRunningTimingsAndMostRecentTasks(const QList<ManagedObject*>& entries) const
{
    QList<Item> items;
    Item header = makeItem(Kind::Header, QStringLiteral("Recent tasks:"));
    header.enabled = false;
    header.smallHeader = !entries.isEmpty() && dynamic_cast<HVCDTiming*>(entries.first());
    items.append(header);
    if (header.smallHeader)
        items.append(separator());

    int n = 1;
    for (ManagedObject* entry : entries) {
        // Keys run from 1 to 9, then 0 for the tenth entry; from the eleventh on n stays at -1 and
        // the key is empty.
        const QString key = n >= 0 ? QString::number(n) : QString();
        n = n < 9 && n > 0 ? n + 1 : n == 9 ? 0 : -1;

        Item main = makeItem(Kind::RecentTask, recentTaskTitle(entry, false));
        main.keyEquivalent = key;
        main.object = entry;
        Item alternate = makeItem(Kind::RecentTaskAlternate, recentTaskTitle(entry, true));
        alternate.keyEquivalent = key;
        alternate.isAlternate = true;
        alternate.object = entry;

        auto* timing = dynamic_cast<HVCDTiming*>(entry);
        main.checked = timing != nullptr;
        // The alternate must come after its own main item and before the next one: the view ties
        // an alternate to the last recent task added.
        items.append(main);
        items.append(alternate);
        if (!timing)
            continue;
        Item note = makeItem(Kind::AddNote, timing->note().isEmpty() ? QStringLiteral("Add note to Timing")
                                                                     : QStringLiteral("Edit note of Timing"));
        note.object = entry;
        items.append(note);
        const struct { const char* title; const QString& submenu; } submenus[] = {
            {"Assign to Task", kAssignToTaskMenu},
            {"Move start back in time", kSetAheadMenu},
            {"Stop timer", kStopTimerMenu},
        };
        // A submenu item carries its name and the timing, not its contents; both are handed to
        // submenuItems() when it opens.
        for (const auto& s : submenus) {
            Item item = makeItem(Kind::Submenu, QString::fromLatin1(s.title));
            item.submenuTitle = s.submenu;
            item.object = entry;
            items.append(item);
        }
        items.append(separator());
    }
    items.append(separator());
    items.append(makeItem(Kind::Quit, QStringLiteral("Quit Horavant")));
    return items;
}

void StatusItemMenus::recentTasksMenuWillOpen()
{
    // A reset still pending from the last closing would clear the flag while the menu is open
    // again.
    Scheduler::shared().cancel(this, kContinueMenuDidCloseKey);
    m_stackMenuIsOpen = true;
}

void StatusItemMenus::recentTasksMenuDidClose()
{
    Scheduler::shared().scheduleAfter(this, kContinueMenuDidCloseKey, kMenuDidCloseDelay,
                                      [this] { m_stackMenuIsOpen = false; });
}

QList<StatusItemMenuItem> StatusItemMenus::submenuItems(const QString& title, ManagedObject* represented)
{
    // For an object that is no timing, "Stop timer" is empty and "Assign to Task" has its label
    // alone, while "Move start back in time" still lists its minutes.
    auto* timing = dynamic_cast<HVCDTiming*>(represented);
    if (title == kSetAheadMenu)
        return setTimerAheadMenuItems(timing);
    if (title == kStopTimerMenu)
        return timing ? stopTimerMenuItems(timing) : QList<Item>();
    if (title == kAssignToTaskMenu)
        return assignToTaskItems(timing);
    return {};
}

// ---- "Move start back in time" and "Stop timer" ----------------------------------------------

QString StatusItemMenus::specialTitle(qint64 seconds, const QString& suffix)
{
    // The size of the span sets the form: 3725 gives "1h 2m 5s", 125 gives "2m 5s" and 42 gives
    // "42 seconds", each followed by the suffix.
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds / 60) % 60;
    const qint64 r = seconds % 60;
    if (seconds >= 3600)
        return QStringLiteral("%1h %2m %3s %4").arg(h).arg(m).arg(r).arg(suffix);
    if (m != 0)
        return QStringLiteral("%1m %2s %3").arg(m).arg(r).arg(suffix);
    return QStringLiteral("%1 seconds %2").arg(r).arg(suffix);
}

// Offers two moments to move the start back to: the end of the latest timing and the last wake.
// Both must lie at least 11 seconds and less than twelve hours before the start.
void StatusItemMenus::setupSetAheadSpecialMenuItemsForRunningTiming(HVCDTiming* timing)
{
    HVManagedObjectContext* context = m_model.host().mainContext();
    const qint64 s = wholeSeconds(HVCDTask::secondsBetweenEndDateOfLatestTimingAndStartDateOfTiming(timing, context));
    qint64 limit = s;
    m_setAheadSinceLastTiming.hidden = !(s >= 11 && s <= 43199);
    if (!m_setAheadSinceLastTiming.hidden) {
        // One second less than the gap keeps the moved start just after the earlier timing's end:
        // a gap of 3600 gives the tag 3599 and "59m 59s (end of last timing)".
        const qint64 t = s - 1;
        m_setAheadSinceLastTiming.tag = t;
        m_setAheadSinceLastTiming.title = specialTitle(t, QStringLiteral("(end of last timing)"));
        limit = t;
    }
    // Hidden first, so that a missing date or a wake out of range leaves no entry of an earlier
    // call on view.
    m_setAheadSinceWoke.hidden = true;
    const std::optional<Date> wake = m_model.lastWakeFromSleep();
    const std::optional<Date> start = timing->startDate();
    if (wake && start) {
        const qint64 w = wholeSeconds(wake->timeIntervalSinceDate(*start));
        // w is negative when the wake came before the start. The wake must be nearer to the start
        // than the last timing's end, or the moved start would overlap that timing; a limit of 0
        // lifts this condition. With a limit of 3599 and a wake 600 seconds before the start, w is
        // -600 and the entry gets the tag 599, "9m 59s (last system wake)".
        if (w >= -43199 && w <= -11 && (limit == 0 || limit > -w)) {
            const qint64 t = -w - 1;
            m_setAheadSinceWoke.hidden = false;
            m_setAheadSinceWoke.tag = t;
            m_setAheadSinceWoke.title = specialTitle(t, QStringLiteral("(last system wake)"));
        }
    }
}

QList<StatusItemMenuItem> StatusItemMenus::setTimerAheadMenuItems(HVCDTiming* timing)
{
    if (timing)
        setupSetAheadSpecialMenuItemsForRunningTiming(timing);
    // Copied after the setup, so that the special entries sort among the minutes by their new
    // tags. Hidden ones stay in the list; the view makes their actions invisible.
    QList<Item> items = m_setTimerAheadMenuItems;
    items.append(m_setAheadSinceLastTiming);
    items.append(m_setAheadSinceWoke);
    sortByTag(items);
    return items;
}

void StatusItemMenus::setupStopTimerSpecialMenuItemsForRunningTiming(HVCDTiming* timing)
{
    // With this setting off both entries go. stopTimerMenuItems() filters by tag and does not look
    // at hidden, so the tag is overwritten as well.
    if (!HVUserDefaults2::timingWhenSleeping()) {
        for (Item* special : {&m_stopWhenPutToSleep, &m_stopWhenWokeFromSleep}) {
            special->hidden = true;
            special->tag = kExcludedTag;
        }
        return;
    }
    const Date now = Clock::shared().now();
    // Negative for a start in the past; a timing without a start date counts as started now.
    const double e = timing->startDate().value_or(now).timeIntervalSinceDate(now);
    const auto setUp = [&](Item& item, const std::optional<Date>& moment, const QString& suffix) {
        item.hidden = true;
        if (!moment)
            return;
        // Negative for a moment in the past. A sleep 425 seconds ago in a timing of 1000 seconds
        // gives p = -425, the tag 425 and the title "7m 5s ago (last system sleep)".
        const double p = moment->timeIntervalSinceDate(now);
        if (!(p < 0 && -p < 10 - e))
            return;
        item.hidden = false;
        item.tag = wholeSeconds(-p);
        item.title = specialTitle(item.tag, QStringLiteral("ago ") + suffix);
    };
    setUp(m_stopWhenPutToSleep, m_model.lastPutToSleep(), QStringLiteral("(last system sleep)"));
    setUp(m_stopWhenWokeFromSleep, m_model.lastWakeFromSleep(), QStringLiteral("(last system wake)"));
}

QList<StatusItemMenuItem> StatusItemMenus::stopTimerMenuItems(HVCDTiming* timing)
{
    // Must run before the special entries are copied below, as it sets them up for this timing.
    setupStopTimerSpecialMenuItemsForRunningTiming(timing);
    const Date now = Clock::shared().now();
    // A timing started 400 seconds ago gives 410: the entries for 2 and 5 minutes stay, the one
    // for 10 minutes (600) drops out.
    const qint64 limit = wholeSeconds(10 - timing->startDate().value_or(now).timeIntervalSinceDate(now));
    QList<Item> candidates = m_stopTimerMenuItems;
    candidates.append(m_stopWhenPutToSleep);
    candidates.append(m_stopWhenWokeFromSleep);
    sortByTag(candidates);
    QList<Item> items;
    for (const Item& item : candidates)
        if (item.tag < limit)
            items.append(item);
    // Added after the filter, so it is offered even for a timing too young for any of the ages.
    items.append(m_deleteTiming);
    return items;
}

// ---- "Assign to Task" ---------------------------------------------------------------------------

StatusItemMenuItem StatusItemMenus::taskTreeItem(HVCDTask* task, HVCDTiming* timing, int tier)
{
    // Tier 3 bounds the recursion; a task without children ends its branch earlier.
    if (!task->hasChildren() || tier >= 3) {
        Item item = makeItem(Kind::AssignTask, task->taskName());
        // Both UUIDs travel as text; assignTask() splits it and looks the objects up again, so the
        // item holds no pointer that could go stale.
        item.assignment = task->uuid() + kAssignmentSeparator + timing->uuid();
        return item;
    }
    Item group = makeItem(Kind::TaskGroup, task->taskName());
    // With its children archived, the group has no entries, and the view lists it as a disabled
    // action.
    if (task->numberOfUnarchivedChildren() == 0)
        return group;
    const QList<HVCDTask*> childList = task->childTasks();
    const QList<HVCDTask*> children =
        HVCDTask::sortSetOfTasksByViewPosition(QSet<HVCDTask*>(childList.begin(), childList.end()), task->context())
            .value_or(QList<HVCDTask*>());
    for (HVCDTask* child : children)
        if (!child->isArchived())
            group.children.append(taskTreeItem(child, timing, tier + 1));
    return group;
}

QList<StatusItemMenuItem> StatusItemMenus::assignToTaskItems(HVCDTiming* timing)
{
    Item label = makeItem(Kind::Label, QStringLiteral("Recent tasks:"));
    label.enabled = false;
    QList<Item> items{label};
    HVManagedObjectContext* context = m_model.host().mainContext();
    // Missing either, the menu shows its label alone.
    if (!timing || !context)
        return items;
    const QString ownUUID = timing->task() ? timing->task()->uuid() : QString();
    const QList<HVCDTask*> recent = HVCDTask::getMostRecentTasks_inContext(context);
    for (HVCDTask* task : recent) {
        // The timing's own task is left out of the recent ones, as assignTask() refuses it anyway.
        if (task->uuid() == ownUUID)
            continue;
        Item item = makeItem(Kind::AssignTask, task->getFullTaskNameForRecentTasks());
        item.assignment = task->uuid() + kAssignmentSeparator + timing->uuid();
        items.append(item);
    }
    // With fewer than two recent tasks, the timing's own one counted, the separator and the task
    // tree are left off.
    if (recent.size() < 2)
        return items;
    items.append(separator());
    const QList<HVCDTask*> tops =
        HVCDTask::sortArrayOfTasksByViewPosition(HVCDTask::getAllUnarchivedTier1Tasks_inContext(context), context)
            .value_or(QList<HVCDTask*>());
    for (HVCDTask* task : tops)
        items.append(taskTreeItem(task, timing, 1));
    return items;
}

// ---- Actions ------------------------------------------------------------------------------------

void StatusItemMenus::refuse()
{
    Feedback::shared().playRefusalSound();
}

HVCDTiming* StatusItemMenus::runningTimingOf(ManagedObject* parent) const
{
    auto* timing = dynamic_cast<HVCDTiming*>(parent);
    // Null stands for no object, another kind of object, a deleted timing and a stopped one, so
    // callers need a single test.
    if (!timing || timing->isDeleted() || !timing->running())
        return nullptr;
    return timing;
}

void StatusItemMenus::perform(const StatusItemMenuItem& item, ManagedObject* parent)
{
    // May be null by now, which the handlers taking it answer by doing nothing. parent is the
    // timing whose submenu the item came from.
    ManagedObject* object = item.object.get();
    switch (item.kind) {
    case Kind::RecentTask: recentTaskClicked(object); break;
    case Kind::RecentTaskAlternate: recentTaskAlternateClicked(object); break;
    case Kind::AddNote: addNoteMenuItemClicked(object); break;
    case Kind::AssignTask: assignTask(item.assignment); break;
    case Kind::SetTimerAhead: setTimerAhead(item.tag, parent); break;
    case Kind::StopTimerAgo: stopTimerXMinutesAgo(item.tag, parent); break;
    case Kind::DeleteTiming: deleteTimingStop(parent); break;
    case Kind::Quit: quitApplication(); break;
    case Kind::Header:
    case Kind::Separator:
    case Kind::Submenu:
    case Kind::Label:
    case Kind::TaskGroup: break;
    }
}

void StatusItemMenus::recentTaskClicked(ManagedObject* object)
{
    if (object)
        NotificationCenter::defaultCenter().post(StatusItemNames::kRecentTaskClicked, object);
}

void StatusItemMenus::recentTaskAlternateClicked(ManagedObject* object)
{
    if (HVCDTask* task = taskOf(object))
        NotificationCenter::defaultCenter().post(StatusItemNames::kRecentTaskAlternateClicked, task);
}

void StatusItemMenus::addNoteMenuItemClicked(ManagedObject* object)
{
    if (auto* timing = dynamic_cast<HVCDTiming*>(object))
        m_model.host().openAddNotePanel(timing);
}

void StatusItemMenus::assignTask(const QString& assignment)
{
    const QStringList parts = assignment.split(kAssignmentSeparator);
    HVManagedObjectContext* context = m_model.host().mainContext();
    // Malformed text or a missing context is ignored without a sound; an assignment that cannot be
    // made is refused with one below.
    if (parts.size() != 2 || !context)
        return;
    HVCDTask* task = HVCDTask::getCoreDataTaskWithUUID(parts[0], context);
    HVCDTiming* timing = HVCDTiming::getCoreDataTimingWithUUID(parts[1], context);
    // Checked at the time of the choice, since either object may have gone or the task gained
    // children while the menu was open.
    if (!task || !timing || task->hasChildren() || timing->task() == task) {
        refuse();
        return;
    }
    // Lives to the end of the method, so the assignment and the save both fall inside it.
    HVNamedUndoGroup group(context, StatusItemNames::kAssignTaskAction);
    timing->assignToTask(task);
    context->saveThroughDelegate();
}

void StatusItemMenus::setTimerAhead(qint64 seconds, ManagedObject* parent)
{
    // A parent that is no timing is ignored in silence; a timing that no longer runs gets the
    // refusal sound.
    if (!dynamic_cast<HVCDTiming*>(parent))
        return;
    HVCDTiming* timing = runningTimingOf(parent);
    // A menu left open while the timer was stopped elsewhere must not move the start of a
    // finished timing.
    if (!timing) {
        refuse();
        return;
    }
    HVManagedObjectContext* context = m_model.host().mainContext();
    if (context)
        context->processPendingChanges();
    {
        // The action's name counts whole minutes, so 599 seconds read as 9. The inner block ends
        // the group before the time update is posted.
        HVNamedUndoGroup group(context, StatusItemNames::kMoveStartBackAction.arg(seconds / 60));
        timing->setStartDateTo(timing->startDate().value_or(Clock::shared().now()).addingTimeInterval(-double(seconds)),
                               true);
    }
    NotificationCenter::defaultCenter().post(TimerNames::kTimeUpdateNotification, &m_model);
}

void StatusItemMenus::stopTimerXMinutesAgo(qint64 seconds, ManagedObject* parent)
{
    if (!dynamic_cast<HVCDTiming*>(parent))
        return;
    // The host does the stopping and is given the age in seconds, not a date.
    if (HVCDTiming* timing = runningTimingOf(parent))
        m_model.host().stopTiming(timing, double(seconds), true);
    else
        refuse();
}

void StatusItemMenus::deleteTimingStop(ManagedObject* parent)
{
    if (!dynamic_cast<HVCDTiming*>(parent))
        return;
    HVCDTiming* timing = runningTimingOf(parent);
    HVManagedObjectContext* context = m_model.host().mainContext();
    if (!timing || !context) {
        refuse();
        return;
    }
    HVNamedUndoGroup group(context, StatusItemNames::kDeleteTimingAction);
    // The deletion is processed before the save, and the three calls stay within the undo group,
    // which lasts to the end of the method.
    context->deleteObject(timing);
    context->processPendingChanges();
    context->saveThroughDelegate();
}

void StatusItemMenus::quitApplication()
{
    m_model.host().quitApplication();
}
