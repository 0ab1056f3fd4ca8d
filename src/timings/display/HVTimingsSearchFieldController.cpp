/*
 * Turns a line edit's text into a word filter on the rows, throttled during fast typing. Text
 * changes and the delayed call run the same updateSearchString, which reads the field afresh and
 * first drops any pending call. An empty word list takes effect at once; other words go to the
 * rows or wait for a pause.
 */
#include "timings/display/HVTimingsSearchFieldController.h"

#include "timings/data/HVTimedEntriesArrayController.h"
#include "timings/data/TimingsNotesSearch.h"

#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <QLineEdit>

namespace {
const QString kUpdateKey = QStringLiteral("updateSearchString");
}

HVTimingsSearchFieldController::HVTimingsSearchFieldController(QLineEdit* field,
                                                               HVTimedEntriesArrayController* controller,
                                                               std::function<void(bool)> termEntered, QObject* parent)
    : QObject(parent), m_field(field), m_controller(controller), m_termEntered(std::move(termEntered))
{
    if (field)
        connect(field, &QLineEdit::textChanged, this, &HVTimingsSearchFieldController::updateSearchString);
}

HVTimingsSearchFieldController::~HVTimingsSearchFieldController()
{
    Scheduler::shared().cancelAll(this);
}

void HVTimingsSearchFieldController::updateSearchString()
{
    if (!m_field || !m_controller)
        return;
    const QStringList words = TimingsNotesSearch::words(m_field->text());
    Scheduler& scheduler = Scheduler::shared();
    scheduler.cancel(this, kUpdateKey);
    const bool entered = !words.isEmpty();
    if (entered != m_entered) {
        m_entered = entered;
        if (m_termEntered)
            m_termEntered(entered);
    }
    if (!entered) {
        if (!m_controller->notesSearchWords().isEmpty())
            m_controller->setNotesSearchWords({});
        return;
    }
    const Date now = Clock::shared().now();
    // A postponed keystroke also moves m_lastUpdate, so steady typing keeps putting the filter
    // off. The delayed run finds 0.3 s elapsed, over the 0.29 s limit, and passes; a postponement
    // below the limit would keep rescheduling itself.
    if (now.timeIntervalSinceDate(m_lastUpdate) < kQuietInterval) {
        scheduler.scheduleAfter(this, kUpdateKey, kPostponement, [this] { updateSearchString(); });
        m_lastUpdate = now;
        return;
    }
    m_controller->setNotesSearchWords(words);
    m_lastUpdate = now;
}
