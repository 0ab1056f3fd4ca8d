/*
 * Keeps the actions in a list in the order they were added, with one entry per name, and looks
 * them up by walking it. Handlers can be set or replaced after an action is added.
 */
#include "app/hotkeys/ActionRegistry.h"

void ActionRegistry::add(Action action)
{
    for (Action& existing : m_actions) {
        if (existing.name == action.name) {
            // Replacing in place keeps the action's position, and so the order that names() and
            // the conflict search follow.
            existing = std::move(action);
            return;
        }
    }
    m_actions.append(std::move(action));
}

void ActionRegistry::setTrigger(const QString& name, std::function<void()> trigger)
{
    // An unknown name changes nothing, so the action has to be added first.
    for (Action& action : m_actions)
        if (action.name == name)
            action.trigger = std::move(trigger);
}

const ActionRegistry::Action* ActionRegistry::find(const QString& name) const
{
    for (const Action& action : m_actions)
        if (action.name == name)
            return &action;
    return nullptr;
}

bool ActionRegistry::isAvailable(const QString& name) const
{
    const Action* action = find(name);
    return action && action->trigger;
}

bool ActionRegistry::trigger(const QString& name) const
{
    const Action* action = find(name);
    if (!action || !action->trigger)
        return false;
    // A copy: the handler may replace the action it runs.
    const std::function<void()> run = action->trigger;
    run();
    return true;
}

QStringList ActionRegistry::names() const
{
    QStringList list;
    for (const Action& action : m_actions)
        list.append(action.name);
    return list;
}

QString ActionRegistry::conflictingAction(const QString& name, const QKeySequence& shortcut) const
{
    // Without this, two actions that have no shortcut would compare equal and be reported as a
    // conflict.
    if (shortcut.isEmpty())
        return {};
    for (const Action& action : m_actions)
        if (action.name != name && action.shortcut == shortcut)
            return action.name;
    return {};
}
