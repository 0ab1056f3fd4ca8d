// What the view, task and timings menus show each time one of them opens, as a pure
// function of the application's state: which items are enabled, checked, shown, their
// titles and which of them carries a key equivalent (Ctrl+I moves between the two Get Info
// items, Ctrl+Backspace among the delete items, so that one key never names two items).
//
// The result names only what the rules set; every other item keeps what it had. A menu
// opened while the panel hangs under the status item has every item disabled. Menus other
// than these three have no rules (their items are enabled while their action exists).
//
// The structs here are the validation's plain inputs and results and stay with it.
#pragma once

#include "app/menu/MainMenuModel.h"
#include "model/queries/HVModes.h"
#include "util/MainWindowKeys.h"

#include <QKeySequence>
#include <QMap>
#include <QString>

#include <optional>

// The application's state as the menus read it.
struct MainMenuState
{
    // The panel is shown and hangs under the status item.
    bool panelAttachedAndVisible = false;

    // The timings menu: the shown data display has an add-timing button, and its state; the
    // main window's focus is in the timings table, with this many selected rows.
    bool hasAddTimingButton = false;
    bool addTimingButtonEnabled = false;
    bool timingsTableHasFocus = false;
    int selectedTimingRows = 0;

    // The task menu: the task tree's selected row (-1 none) and number of rows (one more
    // than the tasks shown: the last row holds no task), and the task of the selected row.
    int selectedTaskRow = -1;
    int taskRowCount = 0;
    struct Task
    {
        int descendantTiers = 0;      // 0 without children
        int ancestorTiers = 0;        // 2 on the third tier
        bool hasTimingSets = false;
        bool hasShownChildren = false; // children as the show-tasks mode shows them
        bool isArchived = false;
    };
    std::optional<Task> selectedTask;
    HVShowTasks showTasks = HVShowTasks::Current; // "HVShowTasks"
    qint64 selectionState = 3; // "HVSelectionState"

    // The view menu: the selected segments of the task tree's selection-mode control and of
    // the date picker's range-mode control, full screen, and the data display.
    int selectionModeSegment = -1;
    int rangeModeSegment = -1;
    bool fullScreen = false;
    bool dataDisplayHidden = false; // "HVDataDisplayHidden"
    HVSelectedDataDisplay selectedDataDisplay = HVSelectedDataDisplay::TimingsTable;
};

struct MainMenuItemState
{
    std::optional<bool> enabled;
    std::optional<bool> checked;
    std::optional<bool> visible;
    std::optional<QString> title;
    std::optional<QList<QKeySequence>> shortcuts; // an empty list: the item loses its key equivalent
    bool operator==(const MainMenuItemState&) const = default;
};

struct MainMenuUpdate
{
    // Set when every item of the menu is enabled or disabled first.
    std::optional<bool> allEnabled;
    // Items by name, applied after allEnabled.
    QMap<QString, MainMenuItemState> items;

    // The state of one item (an empty state when the rules leave it alone).
    MainMenuItemState item(const QString& name) const { return items.value(name); }
    // What the item ends up enabled as, given it was `before`.
    bool enabledAfter(const QString& name, bool before) const;
};

namespace MainMenuValidation {

MainMenuUpdate validate(MainMenuId menu, const MainMenuState& state);

// The titles the rules set, as shown.
QString enterFullScreenTitle();
QString exitFullScreenTitle();
QString showExtendedViewTitle();
QString hideExtendedViewTitle();

} // namespace MainMenuValidation
