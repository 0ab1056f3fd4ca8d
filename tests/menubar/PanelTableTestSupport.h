// Fixtures of the panel table's tests: the status item's fixture (the application delegate
// on a fresh store with the real save, refresh pass and timer controller, the status item
// with its menus, on the manual clock and scheduler), the panel's array controller, row
// model, table delegate and controller on a table that offers the panel table's services,
// and a panel controller fake that hands the refresh pass's calls to the table controller.
#pragma once

#include "StatusItemTestSupport.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include "menubar/table/HVMenuBarTableRowModel.h"
#include "menubar/table/HVMenuBarTableViewController.h"
#include "menubar/table/HVMenuBarTableViewDelegate.h"
#include "menubar/table/MenuBarTableServices.h"
#include "menubar/table/PanelTableNames.h"
#include "menubar/table/cells/HVDisclosureButton.h"
#include "menubar/table/cells/HVMenuBarTableCellView.h"
#include "menubar/table/cells/HVTimerToggleButton.h"

#include "app/tasklists/HVTaskPredicates.h"
#include "app/tasklists/HVTasksArrayController.h"
#include "controls/table/RowTableView.h"
#include "model/store/HVUndoManager.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// The panel's table with the services the panel's table view offers: the flags, the info
// popover (a fake the test sets) and what was asked of them.
class TestPanelTable : public RowTableView, public MenuBarTableServices
{
public:
    using RowTableView::RowTableView;

    bool keepRowSelection() const override { return keep; }
    void setKeepRowSelection(bool k) override
    {
        keep = k;
        if (k)
            ++keepRequests;
    }
    bool justAddedTaskManually() const override { return justAdded; }
    void setJustAddedTaskManually(bool added) override { justAdded = added; }
    TaskPopoverInterface* taskGetInfoPopover() const override { return info; }
    void showTaskGetInfoForTask(HVCDTask* task, int row) override { infoShownFor.append({task, row}); }
    void makeTableViewFirstResponder() override { ++focusRequests; }
    void reloadData() override
    {
        ++reloads;
        keep = false;
        RowTableView::reloadData();
    }

    bool keep = false;
    int keepRequests = 0;
    bool justAdded = false;
    TaskPopoverInterface* info = nullptr;
    QList<QPair<HVCDTask*, int>> infoShownFor;
    int focusRequests = 0;
    int reloads = 0;
};

// The table delegate, recording the rows it fills.
class RecordingPanelDelegate : public HVMenuBarTableViewDelegate
{
public:
    using HVMenuBarTableViewDelegate::HVMenuBarTableViewDelegate;
    void configureRow(RowTableView& table, int row, QWidget* rowWidget, QWidget* cellWidget) override
    {
        configured.append(row);
        HVMenuBarTableViewDelegate::configureRow(table, row, rowWidget, cellWidget);
    }
    QList<int> configured;
};

// The add-timing popover the task lists share, as a fake that records.
class FakeAddTimingPopover : public AddTimingPopoverInterface
{
public:
    bool isShown() const override { return shown; }
    HVCDTask* task() const override { return shownTask.get(); }
    void close() override
    {
        shown = false;
        ++closes;
    }
    void showRelativeToRect(const QRect& rect, QWidget*) override
    {
        shown = true;
        rects << rect;
    }
    void setTask(HVCDTask* task) override { shownTask = WeakObjectHandle<HVCDTask>(task); }
    void setDatePickerEnabled(bool enabled) override { log << QStringLiteral("enabled %1").arg(int(enabled)); }
    void setAllowedToShowExpandedDatePicker(bool allowed) override
    {
        log << QStringLiteral("expanded %1").arg(int(allowed));
    }
    bool shown = false;
    WeakObjectHandle<HVCDTask> shownTask;
    int closes = 0;
    QList<QRect> rects;
    QStringList log;
};

// A task info popover fake.
class FakeInfoPopover : public TaskPopoverInterface
{
public:
    bool isShown() const override { return shown; }
    HVCDTask* task() const override { return shownTask.get(); }
    void close() override
    {
        shown = false;
        ++closes;
    }
    void showRelativeToRect(const QRect& rect, QWidget*) override
    {
        shown = true;
        rects << rect;
    }
    bool shown = false;
    WeakObjectHandle<HVCDTask> shownTask;
    int closes = 0;
    QList<QRect> rects;
};

// The panel controller as the refresh pass sees it: it hands the task table's calls to the
// table controller.
class PanelTableTestPanel : public StatusItemTestPanel
{
public:
    void runningTimingsChanged(const QSet<HVCDTask*>& tasks) override
    {
        StatusItemTestPanel::runningTimingsChanged(tasks);
        if (controller)
            controller->runningTimingsChanged(tasks);
    }
    QList<QPair<int, HVCDTask*>> visibleTaskRows() const override
    {
        return controller ? controller->visibleTaskRows() : rows;
    }
    void reloadTaskRows(const QList<int>& r) override
    {
        StatusItemTestPanel::reloadTaskRows(r);
        if (controller)
            controller->reloadTaskRows(r);
    }
    HVMenuBarTableViewController* controller = nullptr;
};

class PanelTableFixture : public StatusItemFixture
{
public:
    PanelTableFixture()
    {
        tablePanel.addNote = &addNote;
        tablePanel.idlePanel = &idlePanel;
        delegate->setPanelController(&tablePanel);
        makeStatusItem();
    }
    ~PanelTableFixture() override
    {
        tablePanel.controller = nullptr;
        controller.reset();
        tableDelegate.reset();
        window.reset();
        arrayController.reset();
        delegate->setAddTimingPopover(nullptr);
        delegate->setPanelController(nullptr);
    }

    // The panel's list, 400 points wide and `height` high, shown; started with `awake`.
    void makeTable(int height = 560, bool awake = true)
    {
        arrayController = std::make_unique<HVTasksArrayController>(context(), HVTaskPredicates::visibleInMenuBar());
        rowModel.setTasksArrayController(arrayController.get());
        window = std::make_unique<QWidget>();
        window->resize(400, height);
        table = new TestPanelTable(window.get());
        table->setFrameShape(QFrame::NoFrame);
        table->setGeometry(0, 0, 400, height);
        tableDelegate = std::make_unique<RecordingPanelDelegate>(*delegate);
        tableDelegate->setArrayController(arrayController.get());
        tableDelegate->setTableRowModel(&rowModel);
        tableDelegate->setStatusItem([this] { return statusItemModel(); });
        tableDelegate->setTableView(table);
        controller = std::make_unique<HVMenuBarTableViewController>(*delegate);
        controller->setTableView(table);
        controller->setArrayController(arrayController.get());
        controller->setTableRowModel(&rowModel);
        controller->setSearchField(&searchField);
        tablePanel.controller = controller.get();
        window->show();
        QApplication::processEvents();
        if (awake) {
            controller->awakeFromNib();
            load();
        }
    }
    // Lets the first load happen (0.25 s later).
    void load()
    {
        advance(HVMenuBarTableViewController::kFirstLoadDelay);
        settle();
    }
    // The event loop's turn: the context's end of event, the refetch, the layout.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            scheduler().runDue();
        }
        QApplication::processEvents();
    }

    // Alpha > (Alpha 1 > Alpha 1a), Alpha 2; Beta: listed in that order.
    void makeTree()
    {
        beta = makeTask(QStringLiteral("Beta"));
        alpha = makeTask(QStringLiteral("Alpha"));
        alpha2 = makeTask(QStringLiteral("Alpha 2"), alpha);
        alpha1 = makeTask(QStringLiteral("Alpha 1"), alpha);
        alpha1a = makeTask(QStringLiteral("Alpha 1a"), alpha1);
        for (HVCDTask* task : {alpha, alpha1, alpha1a, alpha2, beta})
            task->setIsVisibleInMenuBar(true);
        save();
        settle();
    }

    QStringList listedNames() const
    {
        QStringList names;
        for (HVCDTask* task : arrayController->arrangedObjects())
            names << task->taskName();
        return names;
    }
    int rowOf(HVCDTask* task) const { return int(arrayController->arrangedObjects().indexOf(task)); }
    HVMenuBarTableCellView* cellAt(int row) const
    {
        return qobject_cast<HVMenuBarTableCellView*>(table->viewAtRow(row, false));
    }
    QList<int> configuredSorted() const
    {
        QList<int> rows = tableDelegate->configured;
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        return rows;
    }

    PanelTableTestPanel tablePanel;
    std::unique_ptr<HVTasksArrayController> arrayController;
    HVMenuBarTableRowModel rowModel;
    std::unique_ptr<QWidget> window;
    TestPanelTable* table = nullptr;
    std::unique_ptr<RecordingPanelDelegate> tableDelegate;
    std::unique_ptr<HVMenuBarTableViewController> controller;
    QLineEdit searchField;
    HVCDTask* alpha = nullptr;
    HVCDTask* alpha1 = nullptr;
    HVCDTask* alpha1a = nullptr;
    HVCDTask* alpha2 = nullptr;
    HVCDTask* beta = nullptr;
};
