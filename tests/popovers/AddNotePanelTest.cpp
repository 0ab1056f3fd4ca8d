// The add-note panel's controller on a fake window: when a request opens it (the setting and
// the current input event), the timing pop-up, notes written as one named undo step, attach
// and detach, and deleted timings.
#include "PopoversFixture.h"

#include "app/delegate/CurrentInputEvent.h"
#include "controls/drag/HVDataSelectionDrag.h"
#include "controls/fields/HVPathControlDrop.h"
#include "popovers/addnote/HVAddNoteController.h"
#include "popovers/addnote/HVAddNotePanelInfoViewController.h"
#include "popovers/notes/HVNotesPathControl.h"
#include "popovers/notes/HVPopoverNotesTextView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Stands in for the panel's window with plain stored state: visibility, attachment and level
// change only when asked, fades finish at once, and public counters show what the controller
// requested. Tests read those counters instead of waiting for an animation.
class FakeNoteWindow : public AddNotePanelWindow
{
public:
    FakeNoteWindow(QWidget* content, Delegate* delegate) : m_delegate(delegate)
    {
        // Reparenting makes Qt delete the content together with m_widget, unless it is deleted
        // earlier.
        content->setParent(&m_widget);
        content->resize(330, 194);
    }
    QWidget* widget() override { return &m_widget; }
    bool isVisible() const override { return m_visible; }
    bool attachedToMenuBar() const override { return m_attached; }
    void setAttachedToMenuBar(bool attached) override
    {
        // Setting the state it already has returns here, so the delegate hears only of real
        // changes and cannot start a loop by setting the same value back.
        if (attached == m_attached)
            return;
        // Stored before the delegate is told, so a delegate that asks attachedToMenuBar() during
        // the callback gets the new state.
        m_attached = attached;
        attached ? m_delegate->windowDidAttachToMenuBar() : m_delegate->windowDidDetachFromMenuBar();
    }
    void setAlpha(double alpha) override { this->alpha = alpha; }
    // Ignores the duration and calls done before returning, so work a caller hangs on the end of a
    // fade is finished when the call returns. A test can then check the panel right away without
    // moving the clock.
    void fadeTo(double alpha, double, std::function<void()> done) override
    {
        this->alpha = alpha;
        ++fades;
        if (done)
            done();
    }
    // Counts each call, also when the window is already visible, which is how a test tells that a
    // second request brought the panel forward.
    void makeKeyAndOrderFront() override
    {
        m_visible = true;
        ++fronts;
        m_widget.show();
    }
    void orderOut() override
    {
        m_visible = false;
        m_widget.hide();
    }
    int level() const override { return m_level; }
    void setLevel(int level) override { m_level = level; }

    double alpha = 1;
    int fades = 0;
    int fronts = 0;

private:
    Delegate* m_delegate;
    QWidget m_widget;
    bool m_visible = false;
    bool m_attached = true;
    int m_level = 0;
};

// Runs the real controller over the base fixture's context and a fake window. Tests act through
// open(), the buttons, the pop-up and the note view, and move the fixture's clock for anything
// timed.
class AddNotePanelTest : public PopoversFixture
{
protected:
    void SetUp() override
    {
        PopoversFixture::SetUp();
        // The current event is static state shared by the tests, so it is cleared here and in
        // TearDown; an Alt click left over from one test could open the panel in the next.
        CurrentInputEvent::clear();
        HVAddNoteController::Hooks hooks;
        hooks.context = [this] { return context(); };
        hooks.showSetting = [this] { return setting; };
        // The factory gives ownership to its caller and keeps only a raw pointer, through which
        // tests read the fake's counters. That pointer is null until the factory has run and is
        // valid only while the fake lives.
        controller = std::make_unique<HVAddNoteController>(
            hooks, [this](QWidget* content, QSize, AddNotePanelWindow::Delegate* delegate) {
                auto made = std::make_unique<FakeNoteWindow>(content, delegate);
                window = made.get();
                return made;
            });
    }
    void TearDown() override
    {
        controller.reset();
        CurrentInputEvent::clear();
        PopoversFixture::TearDown();
    }
    QStringList items() const
    {
        QStringList titles;
        for (int i = 0; i < controller->taskPopUpButton()->count(); ++i)
            titles << controller->taskPopUpButton()->itemText(i);
        return titles;
    }
    // Makes an explicit request, which opens the panel even with setting 0 and no input event,
    // unlike AfterStart. A null timing leaves the choice to the controller: the first one offered,
    // or none if there are no timings.
    void open(HVCDTiming* timing = nullptr)
    {
        controller->openAddTimingNotePanelWithType(HVAddNoteType::ExplicitRequest, timing, false);
        settle();
    }

    int setting = 0;
    std::unique_ptr<HVAddNoteController> controller;
    FakeNoteWindow* window = nullptr;
};

TEST_F(AddNotePanelTest, RequestsOpenByTheSettingAndTheCurrentEvent)
{
    HVCDTiming* timing = running(a1);
    context()->processPendingChanges();
    // Nothing has set an input event yet, so with setting 0 this request is dropped. The same call
    // below succeeds once a click with Alt is the current event.
    controller->openAddTimingNotePanelWithType(HVAddNoteType::AfterStart, timing, true);
    EXPECT_FALSE(controller->isPanelVisible());
    // Alt held at the click that started the timer.
    CurrentInputEvent::set({QEvent::MouseButtonRelease, Qt::LeftButton, Qt::AltModifier});
    controller->openAddTimingNotePanelWithType(HVAddNoteType::AfterStart, timing, true);
    EXPECT_TRUE(controller->isPanelVisible());
    EXPECT_EQ(window->fades, 1);
    EXPECT_EQ(controller->timing(), timing);
    // Opening again only refreshes and brings it to the front: no second fade.
    controller->openAddTimingNotePanelWithType(HVAddNoteType::ExplicitRequest, nullptr, false);
    EXPECT_EQ(window->fades, 1);
    // One for the Alt request and one for the explicit one; the refused first request brought
    // nothing to the front.
    EXPECT_EQ(window->fronts, 2);
}

TEST_F(AddNotePanelTest, NoTimingsOfferTheDashAndNoNote)
{
    open();
    EXPECT_EQ(items(), QStringList{"--"});
    EXPECT_TRUE(controller->noteTextView()->isReadOnly());
    EXPECT_EQ(controller->timing(), nullptr);
    // The dash is a row without a timing: the pop-up holds one item while numberOfTimings() is 0,
    // so the item count cannot stand in for the number of timings.
    EXPECT_EQ(controller->numberOfTimings(), 0);
}

TEST_F(AddNotePanelTest, PopUpOffersRunningThenRecentAndAppendsThePreferred)
{
    // The clock reads 12:00 when r1 starts and 12:01 when r2 starts and the pop-up is built. The
    // timing that ended at 11:50 is then 11 minutes old and still counts as recent. The one that
    // ended at 9:00 is appended because open() prefers it, so it lands at index 3.
    clock().setNow(utcDate(2017, 1, 10, 12));
    HVCDTiming* r1 = running(a1);
    clock().advance(60);
    HVCDTiming* r2 = running(a1);
    HVCDTiming* recent = finished(t, utcDate(2017, 1, 10, 11, 30), utcDate(2017, 1, 10, 11, 50));
    HVCDTiming* old = finished(b, utcDate(2017, 1, 10, 8), utcDate(2017, 1, 10, 9));
    context()->processPendingChanges();
    open(old);
    const QStringList titles = items();
    ASSERT_EQ(titles.size(), 4);
    EXPECT_TRUE(titles[0].endsWith(QStringLiteral(" - now"))) << titles[0].toStdString();
    EXPECT_TRUE(titles[1].endsWith(QStringLiteral(" - now")));
    EXPECT_EQ(titles[2], QStringLiteral("T"));
    EXPECT_TRUE(titles[3].startsWith(QStringLiteral("P"))) << titles[3].toStdString();
    EXPECT_EQ(controller->taskPopUpButton()->currentIndex(), 3);
    EXPECT_EQ(controller->timing(), old);
    (void)r1;
    (void)r2;
    (void)recent;
}

// Opened without a timing (the hot key) while timings are offered: the first one is chosen,
// as the pop-up shows it, and a note typed then is its note; none is lost.
TEST_F(AddNotePanelTest, WithoutATimingTheFirstOfferedIsChosenForTheNote)
{
    HVCDTiming* first = running(a1);
    ASSERT_TRUE(context()->save());
    // Cleared so that the undo name checked below can come only from the note, not from making the
    // timing.
    undo.removeAllActions();
    open();
    EXPECT_EQ(controller->taskPopUpButton()->currentIndex(), 0);
    ASSERT_EQ(controller->timing(), first);
    HVPopoverNotesTextView* notes = controller->noteTextView();
    EXPECT_FALSE(notes->isReadOnly());
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("called back"));
    notes->endEditing();
    settle();
    EXPECT_EQ(first->note(), QStringLiteral("called back"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Timing Notes"));
}

TEST_F(AddNotePanelTest, NoteEditIsOneNamedUndoStepAndSaved)
{
    HVCDTiming* timing = running(a1);
    ASSERT_TRUE(context()->save());
    undo.removeAllActions();
    open(timing);
    HVPopoverNotesTextView* notes = controller->noteTextView();
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("draft"));
    // Eight seconds without typing end the edit.
    clock().advance(HVPopoverNotesTextView::kInactivity);
    settle();
    EXPECT_EQ(timing->note(), QStringLiteral("draft"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Timing Notes"));
    // No undo group is left open; one that was would take later, unrelated changes into the same
    // step.
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_TRUE(app.saved);
}

TEST_F(AddNotePanelTest, DeletedTimingIsWrittenNothingAndDroppedFromThePopUp)
{
    HVCDTiming* timing = running(a1);
    HVCDTiming* other = running(t);
    context()->processPendingChanges();
    open(timing);
    // Leaves an edit unfinished, so that endEditing() later arrives with typed text whose timing
    // has been deleted.
    QTest::keyClicks(controller->noteTextView(), QStringLiteral("x"));
    context()->deleteObject(timing);
    context()->processPendingChanges();
    controller->noteTextView()->endEditing();
    EXPECT_NE(undo.undoActionName(), QStringLiteral("Edit Timing Notes"));
    // The deleted timing must get no row even when it is asked for as the preferred one, which
    // leaves only the other running timing.
    controller->updatePopUpButtonWithPreferredTiming(timing);
    EXPECT_EQ(items().size(), 1);
    // Rows carry the timing's uuid as their data, which identifies them even when two titles are
    // alike.
    EXPECT_EQ(controller->taskPopUpButton()->itemData(0).toString(), other->uuid());
}

TEST_F(AddNotePanelTest, DetachShowsCloseAndPinAndClosingReattaches)
{
    open();
    controller->window()->setAttachedToMenuBar(false);
    // isVisibleTo() tells whether the button would show if the window did. The checks after
    // closing need that, as isVisible() is false for a button in a hidden window.
    EXPECT_FALSE(controller->addButton()->isVisibleTo(controller->window()->widget()));
    EXPECT_TRUE(controller->closeButton()->isVisibleTo(controller->window()->widget()));
    EXPECT_TRUE(controller->pinButton()->isVisibleTo(controller->window()->widget()));
    // A detached panel stays when the menu-bar panel opens.
    controller->closeIfAttachedAndVisible();
    EXPECT_TRUE(controller->isPanelVisible());
    controller->closeClicked();
    EXPECT_FALSE(controller->isPanelVisible());
    EXPECT_TRUE(controller->window()->attachedToMenuBar());
    EXPECT_TRUE(controller->addButton()->isVisibleTo(controller->window()->widget()));
    EXPECT_FALSE(controller->closeButton()->isVisibleTo(controller->window()->widget()));
}

TEST_F(AddNotePanelTest, KeysOfTheNoteView)
{
    HVCDTiming* timing = running(a1);
    context()->processPendingChanges();
    open(timing);
    HVPopoverNotesTextView* notes = controller->noteTextView();
    notes->setFocus();
    ASSERT_FALSE(notes->isReadOnly());
    QTest::keyClicks(notes, QStringLiteral("a"));
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, QStringLiteral("b"));
    EXPECT_EQ(notes->string(), QStringLiteral("a\nb")) << controller->taskPopUpButton()->count(); // a plain Return is a line break
    // Alt+Return presses the add button, which closes the attached panel.
    QTest::keyClick(notes, Qt::Key_Return, Qt::AltModifier);
    EXPECT_FALSE(controller->isPanelVisible());
    open(timing);
    QTest::keyClick(notes, Qt::Key_Escape);
    EXPECT_FALSE(controller->isPanelVisible());
}


// The path over the pop-up: the chosen timing's task, one component per tier, a name holding
// the separator kept whole; nothing (and the pop-up's own title) with no timing.
TEST_F(AddNotePanelTest, ThePathOverThePopUpShowsTheChosenTimingsTask)
{
    // The name contains the separator itself. A path split from joined text would give four parts,
    // P, A, Draft and final, instead of the three expected below.
    a2->setTaskName(QStringLiteral("Draft \u276F final"));
    context()->processPendingChanges();
    HVNotesPathControl* path = controller->notesPathControl();
    QComboBox* popUp = controller->taskPopUpButton();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->popUpButton(), popUp);
    EXPECT_EQ(path->parentWidget(), popUp);

    struct Case
    {
        const char* name;
        // Called in the loop, not while the table is built, so the first case runs before this
        // test has made a timing. Later cases keep the earlier timings, which is why each opens
        // its own explicitly.
        std::function<HVCDTiming*()> make;
        QStringList path;
    };
    const Case cases[] = {
        {"no timing at all", [] { return nullptr; }, {}},
        {"one tier", [this] { return running(t); }, {"T"}},
        {"two tiers", [this] { return running(b); }, {"P", "B"}},
        {"three tiers", [this] { return running(a1); }, {"P", "A", "A1"}},
        {"a name holding the separator", [this] { return running(a2); }, {"P", "A", "Draft \u276F final"}},
    };
    for (const Case& c : cases) {
        HVCDTiming* timing = c.make();
        context()->processPendingChanges();
        open(timing);
        EXPECT_EQ(path->componentNames(), c.path) << c.name;
        EXPECT_EQ(path->showsPath(), !c.path.isEmpty()) << c.name;
        EXPECT_EQ(path->accessibleDescription(), c.path.join(QStringLiteral(" / "))) << c.name;
        if (c.path.isEmpty())
            EXPECT_EQ(popUp->currentText(), QStringLiteral("--")) << c.name;
    }

    // Deleted while shown: the rebuild its notification brings chooses the first timing
    // offered, whose path shows.
    HVCDTiming* shown = controller->timing();
    ASSERT_NE(shown, nullptr);
    context()->deleteObject(shown);
    context()->processPendingChanges();
    controller->updatePopupButtonIfVisible();
    ASSERT_NE(controller->timing(), nullptr);
    EXPECT_EQ(popUp->currentIndex(), 0);
    EXPECT_EQ(controller->timing()->uuid(), popUp->itemData(0).toString());
    EXPECT_EQ(path->componentNames(), controller->timing()->task()->getTaskNameComponents());

    // A rename shows at the next rebuild.
    HVCDTiming* three = running(a1);
    context()->processPendingChanges();
    open(three);
    a->setTaskName(QStringLiteral("Renamed"));
    context()->processPendingChanges();
    controller->updatePopupButtonIfVisible();
    // Only the middle name changed and the timing is the same, so the rebuild has to read the
    // names from the tasks again, not reuse those shown at opening.
    EXPECT_EQ(path->componentNames(), (QStringList{"P", "Renamed", "A1"}));
}

// Over the pop-up's title, clear of its arrow, following its size; a click on it opens the
// pop-up, whose choice the path shows at once (the note follows 0.2 s later).
TEST_F(AddNotePanelTest, AClickOnThePathOpensThePopUpAndThePathFollowsTheChoice)
{
    HVCDTiming* first = running(t);
    clock().advance(60);
    HVCDTiming* second = running(a1);
    context()->processPendingChanges();
    open(first);
    HVNotesPathControl* path = controller->notesPathControl();
    QComboBox* popUp = controller->taskPopUpButton();
    ASSERT_EQ(popUp->count(), 2);
    EXPECT_EQ(path->componentNames(), QStringList{"T"});

    // At 180 the path must be wider than 90 and end left of 172; at 260, wider than 130 and left
    // of 252. Two widths show that it follows the resize.
    for (int width : {180, 260}) {
        popUp->resize(width, popUp->height());
        EXPECT_TRUE(popUp->rect().contains(path->geometry())) << width;
        EXPECT_GT(path->width(), width / 2) << width;
        EXPECT_LT(path->geometry().right(), popUp->width() - 8) << "the arrow stays the pop-up's, at " << width;
    }

    QTest::mouseClick(path, Qt::LeftButton, {}, path->rect().center());
    ASSERT_TRUE(popUp->view()->isVisible()) << "a click on the path opens the pop-up";
    const int index = popUp->findData(second->uuid());
    ASSERT_GE(index, 0);
    // Only moves the highlight in the open list; the Return key makes the choice, as it would for
    // a user.
    popUp->view()->setCurrentIndex(popUp->model()->index(index, 0));
    QTest::keyClick(popUp->view(), Qt::Key_Return);
    EXPECT_FALSE(popUp->view()->isVisible());
    EXPECT_EQ(path->componentNames(), (QStringList{"P", "A", "A1"})) << "the path shows the choice at once";
    // For now the two disagree: the path names the second timing's task while the controller still
    // holds the first, so timing() is not to be relied on straight after a choice.
    EXPECT_EQ(controller->timing(), first);
    clock().advance(0.2);
    settle();
    EXPECT_EQ(controller->timing(), second);
    EXPECT_EQ(path->componentNames(), (QStringList{"P", "A", "A1"}));

    // A right click does not open it.
    QTest::mouseClick(path, Qt::RightButton, {}, path->rect().center());
    EXPECT_FALSE(popUp->view()->isVisible());
}

// A leaf task dragged over the path is not taken: the timing keeps its task, no highlight.
TEST_F(AddNotePanelTest, ThePathRefusesATaskDrop)
{
    HVCDTiming* timing = running(a1);
    ASSERT_TRUE(context()->save());
    undo.removeAllActions();
    open(timing);
    HVNotesPathControl* path = controller->notesPathControl();
    EXPECT_FALSE(path->acceptDrops());
    // The three events keep only a pointer to this data, so it has to outlive them.
    const std::unique_ptr<QMimeData> mime(HVDataSelectionDrag::mimeDataForTask(t->uuid(), true));
    ASSERT_TRUE(HVPathControlDrop::dropAvailable(mime.get(), timing)) << "a drag a timings row would take";

    const QPointF at = path->rect().center();
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction | Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(path, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDragMoveEvent move(at.toPoint(), Qt::MoveAction | Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(path, &move);
    EXPECT_FALSE(move.isAccepted());
    EXPECT_FALSE(path->isDraggingDestination());
    QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(path, &drop);
    EXPECT_FALSE(drop.isAccepted());
    settle();
    EXPECT_EQ(timing->task(), a1);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(path->componentNames(), (QStringList{"P", "A", "A1"}));
}
} // namespace

// The info button's popover: the timing's path, day, start, end and duration, in the zone it
// was recorded in; "now" and a duration counting up while it runs, one refresh chain, ended
// when the popover closes or the timing goes.
TEST_F(AddNotePanelTest, InfoPopoverShowsTheTimingsHeader)
{
    struct Case
    {
        // Tokyo is nine hours ahead of UTC, so 9:00 becomes 6:00 PM and 10:30 becomes 7:30 PM,
        // while the duration stays the same.
        const char* zone;
        const char* start;
        const char* end;
    };
    // 9:00-10:30 UTC seen where it was recorded (an unknown zone: the local zone, UTC here).
    for (const Case& c : {Case{"UTC", "9:00 AM", "10:30 AM"}, Case{"Asia/Tokyo", "6:00 PM", "7:30 PM"},
                          Case{"No/Such_Zone", "9:00 AM", "10:30 AM"}}) {
        HVCDTiming* timing = finished(a1, utcDate(2017, 1, 10, 9), utcDate(2017, 1, 10, 10, 30));
        timing->setTimezone(QString::fromLatin1(c.zone));
        // The locale is fixed because the expected texts use its AM and PM form, whatever the
        // machine is set to.
        const auto texts = HVAddNotePanelInfoViewController::textsFor(*timing, QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(texts.start, QString::fromLatin1(c.start)) << c.zone;
        EXPECT_EQ(texts.end, QString::fromLatin1(c.end)) << c.zone;
        EXPECT_EQ(texts.duration, QStringLiteral("1h 30m 0s")) << c.zone;
        EXPECT_EQ(texts.path, a1->getTaskNameComponents()) << c.zone;
    }

    HVCDTiming* timing = running(a1);
    context()->processPendingChanges();
    open(timing);
    controller->infoButton()->click();
    HVAddNotePanelInfoViewController* info = controller->infoPopover();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->isShown());
    EXPECT_EQ(info->end()->text(), QStringLiteral("now"));
    const QString before = info->duration()->text();
    clock().advance(61);
    settle();
    EXPECT_NE(info->duration()->text(), before);
    // The text has changed, so a refresh has run, and the next is already waiting: each step of
    // the chain schedules the following one.
    EXPECT_TRUE(scheduler().isScheduled(info, HVAddNotePanelInfoViewController::kUpdateDurationKey));
    // Shown again: still one chain.
    const int pending = scheduler().pendingCount();
    controller->infoButton()->click();
    // A second chain would add an entry, so the count may fall but not rise.
    EXPECT_LE(scheduler().pendingCount(), pending);
    EXPECT_TRUE(scheduler().isScheduled(info, HVAddNotePanelInfoViewController::kUpdateDurationKey));
    info->close();
    EXPECT_FALSE(scheduler().isScheduled(info, HVAddNotePanelInfoViewController::kUpdateDurationKey));

    // Deleted while shown: the popover goes and nothing is read from the deleted timing.
    controller->infoButton()->click();
    // The pointer from the first click is used again here, so close() must hide the popover and
    // keep the object.
    ASSERT_TRUE(info->isShown());
    context()->deleteObject(timing);
    context()->processPendingChanges();
    // Moves time on after the deletion, so a refresh left in the scheduler would get its chance to
    // run.
    clock().advance(1);
    settle();
    EXPECT_FALSE(info->isShown());
    EXPECT_FALSE(scheduler().isScheduled(info, HVAddNotePanelInfoViewController::kUpdateDurationKey));
}
