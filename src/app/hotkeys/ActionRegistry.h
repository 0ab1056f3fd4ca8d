// Named actions: every command that more than one way in reaches (the five hot keys, the
// command-line actions, the main menu's items) is registered once under a name, with its
// title, its default key equivalent and what it does; whoever wants it triggers it by name.
// An action whose handler is not there yet (its window is not built) is listed but not
// available. Main thread only.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ActionRegistry
{
public:
    struct Action
    {
        QString name;            // unique
        QString text;            // the title a menu shows
        QKeySequence shortcut;   // the default key equivalent; empty for none
        std::function<void()> trigger; // empty: not available (yet)
    };

    // Adds `action`, or replaces the one of the same name (keeping its place).
    void add(Action action);
    // Gives an action its handler (nothing for an unknown name); an empty one makes it
    // unavailable again.
    void setTrigger(const QString& name, std::function<void()> trigger);

    bool contains(const QString& name) const { return find(name) != nullptr; }
    // nullptr for an unknown name. The pointer stays valid until the next add().
    const Action* find(const QString& name) const;
    // Known and with a handler.
    bool isAvailable(const QString& name) const;
    // Runs the action; false when it is unknown or not available.
    bool trigger(const QString& name) const;
    // In the order they were added.
    QStringList names() const;

    // The name of another action whose key equivalent is `shortcut`; empty when there is
    // none (or `shortcut` is empty).
    QString conflictingAction(const QString& name, const QKeySequence& shortcut) const;

private:
    QList<Action> m_actions;
};
