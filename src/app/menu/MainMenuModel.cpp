/*
 * Builds the menu bar's content as one constant list and answers lookups in it. Small helper
 * functions turn names, titles, keys and tags into entries; the list is put together on the first
 * lookup and then shared by reference. A submenu's items are not nested: they stand in the same
 * list as the item that opens the submenu and point to it by name. The validation rules address
 * items by these names, so both must change together.
 */
#include "app/menu/MainMenuModel.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("MainMenu", text);
}

MainMenuItemEntry item(const char* name, const QString& title, QList<QKeySequence> keys = {}, int tag = -1,
                      bool checkable = false)
{
    return {QString::fromLatin1(name), title, std::move(keys), tag, checkable, QString(), false};
}

// Unnamed separators all share the empty name, so an update cannot address a single one; a name is
// passed where the rules have to show or hide the entry.
MainMenuItemEntry separator(const char* name = "")
{
    return {QString::fromLatin1(name), QString(), {}, -1, false, QString(), false};
}

MainMenuItemEntry submenu(const char* name, const QString& title)
{
    return {QString::fromLatin1(name), title, {}, -1, false, QString(), true};
}

// Nothing checks that submenuName matches an entry; it has to equal the name given to submenu()
// exactly.
MainMenuItemEntry inSubmenu(const char* submenuName, MainMenuItemEntry entry)
{
    entry.submenu = QString::fromLatin1(submenuName);
    return entry;
}

QKeySequence keys(const char* text)
{
    return QKeySequence(QString::fromLatin1(text));
}

QList<MainMenuEntry> makeMenus()
{
    using K = QList<QKeySequence>;
    return {
        {MainMenuId::Application, tr("Horavant"),
         {item("aboutHoravant", tr("About Horavant")), separator(),
          item("launchPreferencePanel", tr("Preferences…"), K{keys("Ctrl+,")}),
          item("synchronize", tr("Sync…")), separator(),
          item("terminate", tr("Quit Horavant"), K{keys("Ctrl+Q")})}},
        {MainMenuId::File, tr("File"),
         {item("import", tr("Import…")), item("backup", tr("Backup…")),
          item("exportData", tr("Export Data…"), K{keys("Ctrl+E")}), item("exportChart", tr("Export Chart…")),
          separator(), item("closeMainWindow", tr("Close"), K{keys("Ctrl+W")})}},
        {MainMenuId::Edit, tr("Edit"),
         {item("undo", tr("Undo"), K{keys("Ctrl+Z")}, MainMenuModel::kUndoTag),
          item("redo", tr("Redo"), K{keys("Ctrl+Shift+Z")}, MainMenuModel::kRedoTag), separator(),
          item("cut", tr("Cut"), K{keys("Ctrl+X")}), item("copy", tr("Copy"), K{keys("Ctrl+C")}),
          item("notesOnlyCopy", tr("Copy Notes Only"), K{keys("Ctrl+Alt+C")}),
          item("paste", tr("Paste"), K{keys("Ctrl+V")}), item("selectAll", tr("Select All"), K{keys("Ctrl+A")})},
         MainMenuModel::kEditMenuTag},
        {MainMenuId::View, tr("View"),
         {item("deselectAllTasks", tr("No Task"), {}, 0, true), item("selectOneTask", tr("One Task"), {}, 1, true),
          item("selectSomeTasks", tr("Some Tasks"), {}, 2, true), item("selectAllTasks", tr("All Tasks"), {}, 3, true),
          separator(), item("selectLastDay", tr("Last Day"), {}, 0, true),
          item("customDateRange", tr("Custom Date Range"), {}, 1, true),
          item("selectAllTime", tr("All Time"), {}, 2, true), separator(),
          item("showArchivedTasks", tr("Show Archived Tasks"), {}, -1, true),
          item("showCurrentTasks", tr("Show Current Tasks"), {}, -1, true), separator(),
          item("timingsView", tr("Timings"), K{keys("Ctrl+1")}, 0, true),
          item("pieChartView", tr("Pie Chart"), K{keys("Ctrl+2")}, 1, true),
          item("barChartView", tr("Bar Chart"), K{keys("Ctrl+3")}, 2, true),
          item("lineChartView", tr("Line Chart"), K{keys("Ctrl+4")}, 3, true), separator(),
          item("toggleDataDisplay", tr("Hide Extended View")),
          item("toggleFullScreen", tr("Enter Full Screen"), K{keys("F11")})}},
        {MainMenuId::Task, tr("Task"),
         {item("taskGetInfo", tr("Get Info"), MainMenuModel::getInfoKeys()),
          item("addChildTaskMenuItem", tr("Add Subtask")), item("addTimedEntryMenuItem", tr("Add Timing")), separator(),
          item("archiveTaskMenuItem", tr("Archive Task")),
          item("deleteTaskMenuItem", tr("Delete Task"), MainMenuModel::deleteKeys()),
          submenu("deleteTaskMenuMenuItem", tr("Delete")),
          inSubmenu("deleteTaskMenuMenuItem", item("deleteTaskAndDescendants", tr("Delete Task and Subtasks"))),
          inSubmenu("deleteTaskMenuMenuItem", item("deleteTaskKeepDescendants", tr("Delete Task, Keep Subtasks"))),
          separator("selectionMenuItemSeparator"), submenu("selectionMenuItem", tr("Subtasks")),
          inSubmenu("selectionMenuItem", item("selectAllDescendantTasksMenuItem", tr("Select All Subtasks"))),
          inSubmenu("selectionMenuItem", item("deselectAllDescendantTasksMenuItem", tr("Deselect All Subtasks")))}},
        {MainMenuId::Timings, tr("Timings"),
         {item("timingGetInfo", tr("Get Info")), item("addTiming", tr("Add Timing")),
          item("deleteTiming", tr("Delete Timing")), separator(),
          item("compactTimings", tr("Compact Timings"), {}, -1, true)}},
        {MainMenuId::Help, tr("Help"),
         {item("horavantHelp", tr("Horavant Help"), K{keys("F1")}), item("whatsNew", tr("What's New")), separator(),
          item("horavantSupport", tr("Support")), item("featureRequests", tr("Feature Requests")),
          item("bugReports", tr("Known Issues")), item("emailUs", tr("Email Us")), separator(),
          item("visitWebsite", tr("Visit the Website"))}},
    };
}

} // namespace

// Shared with the validation, which hands this same pair from item to item, so a key added here
// moves along with them.
QList<QKeySequence> MainMenuModel::deleteKeys()
{
    return {QKeySequence(QStringLiteral("Ctrl+Backspace")), QKeySequence(QStringLiteral("Ctrl+Del"))};
}

QList<QKeySequence> MainMenuModel::getInfoKeys()
{
    return {QKeySequence(QStringLiteral("Ctrl+I"))};
}

const QList<MainMenuEntry>& MainMenuModel::menus()
{
    // Built once, on the first call, with the translation in force at that moment; a translator
    // installed later does not change these titles. The list is not altered afterwards, so
    // references and pointers from the lookups below stay valid while the program runs.
    static const QList<MainMenuEntry> list = makeMenus();
    return list;
}

const MainMenuEntry& MainMenuModel::menu(MainMenuId id)
{
    for (const MainMenuEntry& entry : menus())
        if (entry.id == id)
            return entry;
    // Each enumerator has an entry above, so this is reached only for a value outside the enum; a
    // reference cannot be null, so the caller gets the Application menu.
    return menus().first();
}

// Submenu items are found as well, since they lie in the same flat list:
// "deleteTaskAndDescendants" gives the Task menu. The match is case-sensitive, and an empty name
// matches the first unnamed separator, which is in the Application menu.
const MainMenuEntry* MainMenuModel::menuOfItem(const QString& name)
{
    for (const MainMenuEntry& entry : menus())
        for (const MainMenuItemEntry& item : entry.items)
            if (item.name == name)
                return &entry;
    return nullptr;
}
