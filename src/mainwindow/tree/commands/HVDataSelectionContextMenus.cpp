/*
 * Builds both menus once and afterwards only changes the state of their actions. An action is
 * found again by its object name, which ties it to a menu rule, or by its "command" property,
 * which is also what a trigger sends to the callback. Before the task menu shows, the add items
 * are enabled, then the rules are applied, then items without a popover are disabled; a later step
 * overrides an earlier one, so the order matters.
 */
#include "mainwindow/tree/commands/HVDataSelectionContextMenus.h"

#include "mainwindow/tree/commands/HVDataSelectionCommands.h"

#include "app/delegate/MissingViews.h"

#include <QAction>
#include <QMenu>

namespace {
namespace C = HVDataSelectionCommandNames;

// The items of the task menu, by the names of the rules.
const char* const kItemNames[] = {"addChildTaskMenuItem",    "addTimedEntryMenuItem",   "archiveTaskMenuItem",
                                  "archiveMenuMenuItem",     "archiveSubtasksMenuItem", "unarchiveSubtasksMenuItem",
                                  "deleteTaskMenuItem",      "deleteMenuMenuItem",      "duplicateSubtasksMenuItem",
                                  "duplicateSeparator",      "selectionMenuItem",       "selectionMenuItemSeparator",
                                  "selectAllDescendantTasksMenuItem", "deselectAllDescendantTasksMenuItem"};

// The search goes through child objects recursively, so items inside the Archive, Delete and
// Selection submenus are found from the top menu as well.
QAction* findItem(const QMenu* menu, const char* name)
{
    return menu ? menu->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

void applyRule(QAction* action, const HVDataSelectionMenuRules::Item& rule)
{
    if (!action)
        return;
    action->setVisible(rule.visible);
    // A rule without a value keeps the present enabled state, which may come from an earlier
    // showing, since the actions live as long as the menus.
    if (rule.enabled)
        action->setEnabled(*rule.enabled);
    if (!rule.title.isEmpty())
        action->setText(rule.title);
}
} // namespace

HVDataSelectionContextMenus::HVDataSelectionContextMenus(QWidget* owner, std::function<void(const QString&)> sendCommand)
    : QObject(owner), m_menu(new QMenu(owner)), m_addTaskMenu(new QMenu(owner)), m_sendCommand(std::move(sendCommand))
{
    m_menu->setObjectName(QStringLiteral("dataSelectionMenu"));
    // The command is stored twice: captured by value for the trigger, and as a property so that
    // actionForCommand can search for it.
    auto add = [this](QMenu* menu, const char* name, const QString& title, const QString& command) {
        QAction* action = menu->addAction(title);
        action->setObjectName(QString::fromLatin1(name));
        action->setProperty("command", command);
        connect(action, &QAction::triggered, this, [this, command] {
            if (m_sendCommand)
                m_sendCommand(command);
        });
        return action;
    };
    auto separator = [](QMenu* menu, const char* name) {
        QAction* action = menu->addSeparator();
        action->setObjectName(QString::fromLatin1(name));
    };
    // The object name goes on the action that opens the submenu, not on the submenu itself, so a
    // rule that hides this action hides the whole submenu.
    auto submenu = [this](const char* name, const QString& title) {
        QMenu* sub = new QMenu(title, m_menu);
        QAction* action = m_menu->addMenu(sub);
        action->setObjectName(QString::fromLatin1(name));
        return sub;
    };
    add(m_menu, "addChildTaskMenuItem", QStringLiteral("Add Subtask"), C::addChildTask);
    add(m_menu, "addTimedEntryMenuItem", kAddTimeTitle, C::addTimedEntry);
    add(m_menu, "getInfoMenuItem", kGetInfoTitle, C::getInfo);
    m_menu->addSeparator();
    // This item and the Archive submenu below are alternatives: the menu rules show one and hide
    // the other, depending on whether the task has subtasks and is archived. The two Delete
    // entries work the same way.
    add(m_menu, "archiveTaskMenuItem", HVDataSelectionMenuRules::kArchiveTaskTitle, C::toggleArchiveTask);
    QMenu* archive = submenu("archiveMenuMenuItem", QStringLiteral("Archive"));
    add(archive, "archiveTaskAndSubtasksMenuItem", QStringLiteral("Archive Task"), C::toggleArchiveTask);
    add(archive, "archiveSubtasksMenuItem", QStringLiteral("Archive Subtasks"), C::archiveSubtasks);
    add(archive, "unarchiveSubtasksMenuItem", QStringLiteral("Unarchive Subtasks"), C::unarchiveSubtasks);
    add(m_menu, "deleteTaskMenuItem", QStringLiteral("Delete Task…"), C::deleteTaskAndDescendants);
    QMenu* remove = submenu("deleteMenuMenuItem", QStringLiteral("Delete"));
    add(remove, "deleteTaskAndSubtasksMenuItem", QStringLiteral("Delete Task and Subtasks…"),
        C::deleteTaskAndDescendants);
    add(remove, "deleteTaskKeepSubtasksMenuItem", QStringLiteral("Delete Task, Keep Subtasks"),
        C::deleteTaskAndKeepDescendants);
    // Named, unlike the separator after Get Info, because a rule hides it together with the
    // duplicate item.
    separator(m_menu, "duplicateSeparator");
    add(m_menu, "duplicateSubtasksMenuItem", QStringLiteral("New Task with Copies of Subtasks…"),
        C::newTaskWithDuplicateSubtasks);
    separator(m_menu, "selectionMenuItemSeparator");
    QMenu* selection = submenu("selectionMenuItem", QStringLiteral("Selection"));
    add(selection, "selectAllDescendantTasksMenuItem", QStringLiteral("Select All Subtasks"),
        C::selectAllDescendantTasks);
    add(selection, "deselectAllDescendantTasksMenuItem", QStringLiteral("Deselect All Subtasks"),
        C::deselectAllDescendantTasks);

    m_addTaskMenu->setObjectName(QStringLiteral("addTaskMenu"));
    add(m_addTaskMenu, "addTaskMenuItem", QStringLiteral("Add Task"), C::addTask);
}

QAction* HVDataSelectionContextMenus::item(const char* name) const
{
    return findItem(m_menu, name);
}

QAction* HVDataSelectionContextMenus::actionForCommand(const QString& command) const
{
    // The task menu is searched first. Visibility plays no part, so for a command with two items,
    // such as toggleArchiveTask, the answer can be the hidden one.
    for (QMenu* menu : {m_menu, m_addTaskMenu})
        for (QAction* action : menu->findChildren<QAction*>())
            if (action->property("command").toString() == command)
                return action;
    return nullptr;
}

void HVDataSelectionContextMenus::enableAddItems()
{
    // The result is used without a null check, here and in disableItemsWithoutViews, so these
    // names must stay the same as those given in the constructor.
    item("addChildTaskMenuItem")->setEnabled(true);
    item("addTimedEntryMenuItem")->setEnabled(true);
}

void HVDataSelectionContextMenus::apply(const HVDataSelectionMenuRules::TaskMenu& rules)
{
    // Runs parallel to kItemNames: entry i here is the rule for name i there. A new item has to be
    // added at the same position in both lists, because the loop takes its length from the names
    // alone.
    const HVDataSelectionMenuRules::Item* items[] = {
        &rules.addChildTask, &rules.addTimedEntry, &rules.archiveTask, &rules.archiveMenu, &rules.archiveSubtasks,
        &rules.unarchiveSubtasks, &rules.deleteTask, &rules.deleteMenu, &rules.duplicateSubtasks,
        &rules.duplicateSeparator, &rules.selectionMenu, &rules.selectionSeparator, &rules.selectAllDescendantTasks,
        &rules.deselectAllDescendantTasks};
    for (size_t i = 0; i < std::size(kItemNames); ++i)
        applyRule(item(kItemNames[i]), *items[i]);
}

void HVDataSelectionContextMenus::disableItemsWithoutViews(bool hasInfoPopover, bool hasAddTimingPopover)
{
    // Has to follow apply, which sets the enabled state of Add Time from the task and would undo
    // this. Get Info has no rule, so apply leaves it alone.
    if (!hasAddTimingPopover) {
        item("addTimedEntryMenuItem")->setEnabled(false);
        MissingViews::logOnce(kAddTimeTitle, MissingViews::AddTimingPopover);
    }
    if (!hasInfoPopover) {
        item("getInfoMenuItem")->setEnabled(false);
        MissingViews::logOnce(kGetInfoTitle, MissingViews::TaskInfoPopover);
    }
}
