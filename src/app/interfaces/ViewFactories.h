// How the shell makes the controllers and windows other folders own. The composition root
// (main.cpp) fills these with the real views; tests and benchmarks with fakes. A factory
// left empty means the view does not exist (yet): the shell then runs without it, and
// every call that would reach it is skipped. Each factory returns a new object the shell
// owns; nullptr counts as "does not exist". Main thread only.
#pragma once

#include "app/interfaces/DataDisplayInterfaces.h"
#include "app/interfaces/PlotItemInterface.h"
#include "app/interfaces/ShellServices.h"
#include "app/interfaces/TimedEntriesSource.h"
#include "app/interfaces/TaskInfoPopoverInterface.h"
#include "app/interfaces/TimingInfoPopoverInterface.h"

#include <functional>
#include <memory>

class AppDelegate;
class HVDatePickerManagerService;

struct ViewFactories
{
    // The status item: made once by the launch.
    std::function<std::unique_ptr<MenubarControllerInterface>(AppDelegate&)> menubarController;
    // The menu-bar panel: made once by the launch, after the status item.
    std::function<std::unique_ptr<PanelControllerInterface>(AppDelegate&)> panelController;
    // The considered tasks: made once by the launch, kept for the whole run; when empty the
    // launch makes an HVConsideredTasks on the main context.
    std::function<std::unique_ptr<ConsideredTasksInterface>(AppDelegate&)> consideredTasks;
    // The main window: made when it opens, dropped when it closes.
    std::function<std::unique_ptr<MainWindowControllerInterface>(AppDelegate&)> mainWindowController;
    // The date range picker's state: made when the main window opens, dropped when it closes.
    std::function<std::unique_ptr<HVDatePickerManagerService>(AppDelegate&)> datePickerManager;
    // A data display of the main window, by the name of `DataDisplayResources`: made when the
    // display is chosen, dropped when another one is chosen or the column is hidden.
    std::function<std::unique_ptr<DataDisplayInterface>(AppDelegate&, const QString& resourceName,
                                                        const DataDisplayHost& host)>
        dataDisplay;
    // The export controller of the timings display, over the rows it lists: made with the
    // display, kept by it; `topView` is the display's view (the sheet goes on its window).
    std::function<std::unique_ptr<ExportControllerInterface>(AppDelegate&, TimedEntriesSource& rows, QWidget* topView)>
        timingsExportController;
    // The image export controller of a chart display, over the chart it renders: made with
    // the display, kept by it; `topView` is the display's view (the sheet goes on its window).
    std::function<std::unique_ptr<ExportControllerInterface>(AppDelegate&, PlotItemInterface& chart, QWidget* topView)>
        chartExportController;
    // The timing info popover the timings table opens beside a row: made when the table
    // first asks for it, kept by the table.
    std::function<std::unique_ptr<TimingInfoPopoverInterface>(AppDelegate&)> timingInfoPopover;
    // The task info popover of a task list (the panel's table, the tree): each list makes
    // one when it first needs it and keeps it.
    std::function<std::unique_ptr<TaskInfoPopoverInterface>(AppDelegate&)> taskInfoPopover;
    // The date picker's views, put into the host's widgets: made when the main window opens.
    std::function<std::unique_ptr<DatePickerViewInterface>(AppDelegate&, const DatePickerHost& host)> datePickerView;
    // The preferences window: made when first asked for; it calls `didClose` when its window
    // closes, and the shell drops it then (not from inside that call).
    std::function<std::unique_ptr<PreferencesControllerInterface>(AppDelegate&, std::function<void()> didClose)>
        preferencesController;
    // The about window: made on first use, kept.
    std::function<std::unique_ptr<AboutWindowInterface>()> aboutWindow;
    // The timers-running window of an explicit quit: made on first use, kept.
    std::function<std::unique_ptr<TimersRunningWindowInterface>()> timersRunningWindow;
};
