// The task tree's two context menus: the task menu (add subtask, add time, get info, archive
// and its submenu, delete and its submenu, duplicate subtasks, the selection submenu) and
// the add-task menu shown below the rows. Each item carries the name of the command it
// sends (the action's "command" property) and its outlet name as object name; a triggered
// item hands its command to the tree. `apply` sets the items from the menu rules. Main
// thread only; the menus belong to the owner widget.
#pragma once

#include "mainwindow/tree/commands/HVDataSelectionMenuRules.h"

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QWidget;

class HVDataSelectionContextMenus : public QObject
{
    Q_OBJECT

public:
    static inline const QString kAddTimeTitle = QStringLiteral("Add Time…");
    static inline const QString kGetInfoTitle = QStringLiteral("Get Info");

    HVDataSelectionContextMenus(QWidget* owner, std::function<void(const QString&)> sendCommand);

    QMenu* taskMenu() const { return m_menu; }
    QMenu* addTaskMenu() const { return m_addTaskMenu; }
    // The item of the task menu with this outlet name, or nullptr.
    QAction* item(const char* name) const;
    // The first item of either menu that sends `command`, or nullptr.
    QAction* actionForCommand(const QString& command) const;
    // Before each right click: the two add items start enabled.
    void enableAddItems();
    void apply(const HVDataSelectionMenuRules::TaskMenu& rules);
    // After apply: the items of a popover that does not exist are disabled, and the log
    // says so once.
    void disableItemsWithoutViews(bool hasInfoPopover, bool hasAddTimingPopover);

private:
    QMenu* m_menu;
    QMenu* m_addTaskMenu;
    std::function<void(const QString&)> m_sendCommand;
};
