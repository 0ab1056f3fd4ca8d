// Fixtures of the main window's tests: the application delegate on a fresh store (the
// shell tests' fixture: temporary folders and defaults, manual clock and scheduler,
// counting feedback), a fake main menu, a small task tree, and the main window opened the
// way the application opens it.
#pragma once

#include "app/AppTestSupport.h"

#include "app/AppWindows.h"
#include "app/ShellServices.h"
#include "mainwindow/HVDataSelectionTableView.h"
#include "mainwindow/HVDataSelectionTableViewController.h"
#include "mainwindow/HVMainWindowController.h"
#include "mainwindow/HVTaskTextField.h"
#include "mainwindow/HVWindow.h"
#include "platform/TextMeasurer.h"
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

// A popover that records how it was moved.
class FakeTaskPopover : public TaskPopoverInterface
{
public:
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
