// The search of the menu-bar panel: the text of the panel's search field narrows the task
// table to the tasks whose names (or their parent's or grandparent's) contain every word of
// it, with their ancestors; an empty field brings back the tasks shown in the menu bar.
//
// While the user types, the search runs at most about every 0.3 seconds: a change 0.29 s
// or more after the last search (or postponement) searches at once; a closer one postpones
// the search to 0.3 s after itself (each postponement restarts the window). Emptying the
// field swaps the predicate at once, leaving a pending search to find the field empty.
// The raw text is stored as "HVMenuBarSearchTerm" on every change (the model counts the
// visible children of a task by it); the defaults file follows on the next turn of the
// event loop rather than at once.
//
// The field itself is a widget of the panel; it hands its text over through the text
// source and calls updateSearchString on every change. Time comes from Clock::shared(), the
// postponed search goes through the Scheduler shared at construction (cancelled when the
// controller goes). Main thread only; the array controller must outlive the controller.
#pragma once

#include "app/tasklists/HVTasksArrayController.h"
#include "platform/Date.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class Scheduler;

class HVMenubarSearchFieldController : public QObject
{
    Q_OBJECT

public:
    static constexpr double kSearchWindow = 0.29;
    static constexpr double kPostponedDelay = 0.3;

    explicit HVMenubarSearchFieldController(HVTasksArrayController* arrayController, QObject* parent = nullptr);
    ~HVMenubarSearchFieldController() override;

    HVTasksArrayController* arrayController() const { return m_arrayController; }
    // Where the field's text comes from (the panel's search field).
    void setTextSource(std::function<QString()> source) { m_textSource = std::move(source); }
    QString searchText() const { return m_textSource ? m_textSource() : QString(); }

    // Runs or postpones the search for the field's present text.
    void updateSearchString();
    // A postponed search is pending.
    bool hasPendingSearch() const;

    // Pairs of spaces become one space until none is left, then white space and line ends
    // are trimmed at both ends.
    static QString normalisedSearchText(const QString& text);

signals:
    // A search ran (the predicate changed) with this normalised text (empty for the
    // menu-bar list).
    void searched(const QString& normalisedText);

private:
    void search(const QString& text);

    QPointer<HVTasksArrayController> m_arrayController;
    Scheduler& m_scheduler;
    std::function<QString()> m_textSource;
    std::optional<Date> m_lastUpdate;  // none: the distant past
};
