// Fixtures of the main window's tests: the application delegate on a fresh store (the
// shell tests' fixture: temporary folders and defaults, manual clock and scheduler,
// counting feedback), a fake main menu, a small task tree, and the main window opened the
// way the application opens it.
#pragma once

#include "app/interfaces/TaskInfoPopoverInterface.h"
#include "app/AppTestSupport.h"

#include "app/delegate/AppWindows.h"
#include "app/menu/HVMainMenuController.h"
#include "app/menu/MainMenu.h"
#include "app/delegate/MissingViews.h"
#include "app/interfaces/ShellServices.h"
#include "controls/buttons/HVSegmentedControl.h"
#include "mainwindow/tree/HVDataSelectionTableRowModel.h"
#include "mainwindow/tree/HVDataSelectionTableView.h"
#include "mainwindow/tree/HVDataSelectionTableViewDelegate.h"
#include "mainwindow/tree/HVDataSelectionTableViewController.h"
#include "mainwindow/chrome/HVMainWindowController.h"
#include "mainwindow/tree/cells/HVTaskTextField.h"
#include "mainwindow/chrome/HVWindow.h"
#include "mainwindow/chrome/MainWindowMenu.h"
#include "platform/TextMeasurer.h"
#include "platform/ScopedTextMeasurer.h"
#include "platform/testing/FixedWidthTextMeasurer.h"

#include <QApplication>
#include <QTest>

// Records what the windows ask of the main menu.
class FakeMainMenu : public MainMenuControllerInterface
{
public:
    void setSubmenuItemHidden(int submenuTag, int itemTag, bool hidden) override
    {
        log << QStringLiteral("%1/%2 %3").arg(submenuTag).arg(itemTag).arg(hidden ? "hidden" : "shown");
    }
    QStringList log;
};

// A popover that records how it was moved (an info or an add-timing popover).
class FakeTaskPopover : public AddTimingPopoverInterface, public TaskInfoPopoverInterface
{
public:
    void notesKeyDownEvent(QKeyEvent*) override { ++notesKeys; }
    void makeNotesFirstResponder() override { ++notesFocus; }
    int notesKeys = 0;
    int notesFocus = 0;
    bool isShown() const override { return shown; }
    HVCDTask* task() const override { return shownTask; }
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
    void setTask(HVCDTask* task) override { shownTask = task; }
    void setDatePickerEnabled(bool) override {}
    void setAllowedToShowExpandedDatePicker(bool) override {}
    void makeDatePickerFirstResponder() override { ++datePickerFocus; }
    int datePickerFocus = 0;
    bool shown = true;
    HVCDTask* shownTask = nullptr;
    int closes = 0;
    QList<QRect> rects;
};

class MainWindowFixture : public AppFixture
{
public:
    MainWindowFixture() : m_scopedMeasurer(measurer)
    {
        openStore();
        installFakes();
        delegate->setMainMenuController(&mainMenu);
        ViewFactories factories;
        factories.mainWindowController = [](AppDelegate& app) { return std::make_unique<HVMainWindowController>(app); };
        delegate->setViewFactories(factories);
    }
    ~MainWindowFixture() override
    {
        if (delegate && delegate->mainWindowIsOpen()) {
            delegate->windows().setAllowCloseMainWindow(true);
            delegate->closeMainWindow();
        }
    }

    // Opens the main window as the application does and lets it load (the tree fades in
    // 0.3 s after loading).
    HVMainWindowController* openMainWindow()
    {
        delegate->openMainWindow();
        auto* controller = dynamic_cast<HVMainWindowController*>(delegate->windows().mainWindowController());
        if (!controller)
            return nullptr;
        controller->window()->resize(1100, 600);
        scheduler().runDue();
        clock().advance(0.3);
        controller->dataSelectionController()->finishAnimations();
        QCoreApplication::processEvents();
        return controller;
    }
    // Turns the event loop and the manual scheduler once (next-turn work).
    void turn()
    {
        QCoreApplication::processEvents();
        scheduler().runDue();
        QCoreApplication::processEvents();
    }
    // Three current tasks and an archived one: Alpha > Alpha 1, Beta, and archived Old.
    void makeTree()
    {
        alpha = makeTask(QStringLiteral("Alpha"));
        alpha1 = makeTask(QStringLiteral("Alpha 1"), alpha);
        beta = makeTask(QStringLiteral("Beta"));
        old = makeTask(QStringLiteral("Old"));
        save();
        old->archive();
        save();
        scheduler().runDue();
    }
    QStringList names(const QList<HVCDTask*>& tasks) const
    {
        QStringList result;
        for (HVCDTask* task : tasks)
            result << task->taskName();
        return result;
    }

    FakeMainMenu mainMenu;
    FixedWidthTextMeasurer measurer;
    HVCDTask* alpha = nullptr;
    HVCDTask* alpha1 = nullptr;
    HVCDTask* beta = nullptr;
    HVCDTask* old = nullptr;

private:
    ScopedTextMeasurer m_scopedMeasurer;
};

// The main window with the application's own main menu controller, so the window installs
// its menu bar. The window is closed before the controller goes.
class MainMenuWindowFixture : public MainWindowFixture
{
public:
    MainMenuWindowFixture() : menuController(std::make_unique<HVMainMenuController>(*delegate, nullptr))
    {
        menuController->setUrlOpener([](const QUrl&) { return true; });
        delegate->setMainMenuController(menuController.get());
        ViewFactories factories;
        factories.mainWindowController = [this](AppDelegate& app) {
            return std::make_unique<HVMainWindowController>(app, menuController.get());
        };
        delegate->setViewFactories(factories);
        MissingViews::forgetLogged();
    }
    ~MainMenuWindowFixture() override
    {
        if (delegate->mainWindowIsOpen()) {
            delegate->windows().setAllowCloseMainWindow(true);
            delegate->closeMainWindow();
        }
        delegate->setMainMenuController(&mainMenu);
    }
    static MainMenu* menuBarOf(HVMainWindowController* controller)
    {
        return controller && controller->mainMenu() ? controller->mainMenu()->menuBar() : nullptr;
    }

    std::unique_ptr<HVMainMenuController> menuController;
};

// The task tree alone, with its delegate and controller, in a container of its own: the test
// makes its tasks, then its table (a child of `container`), hands it to mountTree, and
// loadTree shows the tree after its first load.
class TaskTreeFixture : public MainWindowFixture
{
public:
    ~TaskTreeFixture() override { unmountTree(); }

protected:
    // Takes the tree down (fixtures whose members the tree uses call it in their destructor).
    void unmountTree()
    {
        controller.reset();
        container.reset();
        treeDelegate.reset();
    }
    // The container (`size`), the arranged tasks and the delegate, before the table.
    void makeContainer(QSize size)
    {
        arrays = std::make_unique<HVTasksArrayController>(context());
        arrays->setOwner(QStringLiteral("tree"));
        treeDelegate = std::make_unique<HVDataSelectionTableViewDelegate>(*delegate);
        container = std::make_unique<QWidget>();
        container->resize(size);
    }
    // Joins `table` to the delegate and to a controller with `selector` as its "All" control.
    void mountTree(HVDataSelectionTableView* table, HVSegmentedControl* selector)
    {
        treeDelegate->setTableView(table);
        treeDelegate->setArrayController(arrays.get());
        treeDelegate->setTableRowModel(&rows);
        table->setDataSelectionDelegate(treeDelegate.get());
        controller = std::make_unique<HVDataSelectionTableViewController>(*delegate);
        controller->setTableView(table);
        controller->setArrayController(arrays.get());
        controller->setAllSelector(selector);
        controller->setTableRowModel(&rows);
    }
    // Shows the container and runs the tree's first load (with its fade finished).
    ::testing::AssertionResult loadTree()
    {
        container->show();
        if (!QTest::qWaitForWindowExposed(container.get()))
            return ::testing::AssertionFailure() << "the tree's window never showed";
        controller->awakeFromNib();
        clock().advance(HVDataSelectionTableViewController::kFirstLoadDelay);
        controller->finishAnimations();
        turn();
        return ::testing::AssertionSuccess();
    }

    HVDataSelectionTableRowModel rows;
    std::unique_ptr<HVTasksArrayController> arrays;
    std::unique_ptr<HVDataSelectionTableViewDelegate> treeDelegate;
    std::unique_ptr<QWidget> container;
    std::unique_ptr<HVDataSelectionTableViewController> controller;
};
