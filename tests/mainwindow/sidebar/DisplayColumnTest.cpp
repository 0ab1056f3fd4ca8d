// The sidebar, the display column, the divider and the extended-view button in the main
// window opened as the application opens it, offscreen, with fake displays: the first
// display, switching by click, by keys and from elsewhere, where the focus goes, hiding
// and showing the column (and the refused hide), the divider's widths, the lock-outs.
#include "DisplayColumnTestSupport.h"

#include "mainwindow/sidebar/HVDataDisplayViewController.h"
#include "mainwindow/sidebar/HVDividerView.h"
#include "mainwindow/sidebar/HVLogoView.h"
#include "mainwindow/chrome/bars/HVMaxMinButtonController.h"
#include "mainwindow/sidebar/HVSideBar.h"
#include "mainwindow/sidebar/HVSideBarLook.h"
#include "mainwindow/chrome/HVMainWindowChrome.h"
#include "mainwindow/chrome/HVWindow.h"
#include "mainwindow/chrome/bars/HVStatusbarButton.h"

#include "model/records/HVUserDefaults2.h"
#include "platform/UserDefaults.h"
#include "util/MainWindowKeys.h"

#include <QAccessible>

namespace {

// The tests share a log of fake-display calls (displays.entries), compared in exact order, and a
// clock that moves only by advance(), so a delayed step runs when a test asks for it. A test that
// cares about one action clears the log just before it; the others compare the whole log or its
// tail.
class DisplayColumnTest : public DisplayColumnFixture
{
protected:
    // Reads the stored setting, not the controller, so a test can tell what was saved from what is
    // on screen. The two differ while a switch is under way.
    qint64 selectedDisplay() { return UserDefaults::standard().integerForKey(MainWindowKeys::HVSelectedDataDisplay); }
    bool hidden() { return UserDefaults::standard().boolForKey(MainWindowKeys::HVDataDisplayHidden); }
    // The middle of a sidebar row (y downwards).
    static QPoint rowCentre(int row) { return QPoint(30, row * 60 + 30); }
};

TEST_F(DisplayColumnTest, TheFirstDisplayComesAfterLoadingAndClicksWaitForIt)
{
    // Stored before the window opens, so loading has to pick row 3; a build that ignored the
    // setting and took row 0 would fail below.
    UserDefaults::standard().setInteger(3, MainWindowKeys::HVSelectedDataDisplay);
    HVMainWindowController* controller = openMainWindow();
    ASSERT_NE(controller, nullptr);
    HVSidebarController* sidebar = controller->sidebarController();
    HVSideBar* bar = sidebar->sideBar();
    // No row is marked until a display exists, although the setting already holds 3.
    EXPECT_EQ(bar->selectedRow(), -1);
    // The width the column gets when it has not been hidden yet. The test of a window loaded
    // hidden relies on this same 428.
    EXPECT_EQ(sidebar->previousDataDisplayWidth(), 428);
    // Row 1 is centred at (30, 90), since rows are 60 points high. The log checked after the delay
    // holds only "make LineChart", so this click is dropped and not kept for later.
    QTest::mouseClick(bar, Qt::LeftButton, {}, rowCentre(1));
    turn();
    EXPECT_TRUE(displays.entries.isEmpty()) << "a click before the first display does nothing";

    clock().advance(HVSidebarController::kInitialLoadDelay);
    EXPECT_EQ(displays.entries, QStringList{"make LineChart"});
    EXPECT_EQ(bar->selectedRow(), 3);
    EXPECT_EQ(bar->selectionImageTarget(), HVSideBarLook::selectionImageOrigin(3).toPoint());
    EXPECT_EQ(sidebar->exportButton()->tooltipString(), QStringLiteral("Export line chart"));
    QWidget* view = sidebar->viewController()->view();
    ASSERT_NE(view, nullptr);
    // The view's geometry is in its parent's coordinates, so it equals the column's rect only if
    // the view starts at the column's top left corner and has its full size.
    EXPECT_EQ(view->geometry(), controller->window()->dataDisplayColumn()->rect()) << "the view fills the column";
    // Building the first display does not unlock the sidebar at once; choices stay refused until a
    // second delay has passed.
    EXPECT_FALSE(bar->allowSelectButton());
    clock().advance(HVSidebarController::kAllowSelectDelay);
    EXPECT_TRUE(bar->allowSelectButton());
}

// A display is told what lies under its container (a chart paints it under its growth
// frames): the content view's fill, and the window-wide bottom bar under the container's
// lowest points, as far up as the bar reaches.
TEST_F(DisplayColumnTest, ADisplayIsToldWhatLiesUnderItsContainer)
{
    HVMainWindowController* controller = openWithDisplay();
    ASSERT_NE(controller, nullptr);
    HVWindow* window = controller->window();
    // The host is what the fake display was handed when it was made, so the window's geometry
    // below is compared with what a real chart would have been told.
    const DataDisplayHost& host = displays.host;
    ASSERT_EQ(host.container, window->dataDisplayColumn());
    EXPECT_EQ(host.underlay, HVMainWindowChrome::contentBackground());
    const QWidget* bar = window->findChild<QWidget*>(QStringLiteral("bottomBarView"));
    ASSERT_NE(bar, nullptr);
    // Both edges are mapped to window coordinates before they are subtracted. The point at
    // height() lies just past the last row, so the difference is the number of covered points: a
    // container ending at 600 over a bar starting at 570 gives 30.
    const int containerBottom = host.container->mapTo(window, QPoint(0, host.container->height())).y();
    const int barTop = bar->mapTo(window, QPoint(0, 0)).y();
    // Makes sure the two really overlap, so that the equality below cannot hold with nothing
    // covered.
    EXPECT_GT(host.underlayBottomInset, 0);
    EXPECT_EQ(host.underlayBottomInset, containerBottom - barTop);
}

TEST_F(DisplayColumnTest, ClickingBarReplacesTheTableAndKeepsTheColumnsOwnViews)
{
    HVMainWindowController* controller = openWithDisplay();
    ASSERT_NE(controller, nullptr);
    HVWindow* window = controller->window();
    HVSidebarController* sidebar = controller->sidebarController();
    // The fake display leaves two views in the column, its own and an overlay. Both have to go
    // with it, while the logo belongs to the column and has to survive every switch in this test.
    EXPECT_EQ(containerViews(window), (QStringList{"TimedEntries", "TimedEntriesOverlay", "logo"}));
    displays.entries.clear();

    // The switch has two stages: the old display is released and its views dropped in the click's
    // own turn, and the new one is made after kContinueDelay. Between the two there is no view
    // controller, so code running then has to cope with null.
    QTest::mouseClick(sidebar->sideBar(), Qt::LeftButton, {}, rowCentre(2));
    turn();
    // The table went at once, with its stray view; the chart comes 0.1 s later.
    EXPECT_EQ(displays.entries, (QStringList{"release TimedEntries", "drop TimedEntries"}));
    EXPECT_EQ(containerViews(window), QStringList{"logo"});
    EXPECT_EQ(sidebar->viewController(), nullptr);
    clock().advance(HVSidebarController::kContinueDelay);
    EXPECT_EQ(displays.entries.last(), QStringLiteral("make BarChart"));
    EXPECT_EQ(selectedDisplay(), 2);
    EXPECT_EQ(sidebar->exportButton()->tooltipString(), QStringLiteral("Export bar chart"));
    EXPECT_EQ(sidebar->viewController()->resourceName(), QStringLiteral("BarChart"));
    EXPECT_EQ(containerViews(window), (QStringList{"BarChart", "BarChartOverlay", "logo"}));
    // Unlike after the first display, choices are allowed as soon as the new one is built, with no
    // further kAllowSelectDelay.
    EXPECT_TRUE(sidebar->sideBar()->allowSelectButton());

    // A click on the row shown loads it again.
    QTest::mouseClick(sidebar->sideBar(), Qt::LeftButton, {}, rowCentre(2));
    finishChoice();
    // Only the last three entries are compared, as the log still holds the earlier switch. Release
    // and drop come before make, so two displays do not share the column even when the same row is
    // reloaded.
    EXPECT_EQ(displays.entries.mid(displays.entries.size() - 3),
              (QStringList{"release BarChart", "drop BarChart", "make BarChart"}));
}

// The export button draws its icon, and takes clicks only while the display has data to
// export: "HideLogo" enables it, "ShowLogo" disables it (and dims the icon).
TEST_F(DisplayColumnTest, TheExportButtonShowsItsIconAndFollowsTheEmptyDisplayMessage)
{
    HVMainWindowController* controller = openWithDisplay();
    ASSERT_NE(controller, nullptr);
    HVStatusbarButton* exportButton = controller->sidebarController()->exportButton();
    ASSERT_TRUE(exportButton->usesPdfIcon());
    // Returns the lowest grey value, 0 for black to 255 for white, among the visible pixels, and
    // 255 if nothing is drawn. Transparent pixels are skipped because their colour usually reads
    // as black and would pass for ink.
    auto darkestInk = [exportButton] {
        const QImage picture = exportButton->grab().toImage();
        int darkest = 255;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                if (qAlpha(pixel) > 0)
                    darkest = std::min(darkest, qGray(pixel));
            }
        return darkest;
    };
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The two notifications stand for the state of the display: hiding the empty message means
    // there is data, showing it means there is none.
    center.post(MainWindowNotifications::HideLogo, this);
    EXPECT_TRUE(exportButton->isEnabled());
    const int enabledInk = darkestInk();
    EXPECT_LT(enabledInk, 170) << "the icon is drawn";

    center.post(MainWindowNotifications::ShowLogo, this);
    EXPECT_FALSE(exportButton->isEnabled());
    // Compared with the enabled picture and not with a fixed grey, so the check holds whatever the
    // exact strength of the dimming.
    EXPECT_GT(darkestInk(), enabledInk) << "dimmed while there is nothing to export";
    // Enabled again before the click, since the export may only run while there is data.
    center.post(MainWindowNotifications::HideLogo, this);
    EXPECT_TRUE(exportButton->isEnabled());
    exportButton->click();
    EXPECT_TRUE(displays.entries.contains(QStringLiteral("export TimedEntries")))
        << displays.entries.join(QLatin1Char(',')).toStdString();

    // A bottom bar the display puts into the same container later does not cover the
    // button: a real click at its place still reaches it.
    QWidget* bar = exportButton->parentWidget();
    auto* displayBar = new QWidget(bar);
    // Qt stacks a new child above its older siblings, so this bar, as large as its parent, would
    // take the button's clicks. It has to be shown, because childAt() passes over hidden children.
    displayBar->setGeometry(bar->rect());
    displayBar->show();
    // Posted after the bar was added: this is the moment at which the button can come back on top.
    // childAt() returns the topmost child, so it would give displayBar if the button stayed below.
    center.post(MainWindowNotifications::HideLogo, this);
    EXPECT_EQ(bar->childAt(exportButton->geometry().center()), exportButton);
}

TEST_F(DisplayColumnTest, TheFocusOfARemovedDisplayGoesToTheTreeForThePieAndToTheNewDisplayOtherwise)
{
    HVMainWindowController* controller = openWithDisplay();
    HVWindow* window = controller->window();
    // hasFocus() is true only in the active window, so the focus checks mean nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    HVSidebarController* sidebar = controller->sidebarController();
    // The cases run in this order on one window that starts on row 0, so each one switches to a
    // row other than the one shown. Only row 1, the pie, sends the focus to the task tree; the
    // others give it to the new display.
    const struct
    {
        int row;
        QString focusNotification;
    } cases[] = {{1, MainWindowNotifications::MakeDataSelectionFirstResponder},
                 {2, MainWindowNotifications::MakeDataDisplayFirstResponder},
                 {0, MainWindowNotifications::MakeDataDisplayFirstResponder},
                 {3, MainWindowNotifications::MakeDataDisplayFirstResponder}};
    for (const auto& c : cases) {
        // The display shown has the focus when the choice is made.
        sidebar->viewController()->view()->setFocus();
        // The focus has to be put back for each case: after the pie it is in the tree, and a
        // choice made from there moves no focus, so the next case would fail.
        ASSERT_TRUE(sidebar->viewController()->view()->hasFocus());
        // A new recorder for each case, so a notification from the previous choice cannot satisfy
        // this one.
        MainWindowNotificationRecorder recorder;
        QTest::mouseClick(sidebar->sideBar(), Qt::LeftButton, {}, rowCentre(c.row));
        finishChoice();
        EXPECT_TRUE(recorder.names.contains(c.focusNotification)) << c.row << recorder.names.join(", ").toStdString();
        if (c.row != 1) {
            EXPECT_TRUE(sidebar->viewController()->view()->hasFocus()) << c.row;
        }
    }
    // With the focus in the task tree, nothing moves it.
    controller->dataSelectionTableView()->setFocus();
    MainWindowNotificationRecorder recorder;
    // The pie is chosen on purpose, as it is the row that otherwise calls for the tree's focus.
    // Without the check of who held the focus before, the first of the two expectations below
    // would fail.
    QTest::mouseClick(sidebar->sideBar(), Qt::LeftButton, {}, rowCentre(1));
    finishChoice();
    EXPECT_FALSE(recorder.names.contains(MainWindowNotifications::MakeDataSelectionFirstResponder));
    EXPECT_FALSE(recorder.names.contains(MainWindowNotifications::MakeDataDisplayFirstResponder));
    EXPECT_TRUE(controller->dataSelectionTableView()->hasFocus());
}

TEST_F(DisplayColumnTest, TheKeyboardSwitchesDisplaysFromTheSidebar)
{
    HVMainWindowController* controller = openWithDisplay();
    HVWindow* window = controller->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    HVSideBar* bar = controller->sidebarController()->sideBar();
    MainWindowNotificationRecorder recorder;

    // The display hands the focus to the sidebar; a click would not.
    NotificationCenter::defaultCenter().post(MainWindowNotifications::MakeSidebarFirstResponder);
    // A click on the sidebar leaves the focus where it was, so the keys below can reach the
    // sidebar only after this notification.
    ASSERT_TRUE(bar->hasFocus());
    EXPECT_TRUE(recorder.names.contains(QStringLiteral("FirstResponderChanged 4")));

    // Keys go to whichever widget has the focus and not to the bar directly, so the test also
    // fails if a switch moves the focus away.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Pressed again while the pie is built: dropped, the row stays with the display built.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    finishChoice();
    // From row 0, one Down gives row 1. Had the second press been kept, the stored display would
    // be 2.
    EXPECT_EQ(selectedDisplay(), 1);
    EXPECT_EQ(bar->selectedRow(), 1);
    EXPECT_EQ(controller->sidebarController()->viewController()->resourceName(), QStringLiteral("PieChart"));
    EXPECT_TRUE(bar->hasFocus()) << "the sidebar had the focus, so it keeps it";

    // Right steps forward as Down does, from 1 to 2 and then to 3. Each press is followed by
    // finishChoice(), because a key pressed during a build is dropped.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    finishChoice();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    finishChoice();
    EXPECT_EQ(selectedDisplay(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    finishChoice();
    EXPECT_EQ(selectedDisplay(), 3) << "no row below the line chart";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    finishChoice();
    EXPECT_EQ(selectedDisplay(), 2);
    EXPECT_EQ(controller->sidebarController()->exportButton()->tooltipString(), QStringLiteral("Export bar chart"));
    EXPECT_EQ(bar->selectionImageTarget(), HVSideBarLook::selectionImageOrigin(2).toPoint());

    // Tab hands the focus to the task tree and chooses nothing.
    const QStringList before = displays.entries;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    finishChoice();
    EXPECT_EQ(displays.entries, before);
    EXPECT_TRUE(controller->dataSelectionTableView()->hasFocus());
}

TEST_F(DisplayColumnTest, AssistiveTechnologyReadsTheSidebarsRowsAndChoosesOne)
{
    HVMainWindowController* controller = openWithDisplay();
    ASSERT_NE(controller, nullptr);
    HVSideBar* bar = controller->sidebarController()->sideBar();
    // Assistive tools see the bar as a tab list with one tab per row, although the rows are not
    // widgets of their own. The loop checks that parent, index and position agree in both
    // directions.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Data displays"));
    ASSERT_EQ(list->childCount(), 4);
    QStringList names;
    for (int row = 0; row < 4; ++row) {
        QAccessibleInterface* tab = list->child(row);
        ASSERT_NE(tab, nullptr);
        names << tab->text(QAccessible::Name);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->parent(), list);
        EXPECT_EQ(list->indexOfChild(tab), row);
        // Accessible rectangles are in screen coordinates. Taking (30, 30) from the row's centre
        // gives its top left corner: row 2 is centred at (30, 150), so it starts at (0, 120) and
        // is 60 by 60.
        EXPECT_EQ(tab->rect(), QRect(bar->mapToGlobal(rowCentre(row) - QPoint(30, 30)), QSize(60, 60)));
        // Goes back from the point to the tab, so the hit test has to use the same screen
        // coordinates as rect().
        EXPECT_EQ(list->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
        EXPECT_EQ(tab->state().selected, row == 0) << row;
    }
    EXPECT_EQ(names, (QStringList{"Timings", "Pie", "Bar", "Line"}));

    // The press action chooses the row as a click does.
    QAccessibleActionInterface* press = list->child(2)->actionInterface();
    ASSERT_NE(press, nullptr);
    // Follows the same delayed path as a click, so the result can be read only after
    // finishChoice().
    press->doAction(QAccessibleActionInterface::pressAction());
    finishChoice();
    EXPECT_EQ(selectedDisplay(), 2);
    EXPECT_TRUE(list->child(2)->state().selected);
    EXPECT_FALSE(list->child(0)->state().selected);
    EXPECT_EQ(controller->sidebarController()->viewController()->resourceName(), QStringLiteral("BarChart"));
}

TEST_F(DisplayColumnTest, AnOutsideChangeSwitchesWhenIdleAndIsDroppedWhileBuilding)
{
    HVMainWindowController* controller = openWithDisplay();
    HVSidebarController* sidebar = controller->sidebarController();
    // Writing the setting is enough to start a switch, because the sidebar follows the stored
    // value. This is how a change made elsewhere reaches it.
    UserDefaults::standard().setInteger(3, MainWindowKeys::HVSelectedDataDisplay);
    EXPECT_EQ(sidebar->sideBar()->selectionImageTarget(), HVSideBarLook::selectionImageOrigin(3).toPoint())
        << "the image slides at once";
    // The main menu changes it again while the line chart is being built: dropped.
    UserDefaults::standard().setInteger(1, MainWindowKeys::HVSelectedDataDisplay);
    finishChoice();
    // Two writes came in, 3 and then 1, and the first one wins. The setting is put back to 3,
    // otherwise it would go on naming a pie that is not shown.
    EXPECT_EQ(sidebar->viewController()->resourceName(), QStringLiteral("LineChart"));
    EXPECT_EQ(sidebar->sideBar()->selectedRow(), 3);
    EXPECT_EQ(selectedDisplay(), 3) << "rewritten from the display built";

    // A value outside 0…3: no display, row 0 shown, choices allowed again.
    UserDefaults::standard().setInteger(9, MainWindowKeys::HVSelectedDataDisplay);
    finishChoice();
    EXPECT_EQ(sidebar->viewController(), nullptr);
    EXPECT_EQ(containerViews(controller->window()), QStringList{"logo"});
    EXPECT_EQ(sidebar->sideBar()->selectedRow(), 0);
    EXPECT_TRUE(sidebar->sideBar()->allowSelectButton());

    // The display shown is stored when the window goes.
    QTest::mouseClick(sidebar->sideBar(), Qt::LeftButton, {}, rowCentre(1));
    finishChoice();
    // The choice is not finished here, so the setting says 0 while the last display built is the
    // pie. Closing the window writes 1 back over it.
    UserDefaults::standard().setInteger(0, MainWindowKeys::HVSelectedDataDisplay);
    delegate->windows().setAllowCloseMainWindow(true);
    delegate->closeMainWindow();
    EXPECT_EQ(selectedDisplay(), 1);
}

TEST_F(DisplayColumnTest, HidingAndShowingTheColumnKeepsTheWidths)
{
    HVMainWindowController* controller = openWithDisplay();
    HVWindow* window = controller->window();
    HVMaxMinButtonController* toggle = controller->maxMinButtonController();
    HVStatusbarButton* button = toggle->toggleDataDisplayButton();
    // The numbers below rest on these two widths: of 1100 points the tree takes 300 and the other
    // parts 285 and 60, which leaves 455 for the display.
    ASSERT_EQ(window->width(), 1100);
    ASSERT_EQ(window->dataSelectionWidth(), 300);
    EXPECT_EQ(button->tooltipString(), QStringLiteral("Hide extended view"));
    EXPECT_EQ(button->iconName(), QStringLiteral("MinimizeButton"));
    displays.entries.clear();

    QTest::mouseClick(button, Qt::LeftButton);
    turn();
    EXPECT_TRUE(hidden());
    // The window shrinks around the tree, which keeps its 300 points, and does not hand the freed
    // space to it: 300 + 284 = 584.
    EXPECT_EQ(window->width(), 300 + 284);
    EXPECT_EQ(window->dataSelectionWidth(), 300);
    // Goes to 0 while the column is hidden and back to 128 when it is shown; 128 is the value with
    // which full screen is possible.
    EXPECT_EQ(window->collectionBehavior(), 0);
    EXPECT_EQ(window->maximumWidth(), 916);
    EXPECT_EQ(window->minimumSize(), QSize(535, 499));
    EXPECT_FALSE(controller->sidebarController()->sideBarContainer()->isVisible());
    // The display's width, 455, is noted as the column goes, since the shrunken window no longer
    // tells it. Showing the column again depends on this number.
    EXPECT_EQ(controller->sidebarController()->previousDataDisplayWidth(), 1100 - 300 - 285 - 60);
    // The display is released before its stray views are dropped, and the tiles are reloaded last,
    // once the column is empty.
    EXPECT_EQ(displays.entries, (QStringList{"release TimedEntries", "drop TimedEntries", "reload tiles"}));
    EXPECT_EQ(datePickerManager.flags, QList<bool>{true}) << "hidden, the whole range counts as selected";
    EXPECT_EQ(button->tooltipString(), QStringLiteral("Show extended view"));
    EXPECT_EQ(button->iconName(), QStringLiteral("MaximizeButton"));

    // Shown again after the lock-out: the window, the tree and the display as before; the
    // range stays all selected only in the all-time mode.
    clock().advance(HVMaxMinButtonController::kClickLockOut);
    // Any mode but all-time will do: showing the column then has to clear the flag that hiding it
    // had set.
    HVUserDefaults2::setTimeIntervalDuration(1);
    datePickerManager.flags.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    // Both values are read before turn(), as running the event loop could already move the fade on
    // from its start.
    const double alphaAtShow = controller->sidebarController()->dataDisplayAlpha();
    const bool fadingAtShow = window->dataDisplayColumn()->graphicsEffect() != nullptr;
    turn();
    EXPECT_FALSE(hidden());
    EXPECT_EQ(window->width(), 1100);
    EXPECT_EQ(window->dataSelectionWidth(), 300);
    EXPECT_EQ(window->layoutModel().solve(window->size()).display.width(), 455);
    EXPECT_EQ(window->collectionBehavior(), 128);
    EXPECT_EQ(window->minimumSize(), QSize(999, 499));
    EXPECT_TRUE(controller->sidebarController()->sideBarContainer()->isVisible());
    // Skips the three entries left by the hide, as the log was not cleared in between.
    EXPECT_EQ(displays.entries.mid(3), (QStringList{"make TimedEntries", "reload tiles"}));
    EXPECT_EQ(datePickerManager.flags, QList<bool>{false});
    EXPECT_EQ(button->tooltipString(), QStringLiteral("Hide extended view"));

    // The column came back transparent, fading in over 0.2 s; then it paints without the fade.
    EXPECT_EQ(alphaAtShow, 0.0);
    EXPECT_TRUE(fadingAtShow);
    HVSidebarController* sidebar = controller->sidebarController();
    QWidget* column = window->dataDisplayColumn();
    // Takes the fade to its end without waiting for it.
    sidebar->finishAnimations();
    turn();
    EXPECT_EQ(sidebar->dataDisplayAlpha(), 1.0);
    // The effect has to be removed and not just left at full opacity, because Qt paints a widget
    // that has an effect through an extra off-screen picture.
    EXPECT_EQ(column->graphicsEffect(), nullptr);
}

TEST_F(DisplayColumnTest, AHideThatWouldLeaveTheWindowUnder520PointsChangesNothing)
{
    HVMainWindowController* controller = openWithDisplay();
    HVWindow* window = controller->window();
    // A window squeezed below its minimum (a screen narrower than it): no room for a display.
    window->setMinimumSize(400, 400);
    window->resize(560, 600);
    turn();
    // A copy of the layout and not a reference, so it keeps the widths from before the refused
    // hide.
    const MainWindowLayout before = window->layoutModel();
    const QSize minimum = window->minimumSize();
    const QSize maximum = window->maximumSize();
    HVStatusbarButton* button = controller->maxMinButtonController()->toggleDataDisplayButton();
    displays.entries.clear();

    QTest::mouseClick(button, Qt::LeftButton);
    turn();
    EXPECT_FALSE(hidden());
    EXPECT_EQ(window->collectionBehavior(), 128) << "full screen stays possible";
    EXPECT_EQ(window->width(), 560);
    EXPECT_EQ(window->minimumSize(), minimum);
    EXPECT_EQ(window->maximumSize(), maximum);
    EXPECT_EQ(window->layoutModel().sidebarContainerWidth, before.sidebarContainerWidth);
    EXPECT_EQ(window->layoutModel().datePickerWidth, before.datePickerWidth);
    EXPECT_TRUE(window->layoutModel().dataSelectionWidthActive);
    // A hide that went through would have stored the current width here, so 428 shows that the
    // refusal comes before anything is written.
    EXPECT_EQ(controller->sidebarController()->previousDataDisplayWidth(), 428);
    EXPECT_TRUE(displays.entries.isEmpty()) << "the display stays";
    EXPECT_NE(controller->sidebarController()->viewController(), nullptr);
    EXPECT_TRUE(datePickerManager.flags.isEmpty());
    // The button shows the column's real state, so the next click tries to hide again.
    EXPECT_EQ(button->iconName(), QStringLiteral("MinimizeButton"));
    EXPECT_EQ(button->tooltipString(), QStringLiteral("Hide extended view"));
    // Created after the refused click, so the first name recorded belongs to the second click. It
    // has to be the hide: a button that had flipped its own state would post the show. first()
    // needs a non-empty list, so the click must post something.
    MainWindowNotificationRecorder recorder;
    clock().advance(HVMaxMinButtonController::kClickLockOut);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(recorder.names.first(), MainWindowNotifications::HideDataDisplay);
}

TEST_F(DisplayColumnTest, TogglesWithinTheirLockOutsAreDropped)
{
    HVMainWindowController* controller = openWithDisplay();
    HVStatusbarButton* button = controller->maxMinButtonController()->toggleDataDisplayButton();
    MainWindowNotificationRecorder recorder;
    // Counts both directions together, so a dropped toggle shows as an unchanged total whatever
    // the column's state.
    auto toggles = [&] {
        return recorder.names.count(MainWindowNotifications::HideDataDisplay) +
               recorder.names.count(MainWindowNotifications::ShowDataDisplay);
    };

    QTest::mouseClick(button, Qt::LeftButton);
    clock().advance(0.1);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(toggles(), 1) << "two clicks within 0.2 s toggle once";
    // The lock-out runs from the click that was accepted, at 0. The one dropped at 0.1 does not
    // restart it, so the click at 0.2 goes through and shows the column again.
    clock().advance(0.1);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(toggles(), 2);
    EXPECT_FALSE(hidden());

    // Lets the button's own lock-out end, so that what follows measures only the longer one of the
    // notification.
    clock().advance(0.2);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(MainWindowNotifications::ToggleDataDisplay);
    clock().advance(0.9);
    center.post(MainWindowNotifications::ToggleDataDisplay);
    // The notification's lock-out covers the button too: at 0.9 both routes are refused, and at
    // 1.0 the next toggle passes.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(toggles(), 3) << "nothing within 1.0 s of the notification";
    EXPECT_TRUE(hidden());
    clock().advance(0.1);
    center.post(MainWindowNotifications::ToggleDataDisplay);
    EXPECT_EQ(toggles(), 4);
    EXPECT_FALSE(hidden());

    // Full screen hides the button; leaving it shows it again.
    controller->window()->show();
    // The signals are emitted by hand, so no real full screen is needed offscreen. isHidden()
    // reports whether the button itself was hidden, not whether its window can be seen.
    emit controller->window()->windowWillEnterFullScreen();
    EXPECT_TRUE(button->isHidden());
    emit controller->window()->windowWillExitFullScreen();
    EXPECT_FALSE(button->isHidden());
}

TEST_F(DisplayColumnTest, TheDividerMovesTheTreeWithinItsLimits)
{
    HVMainWindowController* controller = openWithDisplay();
    HVWindow* window = controller->window();
    // Wide enough for the tree to reach its upper limit of 1000 in the cases below.
    window->resize(1900, 600);
    turn();
    HVDividerView* divider = controller->dividerView();
    ASSERT_EQ(window->dataSelectionWidth(), 300);
    // QRect::right() is x + width - 1, so a tree 300 points wide ends at 299.
    EXPECT_EQ(divider->geometry().right(), 299) << "at the tree's right edge";
    // The limits are 251 and 1000: -600 would give -300 and stops at 251, 900 would give 1200 and
    // stops at 1000. Fractions are rounded down, so 299.5 becomes 299 and 300.5 becomes 300. The
    // title bar's offset stays 151 below the tree's width, as in 330 - 151 = 179.
    const struct
    {
        double dx;
        int tree;
        double offset;
        double bar;
    } cases[] = {{30, 330, 179, 330}, {-600, 251, 100, 251}, {900, 1000, 849, 1000}, {-0.5, 299, 148, 299}, {0.5, 300, 149, 300}};
    for (const auto& c : cases) {
        // Back to 300 before each case, otherwise the drags would add up.
        window->layoutModel().dataSelectionWidth = 300;
        window->relayout();
        // Only the distance from the press counts: it starts at 400 although the divider is near
        // 300.
        divider->pressAt(400);
        divider->dragTo(400 + c.dx);
        EXPECT_EQ(window->dataSelectionWidth(), c.tree) << c.dx;
        EXPECT_EQ(window->layoutModel().titleBarLeading, c.offset) << c.dx;
        EXPECT_EQ(window->dataSelectionBottomBar()->width(), c.bar) << c.dx;
        EXPECT_EQ(controller->dataSelectionTableView()->width(), c.tree) << "the table follows its column";
        EXPECT_EQ(divider->geometry().right(), c.tree - 1);
        divider->release();
    }

    // Through the mouse: a press and a 30-point drag to the right.
    window->layoutModel().dataSelectionWidth = 300;
    window->relayout();
    const QPoint start(divider->width() / 2, 100);
    QTest::mousePress(divider, Qt::LeftButton, {}, start);
    // A move event names no button as its cause but lists the left one as held, and that is what
    // marks it as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(30, 0)), divider->mapToGlobal(QPointF(start + QPoint(30, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(divider, &move);
    EXPECT_TRUE(divider->isDragging());
    EXPECT_EQ(divider->cursorShape(), DividerDrag::Cursor::ResizeLeftRight);
    // The divider has moved with the tree, so the release point is mapped back from the screen;
    // the old local point would now lie 30 points too far right.
    QTest::mouseRelease(divider, Qt::LeftButton, {}, divider->mapFromGlobal(move.globalPosition().toPoint()));
    EXPECT_FALSE(divider->isDragging());
    EXPECT_EQ(window->dataSelectionWidth(), 330);
}

TEST_F(DisplayColumnTest, WhileHiddenPassingOverTheDividerLeavesTheLayoutAndADragWidensTheWindow)
{
    HVMainWindowController* controller = openWithDisplay();
    HVWindow* window = controller->window();
    QTest::mouseClick(controller->maxMinButtonController()->toggleDataDisplayButton(), Qt::LeftButton);
    turn();
    ASSERT_TRUE(hidden());
    ASSERT_EQ(window->width(), 584);
    HVDividerView* divider = controller->dividerView();

    // While the column is hidden the tree's fixed width is switched off. Entering the divider
    // turns it on, ready for a drag, and leaving turns it off again; neither may change a width.
    divider->entered();
    EXPECT_TRUE(window->layoutModel().dataSelectionWidthActive);
    divider->exited();
    EXPECT_FALSE(window->layoutModel().dataSelectionWidthActive);
    EXPECT_EQ(window->width(), 584);
    EXPECT_EQ(window->dataSelectionWidth(), 300);

    // The order matters: the width has to be active before the press and until after the release,
    // and is given up only on leaving.
    divider->entered();
    divider->pressAt(300);
    divider->dragTo(340);
    divider->release();
    divider->exited();
    turn();
    EXPECT_EQ(window->dataSelectionWidth(), 340);
    // There is no display to take the 40 points from, so the window grows from 584 to 624.
    EXPECT_EQ(window->width(), 340 + 284);
    EXPECT_FALSE(window->layoutModel().dataSelectionWidthActive);

    // Shown again: the tree at its new width, the display at its old one.
    clock().advance(HVMaxMinButtonController::kClickLockOut);
    QTest::mouseClick(controller->maxMinButtonController()->toggleDataDisplayButton(), Qt::LeftButton);
    turn();
    EXPECT_EQ(window->dataSelectionWidth(), 340);
    // The 455 noted at the hide comes back in full, so the tree's extra 40 points are not taken
    // from the display.
    EXPECT_EQ(window->layoutModel().solve(window->size()).display.width(), 455);
}

TEST_F(DisplayColumnTest, AWindowLoadedHiddenShowsA428PointDisplay)
{
    // Has to be stored before the window opens, as loading reads it to decide whether to build a
    // display at all.
    UserDefaults::standard().setBool(true, MainWindowKeys::HVDataDisplayHidden);
    HVMainWindowController* controller = openWithDisplay();
    HVWindow* window = controller->window();
    // With no display there is nothing to switch, so the sidebar stays locked until the column is
    // shown.
    EXPECT_FALSE(controller->sidebarController()->sideBar()->allowSelectButton());
    HVStatusbarButton* button = controller->maxMinButtonController()->toggleDataDisplayButton();
    EXPECT_EQ(button->iconName(), QStringLiteral("MaximizeButton"));
    EXPECT_EQ(datePickerManager.flags, QList<bool>{true});
    EXPECT_EQ(displays.entries, QStringList{"reload data"}) << "no display, the whole range selected";
    // Noted and not assumed to be 300, since only its staying the same matters here.
    const int tree = window->dataSelectionWidth();

    NotificationCenter::defaultCenter().post(MainWindowNotifications::ToggleDataDisplay);
    turn();
    EXPECT_FALSE(hidden());
    // Nothing was hidden in this window, so there is no earlier width to restore and the starting
    // value of 428 is used.
    EXPECT_EQ(window->layoutModel().solve(window->size()).display.width(), 428);
    EXPECT_EQ(window->dataSelectionWidth(), tree);
    EXPECT_EQ(displays.entries, (QStringList{"reload data", "make TimedEntries", "reload tiles"}));
    // Showing the column for the first time unlocks the sidebar after the same delay as a first
    // display built at loading.
    clock().advance(HVSidebarController::kAllowSelectDelay);
    EXPECT_TRUE(controller->sidebarController()->sideBar()->allowSelectButton());
}

} // namespace
