/*
 * Shows a real popover beside a small target widget and checks where it lands, what closes it and
 * how it is painted. The fixture opens a host window over the available screen, and present()
 * attaches the popover to the target in it. The tests then move, delete or deactivate something
 * and read the window's geometry, the arrow's tip and the calls recorded by the delegate. Whether
 * the application counts as active comes from a flag, and compositing is forced on or off, so
 * neither depends on the desktop.
 */
#include "controls/popover/ArrowPopoverController.h"
#include "controls/popover/ArrowPopoverWindow.h"
#include "controls/popover/ArrowPopoverWindowFrame.h"
#include "controls/drawing/Compositing.h"
#include "platform/Scheduler.h"
#include "platform/ScopedScheduler.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records what the popover tells its delegate and may refuse to close.
struct RecordingDelegate : ArrowPopoverControllerDelegate
{
    // Kept in order and compared as a whole list, so a missing, repeated or misplaced call fails a
    // test.
    std::vector<std::string> calls;
    bool allowClose = true;
    bool popoverShouldClose(ArrowPopoverController*) override
    {
        // Recorded before the answer is given, so a refused close leaves a trace too.
        calls.push_back("shouldClose");
        return allowClose;
    }
    void popoverWillShow(ArrowPopoverController*) override { calls.push_back("willShow"); }
    void popoverDidShow(ArrowPopoverController*) override { calls.push_back("didShow"); }
    void popoverWillClose(ArrowPopoverController*) override { calls.push_back("willClose"); }
    void popoverDidClose(ArrowPopoverController*) override { calls.push_back("didClose"); }
};

// A window over the whole available screen with a small target widget in it, and a popover
// of 200 × 30 content.
class ArrowPopoverControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Forced off before any window exists, so that the outline and the colours do not depend
        // on the platform. TearDown lifts the override for later tests.
        Compositing::setOverrideForTesting(false);
        screen = QRectF(QGuiApplication::primaryScreen()->availableGeometry());
        host = std::make_unique<QWidget>();
        // With the host covering the available area, a target near the host's edge is also near
        // the edge of the screen.
        host->setGeometry(screen.toRect());
        target = new QWidget(host.get());
        target->setGeometry(300, 250, 20, 10);
        host->show();
        // Positions on the screen are compared throughout, so the host must really be shown first.
        // A failure here skips the test's body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        auto* content = new QWidget;
        content->resize(200, 30);
        popover = std::make_unique<ArrowPopoverController>(content);
        popover->setDelegate(&delegate);
        // The flag is read at the time of each call, so a test can change it while the popover is
        // open.
        popover->setApplicationActiveProbe([this] { return applicationActive; });
    }
    void TearDown() override
    {
        // The popover goes before the host, which owns the view that the popover may still be
        // following.
        popover.reset();
        host.reset();
        Compositing::setOverrideForTesting(std::nullopt);
    }

    // The default prefers the arrow on the popover's left side, which puts the popover to the
    // right of the target. With anchors set it follows the target's moves.
    void present(unsigned preferred = ArrowPopover::ArrowLeft, bool anchors = true)
    {
        // The rectangle is in the target's own coordinates, here (0, 0, 20, 10).
        popover->presentPopoverFromRect(QRectF(target->rect()), target, preferred, anchors);
    }
    QRect windowFrame() const { return popover->popoverWindow()->geometry(); }
    // The arrow's tip on the screen.
    QPointF tipOnScreen() const
    {
        const ArrowPopoverWindowFrame* frame = popover->popoverWindow()->frameView();
        // arrowTip() answers in window coordinates, and the window's top left corner turns that
        // into a point on the screen.
        return QPointF(windowFrame().topLeft())
            + ArrowPopover::arrowTip(QSizeF(windowFrame().size()), frame->arrowDirection(), frame->arrowPosition(),
                                     frame->arrowCentred());
    }
    QRectF targetOnScreen() const { return QRectF(target->mapToGlobal(QPoint(0, 0)), QSizeF(target->size())); }

    QRectF screen;
    std::unique_ptr<QWidget> host;
    // Owned by the host. A test that deletes it has to clear this pointer.
    QWidget* target = nullptr;
    RecordingDelegate delegate;
    std::unique_ptr<ArrowPopoverController> popover;
    bool applicationActive = true;
};

TEST_F(ArrowPopoverControllerTest, NewControllerHasTheDefaults)
{
    EXPECT_FALSE(popover->popoverIsVisible());
    // A controller that has not been shown yet already reports 1, whereas closing sets the
    // direction to 0.
    EXPECT_EQ(popover->arrowDirection(), 1u);
    // Taken from the widget, which SetUp resized before handing it over.
    EXPECT_EQ(popover->contentSize(), QSizeF(200, 30));
    EXPECT_EQ(popover->color(), QColor::fromRgbF(0.94f, 0.94f, 0.94f, 0.92f));
    EXPECT_EQ(popover->borderWidth(), 1.0);
    EXPECT_EQ(popover->cornerRadius(), 4.0);
    EXPECT_EQ(popover->arrowSize(), QSizeF(27, 12));
    EXPECT_TRUE(popover->closesWhenEscapeKeyPressed());
    EXPECT_TRUE(popover->closesWhenPopoverResignsKey());
    EXPECT_FALSE(popover->closesWhenApplicationBecomesInactive());
    EXPECT_FALSE(popover->animates());
    EXPECT_EQ(popover->positionView(), nullptr);
}

TEST_F(ArrowPopoverControllerTest, ShowsBesideTheTargetWithTheContentInset)
{
    present();
    ASSERT_TRUE(popover->popoverIsVisible());
    EXPECT_EQ(popover->arrowDirection(), 1u);
    const QRectF t = targetOnScreen();
    // The content grows by 12 on each side, from 200 × 30 to 224 × 54. In the host's coordinates
    // the target ends at x = 320 and its middle is at y = 255, so the window starts at (320, 228).
    // QRectF::right() is left plus width, without QRect's offset of one.
    EXPECT_EQ(windowFrame(), QRect(int(t.right()), int(t.center().y()) - 27, 224, 54));
    EXPECT_EQ(popover->contentView()->geometry(), QRect(12, 12, 200, 30));
    EXPECT_EQ(popover->positionView(), target);
    EXPECT_EQ(popover->viewRect(), QRectF(0, 0, 20, 10));
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"willShow", "didShow"}));
}

TEST_F(ArrowPopoverControllerTest, ShowingWhileVisibleIsIgnored)
{
    present();
    const QRect before = windowFrame();
    target->move(500, 400);
    // View, rectangle, direction and anchoring all differ from the first call, so any of them
    // being taken over would show.
    popover->presentPopoverFromRect(QRectF(0, 0, 1, 1), host.get(), ArrowPopover::ArrowUp, false);
    EXPECT_EQ(popover->positionView(), target);
    // Still just willShow and didShow from the first showing.
    EXPECT_EQ(delegate.calls.size(), 2u);
    EXPECT_NE(windowFrame(), before); // it followed the move, it was not shown again
}

// Near each edge of the screen the window lies on the screen and the arrow's tip touches
// the target.
TEST_F(ArrowPopoverControllerTest, NearEveryScreenEdgeTheWindowIsOnScreenAndPointsAtTheTarget)
{
    const QSize hostSize = host->size();
    struct Case { const char* edge; QPoint position; unsigned expected; };
    // The target measures 20 × 10, so these positions leave 1 or 2 pixels to the edge. In the top
    // case its middle is at y = 6 and a window beside it would start at 6 - 27 = -21, above the
    // host's top edge, so the popover goes below the target with its arrow up.
    const Case cases[] = {
        {"left", {2, hostSize.height() / 2}, ArrowPopover::ArrowLeft},
        {"right", {hostSize.width() - 22, hostSize.height() / 2}, ArrowPopover::ArrowRight},
        {"top", {hostSize.width() / 2, 1}, ArrowPopover::ArrowUp},
        {"bottom", {hostSize.width() / 2, hostSize.height() - 11}, ArrowPopover::ArrowDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        target->move(c.position);
        // The preference stays the same in each round, so a different direction comes from the
        // lack of room alone.
        present(ArrowPopover::ArrowLeft, false);
        ASSERT_TRUE(popover->popoverIsVisible());
        EXPECT_EQ(popover->arrowDirection(), c.expected);
        EXPECT_TRUE(screen.contains(QRectF(windowFrame())));
        const QRectF t = targetOnScreen();
        // The middle of the target's side that faces the popover.
        const QPointF aim = c.expected == ArrowPopover::ArrowLeft ? QPointF(t.right(), t.center().y())
            : c.expected == ArrowPopover::ArrowRight           ? QPointF(t.left(), t.center().y())
            : c.expected == ArrowPopover::ArrowUp              ? QPointF(t.center().x(), t.bottom())
                                                               : QPointF(t.center().x(), t.top());
        // The distance is summed over both axes, with a little play because the window lies on
        // whole pixels.
        EXPECT_LE((tipOnScreen() - aim).manhattanLength(), 4.0);
        // A call to show is ignored while the popover is visible, so without this the next round
        // would test the old placement.
        popover->forceClosePopover();
    }
}

TEST_F(ArrowPopoverControllerTest, FollowsTheViewWhileItMovesAndClosesWhenItLeavesItsParent)
{
    present();
    const QPoint before = windowFrame().topLeft();
    target->move(target->pos() + QPoint(30, 40));
    EXPECT_EQ(windowFrame().topLeft(), before + QPoint(30, 40));
    EXPECT_EQ(popover->arrowDirection(), 1u);
    // Partly out of its parent's bounds, as when scrolled away.
    target->move(-5, 100);
    EXPECT_FALSE(popover->popoverIsVisible());
    // Closing also clears what the showing had set: direction, view and rectangle.
    EXPECT_EQ(popover->arrowDirection(), 0u);
    EXPECT_EQ(popover->positionView(), nullptr);
    EXPECT_EQ(popover->viewRect(), QRectF());
}

TEST_F(ArrowPopoverControllerTest, WithoutAnchoringTheViewsMovesAreNotFollowed)
{
    present(ArrowPopover::ArrowLeft, false);
    const QRect before = windowFrame();
    // The same move closes an anchored popover in the test above.
    target->move(-5, 100);
    EXPECT_TRUE(popover->popoverIsVisible());
    EXPECT_EQ(windowFrame(), before);
}

TEST_F(ArrowPopoverControllerTest, TheViewGoingAwayClosesThePopover)
{
    present();
    delete target;
    // The host no longer lists the deleted child, but the fixture would keep a dangling pointer.
    target = nullptr;
    EXPECT_FALSE(popover->popoverIsVisible());
}

TEST_F(ArrowPopoverControllerTest, LosingTheFocusClosesOnlyWhileTheApplicationIsActive)
{
    present();
    applicationActive = false;
    // The focus went because the whole application was left, and closing in that case is off by
    // default, so the request is dropped. The same request closes the popover once the flag is
    // true again.
    popover->closePopover(ArrowPopoverController::CloseRequest::PopoverResignedKey);
    EXPECT_TRUE(popover->popoverIsVisible());
    applicationActive = true;
    popover->closePopover(ArrowPopoverController::CloseRequest::PopoverResignedKey);
    EXPECT_FALSE(popover->popoverIsVisible());
}

TEST_F(ArrowPopoverControllerTest, ClosingWhenTheApplicationIsLeftCanBeAskedFor)
{
    // The counterpart of the test above: with this option the request is honoured although the
    // application is inactive.
    popover->setClosesWhenApplicationBecomesInactive(true);
    present();
    applicationActive = false;
    popover->closePopover(ArrowPopoverController::CloseRequest::PopoverResignedKey);
    EXPECT_FALSE(popover->popoverIsVisible());
}

TEST_F(ArrowPopoverControllerTest, TheParentWindowLosingTheFocusToAnotherWindowCloses)
{
    ManualClock clock;
    ManualScheduler scheduler(clock);
    // Installed before the popover is shown, so that work put off until later waits for runDue()
    // and not for real time.
    ScopedScheduler scoped(scheduler);
    host->activateWindow();
    QApplication::processEvents();
    // The host must be active to begin with, or it would have no focus to lose.
    ASSERT_TRUE(host->isActiveWindow());
    present();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Runs what is due once the other window is known to be active; the popover has to be closed
    // after this.
    scheduler.runDue();
    EXPECT_FALSE(popover->popoverIsVisible());
}

TEST_F(ArrowPopoverControllerTest, DelegateMayKeepThePopoverOpenButNotAForcedClose)
{
    present();
    delegate.allowClose = false;
    popover->closePopover();
    EXPECT_TRUE(popover->popoverIsVisible());
    // A forced close skips the question: the list below holds a single shouldClose, from the
    // refused attempt, but willClose and didClose are still reported.
    popover->forceClosePopover();
    EXPECT_FALSE(popover->popoverIsVisible());
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"willShow", "didShow", "shouldClose", "willClose",
                                                        "didClose"}));
    // Closing while hidden asks nothing.
    popover->closePopover();
    EXPECT_EQ(delegate.calls.size(), 5u);
}

TEST_F(ArrowPopoverControllerTest, ThePointingPopoverNeverTakesClicksNorTheFocus)
{
    present();
    const Qt::WindowFlags flags = popover->popoverWindow()->windowFlags();
    // Mouse events pass through to whatever lies beneath. This is the state without
    // setTakesFocus(true), which the tests that send keys call before showing.
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(popover->popoverWindow()->isActiveWindow());
}

TEST_F(ArrowPopoverControllerTest, FocusTakingPopoverClosesOnEscapeAndGivesTheFocusBack)
{
    auto* opener = new QLineEdit(host.get());
    opener->setGeometry(10, 10, 100, 20);
    opener->show();
    host->activateWindow();
    // Focused before the popover opens, so that there is a widget for the focus to return to.
    opener->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(opener->hasFocus());

    auto* editor = new QLineEdit;
    editor->resize(200, 30);
    popover->setContentViewController(editor);
    popover->setTakesFocus(true);
    present();
    ASSERT_TRUE(QTest::qWaitForWindowActive(popover->popoverWindow()));
    EXPECT_TRUE(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(popover->popoverIsVisible());
    // Lets the activation get back to the host, since hasFocus() also needs the window to be
    // active.
    QApplication::processEvents();
    EXPECT_TRUE(opener->hasFocus());
}

TEST_F(ArrowPopoverControllerTest, EscapeIsIgnoredWhenTheControllerSaysSo)
{
    popover->setTakesFocus(true);
    popover->setClosesWhenEscapeKeyPressed(false);
    present();
    // Sent straight to the popover's window, so the key arrives without waiting for the window to
    // become active.
    QTest::keyClick(popover->popoverWindow(), Qt::Key_Escape);
    EXPECT_TRUE(popover->popoverIsVisible());
}

TEST_F(ArrowPopoverControllerTest, ContentSizeChangesResizeTheOpenPopover)
{
    present();
    popover->setContentSize(QSizeF(300, 100));
    // 300 + 24 and 100 + 24; the content keeps its inset of 12.
    EXPECT_EQ(windowFrame().size(), QSize(324, 124));
    EXPECT_EQ(popover->contentView()->geometry(), QRect(12, 12, 300, 100));
    // Answers for the size passed in and not for the current 300 × 100.
    EXPECT_EQ(popover->popoverFrameWithSize(QSizeF(200, 30), ArrowPopover::ArrowLeft).size(), QSizeF(224, 54));
}

TEST_F(ArrowPopoverControllerTest, ANewContentTakesItsSizeAndReplacesTheOld)
{
    // A QPointer turns null when its widget is deleted, which makes the replacement visible.
    QPointer<QWidget> old = popover->contentView();
    auto* laidOut = new QWidget;
    auto* layout = new QVBoxLayout(laidOut);
    auto* field = new QLineEdit;
    field->setFixedSize(150, 40);
    layout->addWidget(field);
    layout->setContentsMargins(0, 0, 0, 0);
    popover->setContentViewController(laidOut);
    // laidOut was never resized, so the size comes from its layout: a fixed 150 × 40 field and no
    // margins.
    EXPECT_EQ(popover->contentSize(), QSizeF(150, 40));
    EXPECT_EQ(popover->contentView(), laidOut);
    // The old content is deleted through a posted event. No event loop runs here, so that event is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

TEST_F(ArrowPopoverControllerTest, WithoutCompositingTheWindowIsCutToAnOpaqueOutline)
{
    present();
    // Used again after the close and the second showing, so the test relies on the controller
    // keeping the same window.
    ArrowPopoverWindow* window = popover->popoverWindow();
    EXPECT_FALSE(window->isTranslucent());
    EXPECT_FALSE(window->mask().isEmpty());
    EXPECT_FALSE(window->mask().contains(QPoint(1, 1)));  // a corner outside the outline
    EXPECT_TRUE(window->mask().contains(QPoint(100, 27)));
    const QImage image = window->frameView()->grab().toImage();
    // The body is the popover's colour made opaque; its edge is the darker border.
    EXPECT_EQ(QColor(image.pixel(100, 27)).red(), qRound(0.94 * 255));
    // 0.22222 × 54 rounds to row 12, the upper edge of the body. The body's red is 240, so a value
    // below 200 there can only be the darker border.
    const int borderRow = qRound((1 - 0.77778) * 54);
    EXPECT_LT(QColor(image.pixel(100, borderRow)).red(), 200);
    popover->forceClosePopover();

    // Changed while the popover is closed, so the next showing takes it up: a translucent window
    // needs no mask.
    Compositing::setOverrideForTesting(true);
    present();
    EXPECT_TRUE(window->isTranslucent());
    EXPECT_TRUE(window->mask().isEmpty());
}

// A content taller than a line beside its target (the colour picker's 310 × 236) is not
// cut: the window's shape holds the content's rows from top to bottom, and the frame is
// painted behind all of them.
TEST_F(ArrowPopoverControllerTest, ATallContentBesideItsTargetIsWholeInTheCutWindow)
{
    // Set before showing, so the window is placed and shaped for this size from the start: 310 +
    // 24 by 236 + 24.
    popover->setContentSize(QSizeF(310, 236));
    present();
    ASSERT_EQ(popover->arrowDirection(), 1u);
    ArrowPopoverWindow* window = popover->popoverWindow();
    ASSERT_EQ(windowFrame().size(), QSize(334, 260));
    const QRect content = popover->contentView()->geometry();
    ASSERT_EQ(content, QRect(12, 12, 310, 236));
    const QImage image = window->frameView()->grab().toImage();
    // Two points lie on the middle column close to the top and bottom, two close to the sides and
    // 20 rows away from the corners. QRect's right() and bottom() are the last pixels inside, here
    // 321 and 247, so the offsets stay within the content.
    for (const QPoint& p : {QPoint(content.center().x(), content.top() + 1), QPoint(content.center().x(), content.bottom() - 1),
                            QPoint(content.left() + 2, content.top() + 20), QPoint(content.right() - 2, content.bottom() - 20)}) {
        // The mask and the painting are checked separately, since a row could be inside the
        // window's shape and still have no frame painted behind it.
        EXPECT_TRUE(window->mask().contains(p)) << p.x() << "," << p.y();
        EXPECT_EQ(QColor(image.pixel(p)).red(), qRound(0.94 * 255)) << p.x() << "," << p.y();
    }
}

} // namespace
