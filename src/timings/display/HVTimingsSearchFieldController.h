// Turns the notes search field's text into the filter of the timings rows
// (TimingsNotesSearch). Typing filters at once when the last update is at least 0.29 s
// old, else 0.3 s after the last keystroke (on the shared Scheduler and Clock); clearing
// the field (or leaving only spaces) removes the filter at once. The table's delegate
// learns whether a search term is entered. The folded notes are kept across keystrokes.
// Main thread only; the field, controller and delegate must outlive it or be guarded.
#pragma once

#include "platform/Date.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class HVTimedEntriesArrayController;
class HVTimedEntriesTableViewDelegate;
class QLineEdit;
class TimingsFoldedNotes;

class HVTimingsSearchFieldController : public QObject
{
    Q_OBJECT

public:
    HVTimingsSearchFieldController(QLineEdit* field, HVTimedEntriesArrayController* controller,
                                   std::function<void(bool entered)> termEntered, QObject* parent = nullptr);
    ~HVTimingsSearchFieldController() override;

    void updateSearchString();
    const TimingsFoldedNotes& foldedNotes() const { return *m_notes; }

    static constexpr double kQuietInterval = 0.29;
    static constexpr double kPostponement = 0.3;

private:
    QPointer<QLineEdit> m_field;
    HVTimedEntriesArrayController* m_controller;
    std::function<void(bool)> m_termEntered;
    std::shared_ptr<TimingsFoldedNotes> m_notes;
    Date m_lastUpdate = Date::distantPast();
    bool m_entered = false;
};
