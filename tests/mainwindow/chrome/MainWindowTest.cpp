// The main window opened as the application opens it, offscreen: the header's toggles
// refetch the tree, a name is edited in place and undone, closing is gated, the tree's
// width is kept, the size limits follow the data display's state.
#include "MainWindowTestSupport.h"

#include "mainwindow/chrome/bars/HVBottomBarView.h"
#include "mainwindow/chrome/HVMainWindowChrome.h"
#include "controls/drawing/RecipeRenderer.h"
#include "mainwindow/tree/cells/HVDataSelectionTableCellView.h"
#include "mainwindow/sidebar/HVLogoView.h"
#include "mainwindow/chrome/HVMainWindowDelegate.h"
#include "mainwindow/chrome/bars/HVStatusbarButton.h"
#include "mainwindow/chrome/bars/HVStatusbarButtonContainerView.h"
#include "mainwindow/chrome/titlebar/HVTitleBarView.h"
#include "mainwindow/chrome/MainWindowFocusOrder.h"
#include "mainwindow/chrome/MainWindowSizeLimits.h"
#include "platform/widgets/KeyboardFocusFrame.h"

#include "app/delegate/SyncIndicatorState.h"
#include "app/interfaces/MainWindowNotifications.h"
#include "controls/buttons/HVSegmentedControl.h"
#include "controls/views/HVSyncIndicatorView.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVUndoManager.h"
#include "util/MainWindowKeys.h"

#include "support/TestPaths.h"

#include <QAbstractAnimation>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVariantAnimation>

namespace {

class MainWindowTest : public MainWindowFixture
{
};

TEST_F(MainWindowTest, ArchivedToggleRefetchesAndANameIsEditedAndUndone)
{
    makeTree();
    HVMainWindowController* controller = openMainWindow();
    ASSERT_NE(controller, nullptr);
    HVWindow* window = controller->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    HVDataSelectionTableView* table = controller->dataSelectionTableView();
    HVTasksArrayController* tasks = controller->tasksArrayController();
    // Alpha's subtask is collapsed.
    EXPECT_EQ(names(tasks->arrangedObjects()), (QStringList{"Beta", "Alpha"}));
    EXPECT_EQ(table->numberOfRows(), 3); // with the footer

    // The archived toggle in the header: archived and current tasks are listed.
    QTest::mouseClick(window->showArchivedTasksButton(), Qt::LeftButton);
    turn();
    EXPECT_EQ(HVUserDefaults2::showTasks(), HVShowTasks::All);
    EXPECT_EQ(tasks->fetchPredicate().format, QStringLiteral("isVisibleInDataSelection == 1"));
    EXPECT_EQ(names(tasks->arrangedObjects()), (QStringList{"Old", "Beta", "Alpha"}));
    EXPECT_EQ(table->numberOfRows(), 4);
    EXPECT_EQ(window->showTasksContainer()->currentValue(), 3);

    // A row's name goes into editing, is typed over, and Return renames the task.
    const int row = int(tasks->arrangedObjects().indexOf(beta));
    table->makeTaskAtRowEditing(row);
    turn();
    HVTaskTextField* field = table->nameFieldOfRow(row);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isEditing());
    EXPECT_EQ(mainMenu.log, (QStringList{"1979/1980 hidden", "1979/1981 hidden"}));
    HVTaskFieldEditor* editor = field->fieldEditor();
    EXPECT_EQ(QApplication::focusWidget(), editor);
    QTest::keyClicks(editor, QStringLiteral("Gamma"));
    EXPECT_EQ(editor->text(), QStringLiteral("Gamma"));
    // While the name is typed, Ctrl+Z undoes the typing, not the application's last action.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(editor->text(), QStringLiteral("Gamma"));
    EXPECT_EQ(beta->taskName(), QStringLiteral("Beta"));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Gamma"));
    QTest::keyClick(editor, Qt::Key_Return);
    turn();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(beta->taskName(), QStringLiteral("Gamma"));
    EXPECT_EQ(delegate->undoManager()->undoActionName(), QStringLiteral("Rename Task"));
    EXPECT_FALSE(context()->hasChanges()) << "saved on the next turn";
    EXPECT_EQ(mainMenu.log.mid(2), (QStringList{"1979/1980 shown", "1979/1981 shown"}));
    EXPECT_EQ(table->nameFieldOfRow(row)->text(), QStringLiteral("Gamma"));

    // Ctrl+Z in the window undoes the rename; the row shows the old name again.
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
    turn();
    EXPECT_EQ(beta->taskName(), QStringLiteral("Beta"));
    EXPECT_EQ(table->nameFieldOfRow(row)->text(), QStringLiteral("Beta"));
    EXPECT_EQ(delegate->undoManager()->redoActionName(), QStringLiteral("Rename Task"));
}

TEST_F(MainWindowTest, ANameBeingTypedIsCommittedBeforeTheQuitSavesAndOutlivesTheMainMenu)
{
    makeTree();
    // A main menu that goes before the window does, as at the program's end.
    auto* menu = new FakeMainMenu;
    delegate->setMainMenuController(menu);
    HVMainWindowController* controller = openMainWindow();
    ASSERT_NE(controller, nullptr);
    HVDataSelectionTableView* table = controller->dataSelectionTableView();
    const int row = int(controller->tasksArrayController()->arrangedObjects().indexOf(beta));
    auto typeInto = [&](const QString& name) {
        table->makeTaskAtRowEditing(row);
        turn();
        HVTaskTextField* field = table->nameFieldOfRow(row);
        EXPECT_TRUE(field && field->isEditing());
        if (!field || !field->fieldEditor())
            return field;
        field->fieldEditor()->selectAll();
        QTest::keyClicks(field->fieldEditor(), name);
        return field;
    };

    // The quit (and a timer's stop) ends in-place edits before it saves: the typed name is
    // the task's, one "Rename Task" step.
    HVTaskTextField* field = typeInto(QStringLiteral("Gamma"));
    ASSERT_NE(field, nullptr);
    delegate->endInPlaceEditing();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(beta->taskName(), QStringLiteral("Gamma"));
    EXPECT_EQ(delegate->undoManager()->undoActionName(), QStringLiteral("Rename Task"));
    EXPECT_EQ(menu->log, (QStringList{"1979/1980 hidden", "1979/1981 hidden", "1979/1980 shown", "1979/1981 shown"}));

    // Editing again, the main menu goes; the window closing ends the edit without it.
    typeInto(QStringLiteral("Delta"));
    delegate->setMainMenuController(nullptr);
    delete menu;
    delegate->windows().setAllowCloseMainWindow(true);
    delegate->closeMainWindow();
    turn();
    EXPECT_FALSE(delegate->mainWindowIsOpen());
    EXPECT_EQ(beta->taskName(), QStringLiteral("Delta"));
}

TEST_F(MainWindowTest, ClosingWaitsForTheDelegateAndKeepsTheTreeWidth)
{
    makeTree();
    HVMainWindowController* controller = openMainWindow();
    ASSERT_NE(controller, nullptr);
    QPointer<HVWindow> window = controller->window();
    window->layoutModel().dataSelectionWidth = 320;
    window->relayout();
    controller->dataSelectionTableView()->resize(window->dataSelectionColumn()->size());

    // Not allowed yet (the window still opens): it stays, nothing is stored.
    delegate->windows().setAllowCloseMainWindow(false);
    window->close();
    turn();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(defaults().hasKey(HVMainWindowDelegate::kDataSelectionWidthKey));
    EXPECT_EQ(feedback.refusalCount(), 1);

    // Allowed: the application delegate closes and drops the window; the width is kept.
    delegate->windows().setAllowCloseMainWindow(true);
    window->close();
    turn();
    EXPECT_FALSE(window);
    EXPECT_FALSE(delegate->mainWindowIsOpen());
    EXPECT_EQ(defaults().doubleForKey(HVMainWindowDelegate::kDataSelectionWidthKey), 320.0);
    EXPECT_TRUE(defaults().hasKey(AppWindows::kMainWindowFrameKey));

    // The next window restores it.
    HVMainWindowController* again = openMainWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->window()->dataSelectionWidth(), 320);
    EXPECT_EQ(again->window()->layoutModel().titleBarLeading, 320 - 151);
}

// The frame is kept as the shown window moves and resizes, not only when it closes: a run
// that ends otherwise (a signal, the session's end) still leaves it for the next start.
// A minimized or maximized window keeps the last frame of its own.
TEST_F(MainWindowTest, TheFrameIsKeptAsTheWindowMovesAndResizes)
{
    HVMainWindowController* controller = openMainWindow();
    ASSERT_NE(controller, nullptr);
    HVWindow* window = controller->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->setGeometry(40, 30, 1200, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(AppWindows::savedMainWindowFrame(defaults().stringForKey(AppWindows::kMainWindowFrameKey)),
              QRect(40, 30, 1200, 700));
    window->move(60, 50); // the frame's place: the client area lies inside it
    QCoreApplication::processEvents();
    const QRect moved = window->geometry();
    EXPECT_EQ(moved.size(), QSize(1200, 700));
    EXPECT_NE(moved.topLeft(), QPoint(40, 30));
    EXPECT_EQ(AppWindows::savedMainWindowFrame(defaults().stringForKey(AppWindows::kMainWindowFrameKey)), moved);
    window->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_EQ(AppWindows::savedMainWindowFrame(defaults().stringForKey(AppWindows::kMainWindowFrameKey)), moved);
}

TEST(MainWindowPlacementTest, ASavedFrameComesBackOnTheScreensThatExist)
{
    const QRect primary(0, 0, 1920, 1080);
    const QRect second(1920, 0, 1280, 1024);
    const QSize minimum(999, 499);
    struct Case
    {
        const char* what;
        QRect saved;
        QList<QRect> screens;
        QRect expected;
    };
    const auto centred = [&](QSize size) {
        QRect r(QPoint(), size);
        r.moveCenter(primary.center());
        return r;
    };
    const QRect centred1600 = centred(QSize(1600, 940));
    for (const Case& c : {
             Case{"on the primary screen", QRect(0, 24, 1600, 940), {primary, second}, QRect(0, 24, 1600, 940)},
             Case{"on the second screen", QRect(2000, 40, 1100, 640), {primary, second}, QRect(2000, 40, 1100, 640)},
             Case{"partly off a screen but its top in reach", QRect(1700, 500, 1600, 940), {primary}, QRect(1700, 500, 1600, 940)},
             Case{"on a screen that is gone", QRect(2000, 40, 1600, 940), {primary}, centred1600},
             Case{"its top above every screen", QRect(100, -600, 1600, 940), {primary}, centred1600},
             Case{"larger than the screen left, fitted", QRect(2000, 0, 2400, 1400), {primary},
                  centred(QSize(1920, 1080) - MainWindowSizeLimits::kFrameAllowance)},
             Case{"no screens known", QRect(5000, 40, 800, 600), {}, QRect(5000, 40, 800, 600)},
         }) {
        EXPECT_EQ(MainWindowSizeLimits::placedOnScreens(c.saved, c.screens, minimum), c.expected) << c.what;
    }
}

// Where the keyboard focus is shows as a ring around the focused control, and Shift+Tab
// walks back through every control of the window's chain, one by one, to where it began.
TEST_F(MainWindowTest, TheFocusShowsAndShiftTabWalksEveryControlOnce)
{
    makeTree();
    HVMainWindowController* controller = openMainWindow();
    ASSERT_NE(controller, nullptr);
    HVWindow* window = controller->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    HVDataSelectionTableView* table = controller->dataSelectionTableView();
    table->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    auto* ring = window->findChild<KeyboardFocusFrame*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->target(), table);
    const QRect tableInWindow(table->mapTo(window, QPoint()), table->size());
    EXPECT_TRUE(ring->geometry().contains(tableInWindow)) << "the ring goes around the tree";

    QList<QWidget*> chain = controller->focusOrder()->chain();
    chain.removeIf([](const QWidget* w) { return !w->isVisible() || !w->isEnabled(); });
    ASSERT_GE(chain.size(), 3);
    EXPECT_EQ(chain.first(), table) << "the chain starts at the task tree";
    // The show-tasks toggles stand in the header, left to right, after the tree.
    EXPECT_LT(chain.indexOf(window->showArchivedTasksButton()), chain.indexOf(window->showCurrentTasksButton()));
    QList<QWidget*> walked{QApplication::focusWidget()};
    for (qsizetype i = 0; i < chain.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        walked << QApplication::focusWidget();
        EXPECT_EQ(ring->target(), QApplication::focusWidget());
    }
    QList<QWidget*> expected{table};
    for (qsizetype i = chain.size() - 1; i >= 0; --i)
        expected << chain[i];
    EXPECT_EQ(walked, expected);
}

// The title bar's sync indicator: grey, in its 20 × 20 place, hidden at the state this
// program has (0).
TEST_F(MainWindowTest, TheSyncIndicatorIsPlacedGreyAndHiddenWhileNothingSyncs)
{
    HVMainWindowController* controller = openMainWindow();
    ASSERT_NE(controller, nullptr);
    HVSyncIndicatorView* indicator = controller->syncIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->parentWidget(), controller->window()->syncIndicator());
    EXPECT_EQ(indicator->size(), QSize(20, 20));
    EXPECT_EQ(indicator->color(), QColor::fromRgbF(0.4f, 0.4f, 0.4f, 1.0f));
    EXPECT_EQ(indicator->currentSyncState(), 0);
    EXPECT_FALSE(indicator->isVisibleTo(controller->window()));
}

// A state stored before the window opens is shown at once without a fade; later changes
// reach the indicator with their animate flag while the window is open.
TEST_F(MainWindowTest, TheSyncIndicatorFollowsTheApplicationsSyncState)
{
    SyncIndicatorState::shared().setSyncStateTo(1, true);
    HVMainWindowController* controller = openMainWindow();
    ASSERT_NE(controller, nullptr);
    HVSyncIndicatorView* indicator = controller->syncIndicator();
    ASSERT_NE(indicator, nullptr);
    HVWindow* window = controller->window();
    EXPECT_EQ(indicator->currentSyncState(), 1);
    EXPECT_TRUE(indicator->isVisibleTo(window));
    EXPECT_EQ(indicator->fadeAnimation()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(indicator->alpha(), 1.0);
    EXPECT_TRUE(indicator->isTurning());
    window->grab(QRect(0, 0, 400, 60))
        .save(QDir(hvtest::artifactsDir()).filePath(QStringLiteral("main-window-sync-indicator.png")));

    SyncIndicatorState::shared().setSyncStateTo(0, true);
    EXPECT_EQ(indicator->fadeAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !indicator->isVisibleTo(window); }, 2000));
    EXPECT_FALSE(indicator->isTurning());

    SyncIndicatorState::shared().setSyncStateTo(2, false);
    EXPECT_EQ(indicator->currentSyncState(), 2);
    EXPECT_TRUE(indicator->isVisibleTo(window));
    EXPECT_FALSE(indicator->isTurning());
    SyncIndicatorState::shared().setSyncStateTo(0, false);
}

TEST_F(MainWindowTest, HiddenDataDisplayLimitsTheWindowAndFullScreen)
{
    defaults().setBool(true, MainWindowKeys::HVDataDisplayHidden);
    HVMainWindowController* controller = openMainWindow();
    ASSERT_NE(controller, nullptr);
    HVWindow* window = controller->window();
    EXPECT_EQ(window->maximumWidth(), 916);
    EXPECT_EQ(window->minimumWidth(), 535);
    EXPECT_EQ(window->collectionBehavior(), 0);
    EXPECT_FALSE(window->fullScreenAction()->isEnabled());
    EXPECT_FALSE(window->dataDisplayColumn()->isVisible());
    // The tree takes what the date picker leaves; a resize keeps the title-bar area 151
    // points left of the tree's edge and the tree's bar as wide as the tree.
    window->resize(800, 600);
    EXPECT_EQ(window->dataSelectionWidth(), 800 - 284);
    EXPECT_EQ(window->layoutModel().titleBarLeading, 800 - 284 - 151);
    EXPECT_EQ(window->dataSelectionBottomBar()->width(), 800 - 284);
    EXPECT_EQ(window->titleBarView()->x(), 800 - 284 - 151);
}

TEST_F(MainWindowTest, ShownDataDisplayAllowsFullScreen)
{
    HVMainWindowController* controller = openMainWindow();
    ASSERT_NE(controller, nullptr);
    HVWindow* window = controller->window();
    EXPECT_EQ(window->minimumSize(), QSize(999, 499));
    EXPECT_TRUE(window->fullScreenAction()->isEnabled());
    int willEnter = 0;
    int willExit = 0;
    QObject::connect(window, &HVWindow::windowWillEnterFullScreen, [&] { ++willEnter; });
    QObject::connect(window, &HVWindow::windowWillExitFullScreen, [&] { ++willExit; });
    window->fullScreenAction()->trigger();
    EXPECT_EQ(willEnter, 1);
    EXPECT_TRUE(window->isFullScreen());
    window->fullScreenAction()->trigger();
    EXPECT_EQ(willExit, 1);
    EXPECT_FALSE(window->isFullScreen());
    // The column separators fall on the tree's and the date picker's right edges.
    const QPoint firstSeparator = window->titleBarView()->mapTo(window, QPoint(150, 0));
    EXPECT_EQ(firstSeparator.x(), window->dataSelectionWidth() - 1);
    EXPECT_EQ(window->titleBarView()->mapTo(window, QPoint(435, 0)).x(), window->datePickerColumn()->geometry().right());
}

TEST_F(MainWindowTest, BarsFollowTheWindowsActivation)
{
    HVMainWindowController* controller = openMainWindow();
    ASSERT_NE(controller, nullptr);
    HVWindow* window = controller->window();
    HVBottomBarView* bar = window->bottomBarView();
    // The bar alone paints every pixel of its rectangle: its look of the state blended over
    // the window's fill, as the window showed it when it painted the fill under the bar.
    const auto barLooks = [bar](bool active) {
        QImage shown(bar->size(), QImage::Format_RGB32);
        shown.fill(Qt::magenta);
        bar->render(&shown);
        QImage blended(bar->size(), QImage::Format_RGB32);
        blended.fill(HVMainWindowChrome::contentBackground());
        QPainter painter(&blended);
        RecipeRenderer::shared().render(painter, HVMainWindowChrome::bottomBar(bar->size(), active), bar->size());
        painter.end();
        return shown == blended;
    };
    EXPECT_TRUE(bar->isMain());
    EXPECT_TRUE(bar->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(barLooks(true));
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(bar, &deactivate);
    EXPECT_FALSE(bar->isMain());
    EXPECT_TRUE(barLooks(false));
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(bar, &activate);
    EXPECT_TRUE(bar->isMain());
    EXPECT_TRUE(barLooks(true));
    // A bar in a window that is not the main window stays as it is.
    QWidget other;
    HVBottomBarView otherBar(&other);
    QCoreApplication::sendEvent(&otherBar, &deactivate);
    EXPECT_TRUE(otherBar.isMain());
    // The bar buttons dim with the window.
    HVStatusbarButton* toggle = window->showCurrentTasksButton();
    QCoreApplication::sendEvent(toggle, &deactivate);
    EXPECT_DOUBLE_EQ(toggle->drawingAlpha(), 0.55);
    QCoreApplication::sendEvent(toggle, &activate);
    EXPECT_DOUBLE_EQ(toggle->drawingAlpha(), 1.0);
}

TEST_F(MainWindowTest, EmptyDisplayMessageFollowsTheDisplays)
{
    HVMainWindowController* controller = openMainWindow();
    ASSERT_NE(controller, nullptr);
    HVLogoView* logo = controller->window()->logoView();
    EXPECT_EQ(logo->labelText(), QStringLiteral("No timings selected"));
    NotificationCenter::defaultCenter().post(MainWindowNotifications::HideLogo);
    logo->finishAnimations();
    EXPECT_EQ(logo->shownViewAlpha(), 0);
    EXPECT_TRUE(logo->accessibleName().isEmpty());
    NotificationCenter::defaultCenter().post(MainWindowNotifications::ShowLogo, nullptr,
                                             {{MainWindowNotifications::ShowLogoSearchKey, 1}});
    clock().advance(0.5);
    logo->finishAnimations();
    EXPECT_EQ(logo->shownViewAlpha(), 1);
    EXPECT_EQ(logo->accessibleName(), QStringLiteral("No timings matching search query"));
}

TEST_F(MainWindowTest, DoubleClickOnTheHeaderTogglesMaximise)
{
    HVMainWindowController* controller = openMainWindow();
    ASSERT_NE(controller, nullptr);
    HVWindow* window = controller->window();
    ASSERT_FALSE(window->isMaximized());
    QTest::mouseDClick(window->titleBarView(), Qt::LeftButton, {}, QPoint(300, 18));
    EXPECT_TRUE(window->isMaximized());
    QTest::mouseDClick(window->titleBarContainer(), Qt::LeftButton, {}, QPoint(20, 18));
    EXPECT_FALSE(window->isMaximized());
}

} // namespace
