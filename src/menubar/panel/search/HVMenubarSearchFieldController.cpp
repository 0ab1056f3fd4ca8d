/*
 * Turns the search text into the fetch predicate of the task list and limits how often that
 * happens. updateSearchString stores the text, then either restores the menu-bar predicate,
 * postpones itself through the scheduler or calls search. search marks the matching tasks first
 * and then sets the predicate that shows them.
 */
#include "menubar/panel/search/HVMenubarSearchFieldController.h"

#include "app/tasklists/HVTaskPredicates.h"
#include "app/tasklists/HVTasksArrayController.h"
#include "model/records/HVUserDefaults2.h"
#include "model/tasks/HVCDTask.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

namespace {
const QString kPostponedSearchKey = QStringLiteral("updateSearchString");
}

HVMenubarSearchFieldController::HVMenubarSearchFieldController(HVTasksArrayController* arrayController,
                                                               QObject* parent)
    : QObject(parent), m_arrayController(arrayController), m_scheduler(Scheduler::shared())
{}

HVMenubarSearchFieldController::~HVMenubarSearchFieldController()
{
    m_scheduler.cancelAll(this);
}

bool HVMenubarSearchFieldController::hasPendingSearch() const
{
    return m_scheduler.isScheduled(this, kPostponedSearchKey);
}

QString HVMenubarSearchFieldController::normalisedSearchText(const QString& text)
{
    QString result = text;
    const QString pair(2, QLatin1Char(' '));
    // One pass only about halves a run of spaces, so it repeats: five become three, then two, then
    // one.
    while (result.contains(pair))
        result.replace(pair, QStringLiteral(" "));
    return result.trimmed();
}

void HVMenubarSearchFieldController::updateSearchString()
{
    const QString text = searchText();
    // The term is read from memory at once; its file is written on the next turn of the event
    // loop (a durable write on every keystroke would stand between the key and the list).
    UserDefaults::standard().setString(text.isNull() ? QStringLiteral("") : text, HVDefaultsKey::MenuBarSearchTerm);
    if (text.isEmpty()) {
        if (m_arrayController) {
            m_arrayController->setFetchPredicate(HVTaskPredicates::visibleInMenuBar());
            m_arrayController->setSearchFieldHasChangedFetchPredicate(true);
        }
        emit searched(QString());
        return;
    }
    m_scheduler.cancel(this, kPostponedSearchKey);
    const Date now = Clock::shared().now();
    if (m_lastUpdate && now.timeIntervalSinceDate(*m_lastUpdate) < kSearchWindow) {
        // After a search at 0 s, a change at 0.1 s is put off to 0.4 s, and another at 0.2 s to
        // 0.5 s. That run comes 0.3 s after the last change, outside the 0.29 s window, and
        // searches; a delay shorter than the window would postpone itself again and again.
        m_scheduler.scheduleAfter(this, kPostponedSearchKey, kPostponedDelay, [this] { updateSearchString(); });
        m_lastUpdate = now;
        return;
    }
    search(normalisedSearchText(text));
    // Read again so that the time the search took doesn't use up the window.
    m_lastUpdate = Clock::shared().now();
}

void HVMenubarSearchFieldController::search(const QString& text)
{
    if (!m_arrayController)
        return;
    if (HVManagedObjectContext* context = m_arrayController->managedObjectContext())
        HVCDTask::setTasksContainingStringAndAncestorsVisibleDuringSearchAndHideOthers(text, context);
    m_arrayController->setFetchPredicate(HVTaskPredicates::visibleDuringSearch());
    m_arrayController->setSearchFieldHasChangedFetchPredicate(true);
    emit searched(text);
}
