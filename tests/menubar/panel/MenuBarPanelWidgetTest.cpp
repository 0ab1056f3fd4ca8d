// The menu-bar panel's widgets offscreen, made as the application makes them (the factory)
// on a fresh store with the real panel controller, table delegate and controller: the panel
// hangs under the status item inside the screen, closes when it loses the focus, detaches
// when dragged and snaps back, resizes on both sides, narrows its list as the user types,
// sends typed letters from the table to the search field, closes on Escape, starts a timer
// with one click on a row's button, cycles the period by a click into the period strip; the
// idle-time panel shows its question and passes the choices on.
#include "PanelTestSupport.h"

#include "controls/drawing/Compositing.h"
#include "controls/views/HVAddTaskView.h"
#include "menubar/extras/HVIdleTimePanelView.h"
#include "menubar/panel/window/HVMenuBarPanel.h"
#include "menubar/panel/HVMenuBarPanelContentView.h"
#include "menubar/table/drawing/HVMenuBarRowHighlightView.h"
#include "menubar/table/cells/HVMenuBarTableCellView.h"
#include "menubar/table/HVMenuBarTableView.h"
#include "menubar/table/HVMenuBarTableViewDelegate.h"
#include "menubar/panel/HVStatusbarButtonLight.h"
#include "menubar/table/cells/HVTimerToggleButton.h"
#include "menubar/panel/MenuBarPanelFactory.h"
#include "menubar/panel/window/MenuBarPanelGeometry.h"
#include "menubar/panel/MenuBarPanelNames.h"

#include "app/delegate/SyncIndicatorState.h"
#include "controls/views/HVSyncIndicatorView.h"
#include "util/colours/HVColorManager.h"

#include "support/TestPaths.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

// A status item whose place on the screen the test chooses.
class PlacedPresenter : public FakePresenter
{
public:
    std::optional<QRect> itemGeometry() const override { return geometry; }
    std::optional<QRect> geometry;
};

class PanelWidgetFixture : public StatusItemFixture
{
public:
    PanelWidgetFixture()
    {
        makeStatusItemWith([this](StatusItemModel&) {
            auto p = std::make_unique<PlacedPresenter>();
            placed = p.get();
            presenter = p.get();
            return p;
        });
        placed->geometry = QRect(300, 0, 60, 22);
    }
    void TestBody() override {}
    ~PanelWidgetFixture() override
    {
        delegate->setPanelController(&panel);
        controller.reset();
    }

    // Makes the panel as the launch does, after the tasks exist.
    void makePanel()
    {
        controller = makeMenuBarPanelController(*delegate, [this] { return statusItemModel(); });
        delegate->setPanelController(controller.get());
        window = controller->window();
        content = controller->contentView();
        table = content->table();
        // The table controller's first load.
        advance(0.3);
        turn();
    }
    HVMenuBarPanelController& panelController() { return *static_cast<HVMenuBarPanelController*>(controller.get()); }
    void open()
    {
        controller->openMainPanel();
        advance(0.02);
        turn();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    QRect screenArea() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    int taskRows() const { return table->numberOfTaskRows(); }
    QStringList listedNames() const
    {
        QStringList names;
        for (int row = 0; row < table->numberOfTaskRows(); ++row)
            names << table->taskAtRow(row)->taskName();
        return names;
    }
    void send(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // Drags the window by its background from `from` (window coordinates) by `delta`.
    void dragBy(QPoint from, QPoint delta)
    {
        const QPoint global = window->mapToGlobal(from);
        auto at = [this](QPoint g) { return window->mapFromGlobal(g); };
        send(window, QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(window, QEvent::MouseMove, at(global + delta / 2), Qt::LeftButton);
        send(window, QEvent::MouseMove, at(global + delta), Qt::LeftButton);
        send(window, QEvent::MouseButtonRelease, at(global + delta), Qt::NoButton);
    }

    PlacedPresenter* placed = nullptr;
    std::unique_ptr<AppMenuBarPanelController> controller;
    HVMenuBarPanel* window = nullptr;
    HVMenuBarPanelContentView* content = nullptr;
    HVMenuBarTableView* table = nullptr;
};

} // namespace

TEST(MenuBarPanelWidget, HangsUnderTheStatusItemInsideTheScreen)
{
    struct Case
    {
        const char* name;
        int itemX;
    };
    const Case cases[] = {{"centred under the item", 300}, {"kept inside the right edge", 740}, {"left edge", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelWidgetFixture f;
        f.placed->geometry = QRect(c.itemX, 0, 60, 22);
        f.makePanel();
        f.open();
        const QSize size = f.window->size();
        const auto expected = MenuBarPanelGeometry::attachedPlacement(QRectF(*f.placed->geometry), QSizeF(size),
                                                                      QRectF(f.screenArea()));
        EXPECT_EQ(f.window->pos(), expected.origin.toPoint());
        EXPECT_EQ(f.window->geometry().top(), 22);
        EXPECT_TRUE(f.screenArea().contains(f.window->geometry()));
        EXPECT_EQ(f.content->geometry().top(), 11) << "the arrow's room above the content";
        EXPECT_TRUE(f.panelController().mainPanelIsOpenAndAttached());
    }
}

TEST(MenuBarPanelWidget, ShrinksToTheRoomUnderTheItemOnASmallScreen)
{
    PanelWidgetFixture f;
    const QRect area = f.screenArea();
    f.placed->geometry = QRect(300, area.bottom() - 300, 60, 22);
    f.makePanel();
    f.open();
    EXPECT_EQ(f.window->geometry().top(), f.placed->geometry->bottom() + 1);
    EXPECT_EQ(f.window->geometry().bottom(), area.bottom());
}

TEST(MenuBarPanelWidget, HangsNearThePointerWhenTheItemCannotTellItsPlace)
{
    PanelWidgetFixture f;
    f.placed->geometry.reset();
    f.makePanel();
    QCursor::setPos(QPoint(200, 100));
    EXPECT_EQ(f.window->anchorRect(), QRect(QCursor::pos(), QSize(1, 1)));
}

TEST(MenuBarPanelWidget, ClosesWhenAnotherWindowTakesTheFocusUnlessDetached)
{
    for (bool detached : {false, true}) {
        SCOPED_TRACE(detached ? "detached" : "attached");
        PanelWidgetFixture f;
        f.makePanel();
        f.open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.window));
        if (detached)
            f.dragBy(QPoint(200, 4), QPoint(0, 60));
        ASSERT_EQ(f.window->attachedToMenuBar(), !detached);
        QWidget other;
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.window->isVisible() == detached; }, 2000));
        QTest::qWait(20);
        EXPECT_EQ(f.window->isVisible(), detached);
    }
}

TEST(MenuBarPanelWidget, DetachesWhenDraggedAwayAndSnapsBackNearTheItem)
{
    PanelWidgetFixture f;
    f.makePanel();
    f.open();
    const QRect attached = f.window->geometry();

    f.dragBy(QPoint(200, 4), QPoint(0, -30));
    EXPECT_EQ(f.window->geometry(), attached) << "an attached panel cannot be pulled up";

    f.dragBy(QPoint(200, 4), QPoint(0, 20));
    EXPECT_TRUE(f.window->attachedToMenuBar());
    EXPECT_EQ(f.window->geometry(), attached) << "within the snap distance it stays under the item";

    f.dragBy(QPoint(200, 4), QPoint(40, 60));
    ASSERT_FALSE(f.window->attachedToMenuBar());
    EXPECT_EQ(f.window->height(), attached.height() - 11);
    EXPECT_EQ(f.content->geometry().top(), 0);
    EXPECT_TRUE(f.content->closeButton()->isVisibleTo(f.content));
    EXPECT_FALSE(f.panelController().mainPanelIsOpenAndAttached());

    // Pinned, it keeps its place; the close button closes it and the next opening attaches.
    f.content->pinButton()->click();
    EXPECT_TRUE(f.panelController().isPinned());
    f.content->pinButton()->click();
    EXPECT_FALSE(f.panelController().isPinned());

    const QPoint back = attached.topLeft() - f.window->pos() + QPoint(5, 5);
    f.dragBy(QPoint(200, 4), back);
    EXPECT_TRUE(f.window->attachedToMenuBar());
    EXPECT_EQ(f.window->geometry(), attached);

    f.dragBy(QPoint(200, 4), QPoint(0, 80));
    ASSERT_FALSE(f.window->attachedToMenuBar());
    f.content->closeButton()->click();
    EXPECT_FALSE(f.window->isVisible());
    f.open();
    EXPECT_TRUE(f.window->attachedToMenuBar());
    EXPECT_EQ(f.window->geometry(), attached);
}

TEST(MenuBarPanelWidget, FollowsTheStatusItemWhileOpenAndAttached)
{
    PanelWidgetFixture f;
    f.makePanel();
    f.open();
    auto placeUnder = [&f](QRect item) {
        return MenuBarPanelGeometry::attachedPlacement(QRectF(item), QSizeF(f.window->size()), QRectF(f.screenArea()))
            .origin.toPoint();
    };
    auto moveItem = [&f](QRect item) {
        f.placed->geometry = item;
        f.model().itemGeometryMayHaveChanged();
    };

    // The time text grew: the strip keeps its right edge, so its centre moved left.
    moveItem(QRect(260, 0, 100, 22));
    EXPECT_EQ(f.window->pos(), placeUnder(QRect(260, 0, 100, 22)));
    EXPECT_TRUE(f.window->attachedToMenuBar()) << "following is no drag away";
    moveItem(QRect(740, 0, 60, 22));
    EXPECT_EQ(f.window->pos(), placeUnder(QRect(740, 0, 60, 22))) << "kept inside the screen";

    // A detached panel stays where the user left it.
    f.dragBy(QPoint(200, 4), QPoint(-40, 80));
    ASSERT_FALSE(f.window->attachedToMenuBar());
    const QPoint detached = f.window->pos();
    moveItem(QRect(300, 0, 60, 22));
    EXPECT_EQ(f.window->pos(), detached);

    // A closed panel is placed when it opens again.
    f.content->closeButton()->click();
    moveItem(QRect(500, 0, 60, 22));
    EXPECT_FALSE(f.window->isVisible());
    f.open();
    EXPECT_EQ(f.window->pos(), placeUnder(QRect(500, 0, 60, 22)));
}

TEST(MenuBarPanelWidget, ResizesOnBothSidesWithinItsLimitsAndKeepsTheFrame)
{
    PanelWidgetFixture f;
    f.placed->geometry = QRect(370, 0, 60, 22);
    f.makePanel();
    f.open();
    const QRect start = f.window->geometry();
    const QPoint rightEdge = f.window->mapToGlobal(QPoint(start.width(), 200));

    f.window->beginLiveResize(rightEdge, Qt::RightEdge);
    f.window->liveResizeTo(rightEdge + QPoint(50, 0));
    EXPECT_EQ(f.window->geometry(), QRect(start.x() - 50, start.y(), start.width() + 100, start.height()));
    f.window->liveResizeTo(rightEdge + QPoint(400, 0));
    EXPECT_EQ(f.window->width(), 700);
    f.window->liveResizeTo(rightEdge - QPoint(30, 0));
    EXPECT_EQ(f.window->width(), 400) << "past the start the width stops at 400";
    EXPECT_EQ(f.window->x(), start.x());
    f.window->liveResizeTo(rightEdge + QPoint(10, 0));
    f.window->endLiveResize();
    EXPECT_EQ(f.window->width(), 420);
    const auto kept = HVMenuBarPanel::frameFromString(f.defaults().stringForKey(MenuBarPanelNames::kFrameKey));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(*kept, f.window->geometry());
}

TEST(MenuBarPanelWidget, TypingNarrowsTheListAndEscapeCloses)
{
    PanelWidgetFixture f;
    f.makeTask(QStringLiteral("Alpha"));
    f.makeTask(QStringLiteral("Beta"));
    f.makeTask(QStringLiteral("Gamma"));
    f.save();
    f.makePanel();
    f.open();
    QStringList names = f.listedNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    EXPECT_EQ(f.table->numberOfRows(), 4) << "the tasks and the footer";

    // Letters typed into the table go on in the search field, which keeps the focus.
    f.table->setFocus();
    QTest::keyClick(f.table, Qt::Key_M);
    EXPECT_EQ(f.content->searchField()->text(), QStringLiteral("m"));
    EXPECT_TRUE(f.content->searchField()->hasFocus());
    EXPECT_EQ(f.listedNames(), (QStringList{QStringLiteral("Gamma")}));
    // The term is kept at once; its file follows with the defaults' coalesced write (below).
    EXPECT_EQ(f.defaults().stringForKey(QStringLiteral("HVMenuBarSearchTerm")), QStringLiteral("m"));

    // A second letter soon after searches 0.3 s later.
    f.advance(0.1);
    QTest::keyClicks(f.content->searchField(), QStringLiteral("ma"));
    EXPECT_EQ(f.listedNames(), (QStringList{QStringLiteral("Gamma")}));
    f.content->searchField()->clear();
    EXPECT_EQ(f.taskRows(), 3) << "clearing the field brings the menu-bar list back at once";
    QTest::keyClicks(f.content->searchField(), QStringLiteral("zz"));
    f.advance(0.31);
    f.turn();
    EXPECT_EQ(UserDefaults(f.defaults().filePath()).stringForKey(QStringLiteral("HVMenuBarSearchTerm")),
              QStringLiteral("zz"));
    EXPECT_EQ(f.taskRows(), 0);
    EXPECT_EQ(f.table->numberOfRows(), 0) << "no footer without tasks";

    f.table->setFocus();
    QTest::keyClick(f.table, Qt::Key_Escape);
    EXPECT_FALSE(f.window->isVisible());

    // Opened again with text left in the field: the field has the focus with its text
    // selected, and typing replaces it.
    QTest::qWait(50);
    f.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window));
    EXPECT_EQ(f.window->focusWidget(), f.content->searchField());
    EXPECT_EQ(f.content->searchField()->selectedText(), QStringLiteral("zz"));
    QTest::keyClick(f.content->searchField(), Qt::Key_B);
    EXPECT_EQ(f.content->searchField()->text(), QStringLiteral("b"));
}

// The clear button's icon costs the launch a look-up in the icon theme: the field gets the
// button once its first frame is on screen, or at once when text comes first.
TEST(MenuBarPanelWidget, TheSearchFieldGetsItsClearButtonAfterItsFirstFrameOrWithText)
{
    for (const bool textFirst : {false, true}) {
        SCOPED_TRACE(textFirst ? "text first" : "frame first");
        PanelWidgetFixture f;
        f.makeTask(QStringLiteral("Alpha"));
        f.save();
        f.makePanel();
        QLineEdit* field = f.content->searchField();
        EXPECT_FALSE(field->isClearButtonEnabled()) << "not while the launch makes the panel";
        if (textFirst) {
            field->setText(QStringLiteral("al"));
            EXPECT_TRUE(field->isClearButtonEnabled()) << "the button shows over text";
            continue;
        }
        f.open();
        for (int turn = 0; turn < 5 && !field->isClearButtonEnabled(); ++turn) {
            f.advance(0.01);
            f.turn();
        }
        EXPECT_TRUE(field->isClearButtonEnabled());
        QTest::keyClicks(field, QStringLiteral("al"));
        EXPECT_EQ(field->findChildren<QToolButton*>().size(), 1) << "one clear button";
    }
}

TEST(MenuBarPanelWidget, EscapeClosesADetachedPanelFromTheTableAndFromTheSearchField)
{
    PanelWidgetFixture f;
    f.makeTask(QStringLiteral("Alpha"));
    f.save();
    f.makePanel();
    for (QWidget* (*target)(PanelWidgetFixture&) :
         {+[](PanelWidgetFixture& g) -> QWidget* { return g.table; },
          +[](PanelWidgetFixture& g) -> QWidget* { return g.content->searchField(); }}) {
        f.open();
        const QRect attached = f.window->geometry();
        f.dragBy(QPoint(200, 4), QPoint(40, 80));
        ASSERT_FALSE(f.window->attachedToMenuBar());
        QWidget* focused = target(f);
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_FALSE(f.window->isVisible()) << focused->objectName().toStdString();
        EXPECT_FALSE(f.content->closeButton()->isVisibleTo(f.content));
        f.open();
        EXPECT_TRUE(f.window->attachedToMenuBar());
        EXPECT_EQ(f.window->geometry(), attached);
        QTest::keyClick(f.table, Qt::Key_Escape);
        EXPECT_FALSE(f.window->isVisible());
    }
}

// The bar at the panel's foot begins with the add-task button: the empty list's "Add task"
// hint points its arrow at it, and a click adds "Untitled Task" with its name in edit.
TEST(MenuBarPanelWidget, TheEmptyListsHintPointsAtTheAddTaskButtonThatAddsATask)
{
    PanelWidgetFixture f;
    f.makePanel();
    f.open();
    auto* hint = f.content->findChild<HVAddTaskView*>();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->isVisible()) << "an empty list shows the hint";
    QToolButton* add = f.content->addTaskButton();
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->accessibleName().isEmpty());
    EXPECT_LT(add->x(), f.content->mainWindowButton()->x()) << "the first button of the bar";
    EXPECT_LT(add->x(), f.content->gearButton()->x());

    // The arrow's head (the lower left of its frame) is over the add-task button.
    const QRectF arrow = hint->toWidget(hint->arrowFrame());
    const QPoint head = hint->mapTo(f.content, arrow.bottomLeft().toPoint());
    const QRect button = add->geometry();
    EXPECT_GE(head.x(), button.left() - 4) << head.x() << " " << button.left();
    EXPECT_LE(head.x(), button.right()) << head.x() << " " << button.right();
    EXPECT_GE(head.y(), button.top() - 12) << head.y() << " " << button.top();

    QTest::mouseClick(add, Qt::LeftButton);
    for (int i = 0; i < 20; ++i) {
        f.advance(0.05);
        f.turn();
        QApplication::processEvents();
    }
    EXPECT_EQ(f.listedNames(), QStringList{QStringLiteral("Untitled Task")});
    EXPECT_FALSE(hint->isVisible());
    EXPECT_NE(f.content->findChild<QLineEdit*>(QStringLiteral("taskNameEditor")), nullptr) << "its name is edited";
}

TEST(MenuBarPanelWidget, OneClickOnARowsTimerButtonStartsItsTimer)
{
    PanelWidgetFixture f;
    HVCDTask* parent = f.makeTask(QStringLiteral("Book"));
    HVCDTask* task = f.makeTask(QStringLiteral("Writing"), parent);
    task->setIsVisibleInMenuBar(true);
    f.save();
    f.makePanel();
    f.open();
    auto cellAt = [&f](int row) { return dynamic_cast<HVMenuBarTableCellView*>(f.table->viewAtRow(row, true)); };
    ASSERT_EQ(f.listedNames(), (QStringList{"Book", "Writing"}));
    HVMenuBarTableCellView* cell = cellAt(1);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->timerRadioButton(), nullptr);
    EXPECT_FALSE(cell->timerRadioButton()->isOn());
    QTest::mouseClick(cell->timerRadioButton(), Qt::LeftButton);
    EXPECT_EQ(task->getRunningTimings().size(), 1);
    f.turn();
    // The rows follow: the task's button on at the attached panel's alpha, its parent's on
    // and toned down.
    EXPECT_TRUE(cellAt(1)->timerRadioButton()->isOn());
    EXPECT_EQ(cellAt(1)->timerRadioButton()->alphaValue(), 0.6);
    EXPECT_FALSE(cellAt(0)->timerRadioButton()->isHidden());
    EXPECT_TRUE(cellAt(0)->timerRadioButton()->isOn());
    EXPECT_EQ(cellAt(0)->timerRadioButton()->alphaValue(), 0.2);
    f.table->selectRowIndexes({1}, false);

    // Space on the selected row stops it again.
    f.table->setFocus();
    QTest::keyClick(f.table, Qt::Key_Space);
    EXPECT_TRUE(task->getRunningTimings().isEmpty());
    EXPECT_TRUE(f.table->rowHighlightView()->isOnTable()) << "the selected row wears the highlight";
}

TEST(MenuBarPanelWidget, AClickIntoThePeriodStripCyclesThePeriod)
{
    PanelWidgetFixture f;
    f.makeTask(QStringLiteral("Writing"));
    f.save();
    f.makePanel();
    f.open();
    const int width = f.table->viewport()->width();
    ASSERT_EQ(width, 400);
    QList<qint64> seen;
    for (int click = 0; click < 5; ++click) {
        // The strip lies 12 points further right at a width of exactly 400.
        QTest::mouseClick(f.table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(width - 112 + 14, 18));
        seen << qint64(HVUserDefaults2::menuBarCustomDuration());
    }
    EXPECT_EQ(seen, (QList<qint64>{1, 2, 3, 0, 1}));
    // On the footer nothing changes.
    QTest::mouseClick(f.table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(width - 112 + 14, 36 + 5));
    EXPECT_EQ(qint64(HVUserDefaults2::menuBarCustomDuration()), 1);
}

TEST(MenuBarPanelWidget, TheDarkFrameItsArrowLightButtonsAndTheStripAboveTheFirstRow)
{
    PanelWidgetFixture f;
    f.makeTask(QStringLiteral("Writing"));
    f.makeTask(QStringLiteral("Reading"));
    f.save();
    f.makePanel();
    f.open();
    const HVColorManager& colours = HVColorManager::sharedColorManager();
    const QColor dark = colours.menuBarBackground();

    // The content is the dark background; the arrow takes its colour under the item's middle
    // (the item lies at x 300 to 360).
    EXPECT_EQ(f.window->contentFillColour(), dark);
    const auto arrow = f.window->arrowRect();
    ASSERT_TRUE(arrow.has_value());
    EXPECT_DOUBLE_EQ(arrow->center().x(), 330 - f.window->x());
    const QImage picture = f.window->grab().toImage();
    EXPECT_EQ(picture.pixelColor(QPoint(int(arrow->center().x()), 8)).rgb(), dark.rgb()) << "inside the arrow";
    EXPECT_NE(picture.pixelColor(QPoint(int(arrow->left()) - 3, 8)).rgb(), dark.rgb()) << "beside the arrow";
    EXPECT_EQ(picture.pixelColor(QPoint(f.window->width() / 2, f.window->height() - 2)).rgb(), dark.rgb())
        << "the bottom bar";

    // The buttons of the bottom bar are light buttons; the gear opens its menu.
    auto* mainWindow = qobject_cast<HVStatusbarButtonLight*>(f.content->mainWindowButton());
    auto* gear = qobject_cast<HVStatusbarButtonLight*>(f.content->gearButton());
    ASSERT_TRUE(mainWindow && gear);
    EXPECT_EQ(mainWindow->iconName(), QStringLiteral("MainWindow"));
    EXPECT_EQ(gear->iconName(), QStringLiteral("Gear"));
    QTest::mouseClick(gear, Qt::LeftButton);
    EXPECT_TRUE(f.content->gearMenu()->isVisible());
    f.content->gearMenu()->hide();

    // Pulled down one row past its top, the list shows the strip above row 0: the separator
    // touching the row and the bevel above it.
    f.table->scrollToPoint(QPoint(0, -HVMenuBarTableView::kRowHeight));
    QWidget* top = f.content->topView();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->mapTo(f.table->viewport(), QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(top->width(), f.table->viewport()->width());
    const QImage strip = top->grab().toImage();
    EXPECT_EQ(strip.pixelColor(QPoint(20, 35)).rgb(), colours.bevelSeparatorOverOutOfFocusDark().rgb());

    // Without the item's place the arrow is not drawn.
    f.placed->geometry = std::nullopt;
    EXPECT_FALSE(f.window->arrowRect().has_value());
}

// The panel's sync indicator: white, 25 × 25, left of the gear button, hidden while nothing
// syncs. A change while the panel is closed waits for the panel's window to become key,
// which applies the application's state without a fade; changes while it is open reach it
// with their animate flag.
TEST(MenuBarPanelWidget, TheSyncIndicatorBesideTheGearTakesTheApplicationsSyncState)
{
    PanelWidgetFixture f;
    f.makePanel();
    HVSyncIndicatorView* indicator = f.content->syncIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(f.panelController().syncIndicator(), indicator);
    EXPECT_EQ(indicator->color(), QColor(Qt::white));
    EXPECT_EQ(indicator->size(), QSize(25, 25));
    f.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window));
    EXPECT_EQ(indicator->currentSyncState(), 0);
    EXPECT_FALSE(indicator->isVisibleTo(f.window));

    f.controller->closeMainPanel(false, false, false);
    f.advance(1.0);
    f.turn();
    ASSERT_FALSE(f.window->isVisible());
    SyncIndicatorState::shared().setSyncStateTo(1, true);
    EXPECT_EQ(indicator->currentSyncState(), 0) << "the closed panel's indicator is left alone";
    f.open();
    // What the panel's window tells its delegate as it becomes key.
    f.panelController().windowDidBecomeKey(*f.window);
    EXPECT_EQ(indicator->currentSyncState(), 1);
    EXPECT_TRUE(indicator->isVisibleTo(f.window));
    EXPECT_EQ(indicator->fadeAnimation()->state(), QAbstractAnimation::Stopped);
    EXPECT_TRUE(indicator->isTurning());
    f.content->layout()->activate();
    const QRect gear = f.content->gearButton()->geometry();
    const QRect placed = indicator->geometry();
    EXPECT_LE(placed.right(), gear.left());
    EXPECT_NEAR(placed.center().y(), gear.center().y(), 1);
    f.window->grab().save(QDir(hvtest::artifactsDir()).filePath(QStringLiteral("panel-sync-indicator.png")));

    SyncIndicatorState::shared().setSyncStateTo(0, true);
    EXPECT_EQ(indicator->fadeAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !indicator->isVisibleTo(f.window); }, 2000));
    EXPECT_FALSE(indicator->isTurning());
}

TEST(MenuBarPanelWidget, OutsideItsBodyThePanelShowsWhatLiesBelowIt)
{
    // No opaque band around the arrow: with a compositing manager the window is see-through
    // there, without one it takes the body's shape.
    const QColor dark = HVColorManager::sharedColorManager().menuBarBackground();
    for (const bool compositing : {false, true}) {
        SCOPED_TRACE(compositing ? "compositing" : "no compositing");
        Compositing::setOverrideForTesting(compositing);
        PanelWidgetFixture f;
        f.makePanel();
        f.open();
        const auto arrow = f.window->arrowRect();
        ASSERT_TRUE(arrow.has_value());
        const QPoint beside(int(arrow->left()) - 3, 6);
        const QPoint inArrow(int(arrow->center().x()), 8);
        const QPoint corner(1, f.window->height() - 1);
        const QPoint middle(f.window->width() / 2, f.window->height() / 2);
        EXPECT_EQ(f.window->isTranslucent(), compositing);
        if (compositing) {
            EXPECT_TRUE(f.window->mask().isEmpty());
            const QImage picture = f.window->grab().toImage();
            for (const QPoint p : {beside, corner})
                EXPECT_EQ(picture.pixelColor(p).alpha(), 0) << p.x() << "," << p.y();
            EXPECT_EQ(picture.pixelColor(inArrow).rgb(), dark.rgb());
        } else {
            const QRegion shape = f.window->mask();
            EXPECT_FALSE(shape.contains(beside));
            EXPECT_FALSE(shape.contains(corner)) << "the rounded corner";
            EXPECT_TRUE(shape.contains(inArrow));
            EXPECT_TRUE(shape.contains(middle));
        }
        // Detached, the arrow's room goes and the shape follows.
        f.dragBy(QPoint(200, 4), QPoint(40, 80));
        ASSERT_FALSE(f.window->attachedToMenuBar());
        if (!compositing) {
            EXPECT_TRUE(f.window->mask().contains(QPoint(f.window->width() / 2, 2)));
        }
    }
    Compositing::setOverrideForTesting(std::nullopt);
}

TEST(MenuBarPanelWidget, TheCloseAndPinButtonsDrawTheirOwnArtwork)
{
    // No font has to carry a pin: the buttons show our drawing, white, and the pin stands up
    // when the panel is pinned.
    PanelWidgetFixture f;
    f.makePanel();
    auto whitePixels = [](const QIcon& icon) {
        const QImage image = icon.pixmap(QSize(16, 16)).toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y).alpha() > 200 && image.pixelColor(x, y).lightness() > 240;
        return count;
    };
    for (QToolButton* button : {f.content->closeButton(), f.content->pinButton()}) {
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_GT(whitePixels(button->icon()), 12) << button->accessibleName().toStdString();
    }
    const QImage unpinned = f.content->pinButton()->icon().pixmap(QSize(16, 16)).toImage();
    f.content->setPinButtonPinned(true);
    EXPECT_NE(f.content->pinButton()->icon().pixmap(QSize(16, 16)).toImage(), unpinned);
    EXPECT_EQ(f.content->pinButton()->toolTip(), QStringLiteral("Unpin panel"));
}

TEST(MenuBarPanelWidget, TheIdlePanelAsksAndPassesTheChoicesOn)
{
    PanelWidgetFixture f;
    HVCDTask* task = f.makeTask(QStringLiteral("Writing"));
    f.save();
    f.startTimer(task);
    f.makePanel();
    f.open();
    const Date idleSince = f.clock().now().addingTimeInterval(-42 * 60);
    f.panelController().showIdleTimePanel(idleSince);
    f.advance(0.4);
    f.turn();
    HVIdleTimePanelController& idle = f.panelController().idleTimePanelController();
    ASSERT_TRUE(idle.isVisible());
    EXPECT_FALSE(f.window->isVisible()) << "the idle question closes the panel";

    HVMenuBarPanel* idleWindow = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("idle"))
            idleWindow = qobject_cast<HVMenuBarPanel*>(top);
    ASSERT_NE(idleWindow, nullptr);
    EXPECT_TRUE(idleWindow->isVisible());
    auto* message = idleWindow->findChildren<QLabel*>().value(1);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), idle.message());

    auto* put = idleWindow->findChild<QRadioButton*>(QStringLiteral("put"));
    auto* resolve = idleWindow->findChild<QPushButton*>();
    auto* popUp = idleWindow->findChild<QComboBox*>();
    ASSERT_TRUE(put && resolve && popUp);
    put->click();
    EXPECT_EQ(HVIdleTimePanelController::storedChoice(), 3);
    EXPECT_FALSE(resolve->isEnabled()) << "no task chosen yet";
    const int writing = popUp->findText(QStringLiteral("Writing"));
    ASSERT_GE(writing, 0);
    popUp->setCurrentIndex(writing);
    emit popUp->activated(writing);
    EXPECT_TRUE(resolve->isEnabled());

    idleWindow->findChild<QRadioButton*>(QStringLiteral("stop"))->click();
    EXPECT_EQ(HVIdleTimePanelController::storedChoice(), 2);
    resolve->click();
    EXPECT_TRUE(task->getRunningTimings().isEmpty()) << "stopped at the idle date";
}
