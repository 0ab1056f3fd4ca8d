// Turns the notes search field's text into the filter of the timings rows
// (TimingsNotesSearch). Typing filters at once when the last update is at least 0.29 s
// old, else 0.3 s after the last keystroke (on the shared Scheduler and Clock); clearing
// the field (or leaving only spaces) removes the filter at once. The table's delegate
// learns whether a search term is entered. The rows keep their folded notes across
// keystrokes.
// Main thread only; the field, controller and delegate must outlive it or be guarded.
#pragma once

#include "platform/Date.h"

#include <QObject>
#include <QPointer>

#include <functional>

class HVTimedEntriesArrayController;
class HVTimedEntriesTableViewDelegate;
class QLineEdit;

class HVTimingsSearchFieldController : public QObject
{
    Q_OBJECT

public:
    HVTimingsSearchFieldController(QLineEdit* field, HVTimedEntriesArrayController* controller,
                                   std::function<void(bool entered)> termEntered, QObject* parent = nullptr);
    ~HVTimingsSearchFieldController() override;

    void updateSearchString();

    static constexpr double kQuietInterval = 0.29;
    static constexpr double kPostponement = 0.3;

private:
    QPointer<QLineEdit> m_field;
    HVTimedEntriesArrayController* m_controller;
    std::function<void(bool)> m_termEntered;
    Date m_lastUpdate = Date::distantPast();
    bool m_entered = false;
};
