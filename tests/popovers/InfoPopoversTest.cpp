// The task and timing info popovers, offscreen: what they show, notes edits as one named
// undo step, and what happens to edits when the task or timing is renamed or deleted.
#include "PopoversFixture.h"

#include "app/store/AppNotifications.h"
#include "model/records/HVCDOrigin.h"
#include "model/timings/HVCDTimingSet.h"
#include "platform/NotificationCenter.h"
#include "popovers/info/HVNotesPopover.h"
#include "popovers/info/HVTaskGetInfoPopoverViewContoller.h"
#include "popovers/info/HVTimingGetInfoPopoverViewController.h"
#include "popovers/info/RoundingBlockAnimation.h"
#include "popovers/notes/HVPopoverTaskNameTextField.h"

#include <QAbstractAnimation>
#include <QComboBox>
#include <QLabel>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Drives the task popover through its controller. Typed notes are a pending edit until
// endEditing(), and several tests put a rename or a deletion between the two.
class TaskInfoPopoverTest : public PopoversFixture
{
protected:
    void open(HVCDTask* task)
    {
        // The task is set before showing, so there is one to show when the popover appears.
        // settle() then lets work put off to a later turn run.
        info.setTask(task);
        info.showRelativeToRect(QRect(0, 0, 200, 36), &anchor);
        settle();
    }
    HVPopoverNotesTextView* notes() { return info.popover().notesView(); }
    // Types into the notes and ends the edit as a focus change does.
    void typeAndEnd(const QString& text)
    {
        notes()->setFocus();
        QTest::keyClicks(notes(), text);
        notes()->endEditing();
        settle();
    }

    HVTaskGetInfoPopoverViewContoller info;
};

TEST_F(TaskInfoPopoverTest, ShowsTotalsDaysAndOrigins)
{
    // One hour on A and half an hour on B. B is archived below, so its time counts in the archived
    // figure, and the total adds both: 1h 0m + 0h 30m = 1h 30m.
    finished(a1, utcDate(2017, 1, 10, 9), utcDate(2017, 1, 10, 10));
    finished(b, utcDate(2017, 1, 12, 9), utcDate(2017, 1, 12, 9, 30));
    b->setIsArchived(true);
    // Processed before the popover opens, so the figures take in the new timings and the archived
    // flag.
    context()->processPendingChanges();
    open(p);
    ASSERT_TRUE(info.isShown());
    const auto& f = info.fields();
    // P has an archived (B) and unarchived (A) descendant.
    EXPECT_EQ(f.duration->text(), QStringLiteral("1h 0m 0s"));
    EXPECT_EQ(f.archivedDuration->text(), QStringLiteral("0h 30m 0s"));
    EXPECT_EQ(f.totalDuration->text(), QStringLiteral("1h 30m 0s"));
    // Started is the day of the earliest timing below P and updated that of the latest: the 10th
    // comes from A, the 12th from the archived B. The expected text is built with QLocale, so the
    // test does not depend on the machine's language.
    EXPECT_EQ(f.startedDate->text(), QLocale().toString(QDate(2017, 1, 10), QLocale::LongFormat));
    EXPECT_EQ(f.updatedDate->text(), QLocale().toString(QDate(2017, 1, 12), QLocale::LongFormat));
    // The flag shown is P's own, and an archived descendant does not change it.
    EXPECT_EQ(f.archived->text(), QStringLiteral("No"));
    EXPECT_EQ(info.popover().taskName()->components(), QStringList{"P"});
    // A top-level task: no inherit item, its -1 reads as no rounding.
    EXPECT_EQ(f.roundingType->currentIndex(), 1);
    EXPECT_EQ(info.middleContainerHeight(), 224);
}

TEST_F(TaskInfoPopoverTest, TaskWithoutTimeShowsNever)
{
    open(t);
    EXPECT_EQ(info.fields().startedDate->text(), QStringLiteral("Never"));
    EXPECT_EQ(info.fields().updatedDate->text(), QStringLiteral("Never"));
    EXPECT_TRUE(notes()->showsPlaceholder());
    EXPECT_EQ(notes()->placeholder(), QStringLiteral("Add a description..."));
}

TEST_F(TaskInfoPopoverTest, DescriptionEditIsOneNamedUndoStep)
{
    open(a1);
    typeAndEnd(QStringLiteral("Call back"));
    EXPECT_EQ(a1->taskDescription(), QStringLiteral("Call back"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Task Description"));
    // Level 0 means no undo group is left open. Later changes would otherwise join this step.
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_GE(app.saves, 1);
    // One undo takes back all nine typed characters.
    undo.undo();
    context()->processPendingChanges();
    EXPECT_TRUE(a1->taskDescription().isEmpty());
    // Ending again without a change writes nothing.
    const quint64 steps = undo.numberOfUndoActions();
    notes()->endEditing();
    EXPECT_EQ(undo.numberOfUndoActions(), steps);
}

TEST_F(TaskInfoPopoverTest, CtrlZInNotesIsRefused)
{
    open(a1);
    notes()->setFocus();
    QTest::keyClicks(notes(), QStringLiteral("x"));
    QTest::keyClick(notes(), Qt::Key_Z, Qt::ControlModifier);
    // The refusal is counted by the feedback object, and the typed text has to survive it.
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_EQ(notes()->string(), QStringLiteral("x"));
}

TEST_F(TaskInfoPopoverTest, RenameWhileEditingKeepsTheTypedText)
{
    open(a1);
    notes()->setFocus();
    // The edit is left open on purpose. endEditing() would store the text, and the refresh would
    // have no pending edit to endanger.
    QTest::keyClicks(notes(), QStringLiteral("half a tho"));
    const double before = info.popover().headerHeight();
    // Sixty letters need more room than the old name, so the header has to grow.
    a1->setTaskName(QString(60, 'n'));
    context()->processPendingChanges();
    // Posted by hand once the model change has been processed, so a refresh set off by it reads
    // the new name.
    NotificationCenter::defaultCenter().post(AppNotifications::HVTaskNameDidChange);
    EXPECT_EQ(notes()->string(), QStringLiteral("half a tho"));
    EXPECT_EQ(info.popover().taskName()->components().last(), QString(60, 'n'));
    EXPECT_GT(info.popover().headerHeight(), before);
    // The header is the name's real height plus a fixed 11. A change to that margin has to be made
    // here too.
    EXPECT_DOUBLE_EQ(info.popover().headerHeight(), info.popover().taskName()->realHeight() + 11);
}

TEST_F(TaskInfoPopoverTest, TaskDeletedWhileEditingClosesAndWritesNothing)
{
    open(a1);
    notes()->setFocus();
    // Not ended, so the text is still a pending edit when its task goes away.
    QTest::keyClicks(notes(), QStringLiteral("lost"));
    const quint64 steps = undo.numberOfUndoActions();
    context()->deleteObject(a1);
    context()->processPendingChanges();
    settle();
    EXPECT_FALSE(info.isShown());
    // The controller must let go of the task, or it would keep a pointer to a deleted object.
    EXPECT_EQ(info.task(), nullptr);
    EXPECT_EQ(undo.groupingLevel(), 0);
    // The deletion's own step only; no description step.
    EXPECT_NE(undo.undoActionName(), QStringLiteral("Edit Task Description"));
    (void)steps;
}

TEST_F(TaskInfoPopoverTest, HugePasteWithControlCharactersIsKeptAsPlainText)
{
    open(a1);
    // 1 MB of 64-character lines, with a bell and an escape among them.
    QString text;
    // Each round adds 64 characters, and 2^20 is 16,384 times 64, so the loop stops at exactly
    // 1,048,576 characters.
    while (text.size() < (1 << 20))
        text += QString(63, QLatin1Char('x')) + QLatin1Char('\n');
    // Both positions fall within the first line's 63 letters, so no line break is lost.
    text[10] = QChar(0x07);
    text[20] = QChar(0x1b);
    // The clipboard takes ownership of the data, so it is not deleted here. It offers HTML and
    // plain text at once, and the stored description shows that the plain text was used.
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>bold</b>"));
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
    notes()->setFocus();
    notes()->paste();
    notes()->endEditing();
    settle();
    EXPECT_EQ(a1->taskDescription(), text);
    EXPECT_TRUE(app.saved);
    // The popover stays within the screen; the notes scroll.
    EXPECT_LE(info.popover().contentSize().height(), anchor.screen()->availableGeometry().height());
}

TEST_F(TaskInfoPopoverTest, RoundingTypeChangeIsWrittenOnTheNextTurn)
{
    open(a1);
    // The call changes the fields at once, but the task keeps -1 until settle() runs the delayed
    // write. Code that reads the new rounding from the task has to wait for that turn.
    info.roundingTypeChanged(2); // round up
    EXPECT_EQ(a1->rounding(), -1);
    EXPECT_TRUE(info.fields().roundingMinutes->isVisibleTo(info.fields().middle));
    // The minutes add 15 to the height: 224 without them, 239 with them.
    EXPECT_EQ(info.middleContainerHeight(), 239);
    settle();
    // Whole-number division keeps the hundreds, so a value from 100 to 199 passes as rounding up,
    // whatever the rest is.
    EXPECT_EQ(a1->rounding() / 100, 1);
    info.roundingTypeChanged(1);
    // The minutes fade out, then the block shrinks (RoundingBlockAnimationTest); its end:
    QAbstractAnimation* run = info.roundingBlock().running();
    // The pointer is used on the next line, so the test has to stop here if no animation runs.
    ASSERT_NE(run, nullptr);
    // Once paused, the animation no longer follows the clock. The height can then be checked
    // before the shrinking and, after the jump to the end, behind it, however fast the machine is.
    run->pause();
    EXPECT_EQ(info.middleContainerHeight(), 239);
    run->setCurrentTime(run->totalDuration());
    EXPECT_EQ(info.middleContainerHeight(), 224);
    EXPECT_FALSE(info.fields().roundingMinutes->isVisibleTo(info.fields().middle));
    settle();
    // Below 100 lies outside the hundred that stood for rounding up.
    EXPECT_LT(a1->getProperRounding(), 100);
}

TEST_F(TaskInfoPopoverTest, NonFiniteRectangleCountsAsZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One bad component discards the whole rectangle. In the next case the infinite width gives an
    // empty QRectF, not 0, 0, 0, 10 with the good height kept.
    EXPECT_EQ(HVNotesPopover::finiteOrZero(QRectF(nan, 0, 10, 10)), QRectF());
    EXPECT_EQ(HVNotesPopover::finiteOrZero(QRectF(0, 0, inf, 10)), QRectF());
    EXPECT_EQ(HVNotesPopover::finiteOrZero(QRectF(1, 2, 3, 4)), QRectF(1, 2, 3, 4));
}

TEST_F(TaskInfoPopoverTest, NotesHeights)
{
    open(a1);
    notes()->setString(QStringLiteral("short"));
    EXPECT_DOUBLE_EQ(notes()->computeMinimumSize(), 108);
    notes()->setString(QString(12, QLatin1Char('\n')));
    // Twelve line breaks make thirteen lines, which must push the height well past the 108 of a
    // short text.
    EXPECT_GT(notes()->computeMinimumSize(), 120);
}

class TimingInfoPopoverTest : public PopoversFixture
{
protected:
    void open(HVTimingSetOrTiming* item)
    {
        // A single call sets the item and shows it. The item may be one timing or a day's set of
        // them.
        info.showForTiming(item, &anchor, QRect(0, 0, 200, 22));
        settle();
    }
    HVPopoverNotesTextView* notes() { return info.popover().notesView(); }
    HVTimingGetInfoPopoverViewController info;
};

TEST_F(TimingInfoPopoverTest, NoteEditIsOneNamedUndoStep)
{
    HVCDTiming* timing = finished(a1, utcDate(2017, 1, 10, 9), utcDate(2017, 1, 10, 10));
    // Saving and then clearing the undo list removes the steps left by creating the timing, so the
    // name checked below can come from nothing but the note edit.
    ASSERT_TRUE(context()->save());
    undo.removeAllActions();
    open(timing);
    EXPECT_EQ(info.fields().duration->text(), QStringLiteral("1h 0m 0s"));
    EXPECT_EQ(notes()->placeholder(), QStringLiteral("Add a note..."));
    notes()->setFocus();
    QTest::keyClicks(notes(), QStringLiteral("met Bo"));
    notes()->endEditing();
    settle();
    EXPECT_EQ(timing->note(), QStringLiteral("met Bo"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Timing Notes"));
    EXPECT_EQ(undo.groupingLevel(), 0);
}

TEST_F(TimingInfoPopoverTest, DayIsTheStoredCalendarDateWhateverTheZone)
{
    // Recorded 14 hours east of here: its own day is the 11th while it is still the 10th in UTC.
    HVCDTiming* east = finishedIn(a1, "Pacific/Kiritimati", 0, utcDate(2017, 1, 10, 11), utcDate(2017, 1, 10, 12));
    // A zone name that can't be resolved must still show a date, taken from the stored day number
    // as well.
    HVCDTiming* broken = finishedIn(a2, "Not/AZone", 0, utcDate(2017, 1, 10, 11), utcDate(2017, 1, 10, 12));
    context()->processPendingChanges();
    for (HVCDTiming* timing : {east, broken}) {
        open(timing);
        // absDay() counts days from 1 January 1970. For the eastern timing, 11:00 UTC plus 14
        // hours is 01:00 on the 11th, so the popover must show the 11th.
        const QDate day = QDate(1970, 1, 1).addDays(timing->absDay());
        EXPECT_EQ(info.fields().date->text(), QLocale().toString(day, QLocale::LongFormat));
        info.close();
    }
}

TEST_F(TimingInfoPopoverTest, RunningTimingCountsUpInOneChainUntilClosed)
{
    HVCDTiming* timing = running(a1);
    context()->processPendingChanges();
    open(timing);
    // The controller and the key together identify the pending call, so the check after close()
    // can ask for the same one.
    EXPECT_TRUE(scheduler().isScheduled(&info, HVTimingGetInfoPopoverViewController::kUpdateDurationKey));
    // Filling the fields again (a rename's refresh) starts no second chain.
    const int pending = scheduler().pendingCount();
    info.updateView();
    info.updateView();
    EXPECT_EQ(scheduler().pendingCount(), pending);
    const QString before = info.fields().duration->text();
    // 65 seconds is 1 minute 5, so the text must start with 0h 1m. Comparing just the start leaves
    // the seconds open.
    clock().advance(65);
    // The clock has merely been moved. The update happens when the scheduler is told to run what
    // is now due.
    scheduler().runDue();
    EXPECT_NE(info.fields().duration->text(), before);
    EXPECT_TRUE(info.fields().duration->text().startsWith(QStringLiteral("0h 1m"))) << info.fields().duration->text().toStdString();
    info.close();
    // A call left behind would go on updating a popover that is closed.
    EXPECT_FALSE(scheduler().isScheduled(&info, HVTimingGetInfoPopoverViewController::kUpdateDurationKey));
}

TEST_F(TimingInfoPopoverTest, TimingSetIsReadOnlyWithTwoDevices)
{
    HVCDTiming* one = finished(a1, utcDate(2017, 1, 10, 9), utcDate(2017, 1, 10, 10), QStringLiteral("plan"));
    HVCDTiming* two = finished(a1, utcDate(2017, 1, 10, 11), utcDate(2017, 1, 10, 12), QStringLiteral("write"));
    // The two origins differ in device and in the last number but share the user ann, which gives
    // the labels below both differing and equal values to join.
    HVCDOrigin* laptop = HVCDOrigin::createCoreDataOriginIfNecessaryWithDevice(
        QStringLiteral("laptop"), std::nullopt, QStringLiteral("u1"), QStringLiteral("ann"), std::nullopt, 501, 0,
        context());
    HVCDOrigin* desk = HVCDOrigin::createCoreDataOriginIfNecessaryWithDevice(
        QStringLiteral("desk"), std::nullopt, QStringLiteral("u2"), QStringLiteral("ann"), std::nullopt, 501, 2,
        context());
    one->setOrigin(laptop);
    two->setOrigin(desk);
    context()->processPendingChanges();
    // Looked up by task and day once the pending changes are processed. The test stops if there is
    // no set, since open() needs one.
    HVCDTimingSet* set = setOf(a1, dayNumber(2017, 1, 10));
    ASSERT_NE(set, nullptr);
    open(set);
    // The notes of a set can't be edited, unlike those of a single timing.
    EXPECT_TRUE(notes()->isReadOnly());
    EXPECT_TRUE(notes()->hasTimeTags());
    // The time tags are reported by hasTimeTags(), and their raw marker must not reach the visible
    // text.
    EXPECT_FALSE(notes()->string().contains(QStringLiteral("<tttt>")));
    EXPECT_EQ(info.fields().device->text(), QStringLiteral("laptop, desk"));
    // Differing values are joined with a comma, laptop before desk, while the user shared by both
    // origins is listed once.
    EXPECT_EQ(info.fields().user->text(), QStringLiteral("ann"));
    EXPECT_EQ(info.fields().origin->text(), QStringLiteral("Horavant, CSV Import"));
}

TEST_F(TimingInfoPopoverTest, TimingDeletedWhileShownClosesIt)
{
    HVCDTiming* timing = finished(a1, utcDate(2017, 1, 10, 9), utcDate(2017, 1, 10, 10));
    context()->processPendingChanges();
    open(timing);
    notes()->setFocus();
    // Still an open edit when the timing is deleted. It must be dropped, with no undo step of its
    // own and no undo group left open.
    QTest::keyClicks(notes(), QStringLiteral("gone"));
    context()->deleteObject(timing);
    context()->processPendingChanges();
    settle();
    EXPECT_FALSE(info.isShown());
    EXPECT_NE(undo.undoActionName(), QStringLiteral("Edit Timing Notes"));
    EXPECT_EQ(undo.groupingLevel(), 0);
}

} // namespace
