// The notes under the rows, on the manual clock and scheduler: the 10-second save, the end
// of an edit (focus, Escape, the shell), reloads while a note is typed, a timing deleted
// while its note is edited, the row growing with its note, and the copies of a set's note.
#include "TimingsDisplayFixture.h"

#include "timings/data/HVTimedEntriesArrayController.h"
#include "timings/row/HVTimingNoteTextView.h"
#include "timings/table/HVTimedEntriesTableViewDelegate.h"

#include "app/menu/MainMenuNames.h"
#include "app/store/AppNotifications.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"

#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <QTextCursor>

namespace {

// Types into the note views under the rows and checks when the text reaches the store, how it is
// trimmed and how many undo steps it makes. A pause of ten seconds saves the note trimmed, while
// the end of an edit saves it as typed. Time passes only through clock().advance() and the
// scheduler, so a test decides which of the two saves happens. storedNote() reads through a new
// context and therefore sees only what was really saved.
class TimingsNoteViewTest : public TimingsDisplayFixture
{
protected:
    void SetUp() override
    {
        TimingsDisplayFixture::SetUp();
        // The notes are written and saved before the display is made, then their undo steps are
        // dropped so that the tests count only their own.
        for (HVCDTiming* timing : t->timings())
            timing->setNote(QStringLiteral("Meeting"));
        ASSERT_TRUE(context()->save());
        undo.removeAllActions();
        makeDisplay();
        display->tableDelegate()->setShowNotes(true);
        settle();
        // Qt gives keyboard focus only within the active window, and the start and end of a note's
        // edit depend on that focus.
        QApplication::setActiveWindow(&window);
    }
    // Row 1 is T's timing, 8:00-8:10 on 13 January, with the note "Meeting".
    HVTimingNoteTextView* note(int row) const { return cell(row)->noteTextView(); }
    HVCDTiming* timing() const { return t->timings().first(); }
    // Types at the end of row 1's note.
    HVTimingNoteTextView* typeInto(const QString& text)
    {
        HVTimingNoteTextView* view = note(1);
        view->setFocus();
        view->moveCursor(QTextCursor::End);
        QTest::keyClicks(view, text);
        return view;
    }
    // Moving the focus to the table ends the note's edit. The events are delivered before settle()
    // so that the save is done when a test goes on.
    void leave()
    {
        table()->setFocus();
        QCoreApplication::processEvents();
        settle();
    }
    QString storedNote()
    {
        auto fresh = freshContext();
        const HVCDTask* task = HVCDTask::getCoreDataTaskWithUUID(t->uuid(), fresh.get());
        return task && !task->timings().isEmpty() ? task->timings().first()->note() : QStringLiteral("<none>");
    }
};

TEST_F(TimingsNoteViewTest, APauseSavesTheTrimmedNoteOnceAndReloadsLeaveTheTypedTextAlone)
{
    ASSERT_TRUE(note(1));
    EXPECT_EQ(note(1)->toPlainText(), QStringLiteral("Meeting"));
    EXPECT_FALSE(note(1)->isReadOnly());
    HVTimingNoteTextView* view = typeInto(QStringLiteral(" agenda  "));
    EXPECT_TRUE(view->isEditing());
    // 9.9 seconds is just short of the ten-second save, and the further 0.2 goes past it at 10.1.
    clock().advance(9.9);
    EXPECT_FALSE(undo.canUndo());
    clock().advance(0.2);
    // The pause save drops the two trailing spaces in the store, while the view keeps them.
    EXPECT_EQ(storedNote(), QStringLiteral("Meeting agenda"));
    EXPECT_EQ(undo.numberOfUndoActions(), 1u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Timing Notes"));

    // The save's reload of the notes keeps what is being typed, trailing spaces included.
    NotificationCenter::defaultCenter().post(AppNotifications::HVReloadTimingNotes);
    settle();
    EXPECT_EQ(note(1)->toPlainText(), QStringLiteral("Meeting agenda  "));
    // A key typed after the reload shows that the cursor still stands at the end. Backspace then
    // restores the text for the last check.
    QTest::keyClicks(view, QStringLiteral("x"));
    EXPECT_EQ(note(1)->toPlainText(), QStringLiteral("Meeting agenda  x"));
    QTest::keyClick(view, Qt::Key_Backspace);

    // Leaving saves the text as typed, one more step.
    leave();
    EXPECT_FALSE(note(1)->isEditing());
    // The stored note was trimmed, so the text with its two spaces differs from it and makes the
    // second step.
    EXPECT_EQ(storedNote(), QStringLiteral("Meeting agenda  "));
    EXPECT_EQ(undo.numberOfUndoActions(), 2u);
}

TEST_F(TimingsNoteViewTest, TheEndOfAnEditSavesAsTyped)
{
    struct Case
    {
        const char* name;
        bool replace;
        const char* typed;
        Qt::Key key; // Escape, or 0: the shell's end of in-place edits
        const char* stored;
    };
    // Trailing spaces survive the end of an edit, but a note of nothing but spaces becomes an
    // empty one.
    const Case cases[] = {
        {"escape keeps the spaces", false, " x  ", Qt::Key_Escape, "Meeting x  "},
        {"the shell ends the edit", false, " y", Qt::Key(0), "Meeting y"},
        {"a blank note is stored empty", true, "   ", Qt::Key_Escape, ""},
    };
    for (const Case& c : cases) {
        // Each case starts again from "Meeting"; the undo stack is cleared after that reset, not
        // before it.
        timing()->setNote(QStringLiteral("Meeting"));
        ASSERT_TRUE(context()->save());
        settle();
        undo.removeAllActions();
        HVTimingNoteTextView* view = note(1);
        ASSERT_TRUE(view) << c.name;
        view->setFocus();
        if (c.replace)
            view->selectAll();
        else
            view->moveCursor(QTextCursor::End);
        QTest::keyClicks(view, QString::fromLatin1(c.typed));
        if (c.key == Qt::Key(0))
            display->endInPlaceEditing();
        else
            QTest::keyClick(view, c.key);
        EXPECT_FALSE(view->isEditing()) << c.name;
        // The store is read before leave(), so the key or the shell's call must have saved by
        // itself.
        EXPECT_EQ(storedNote(), QLatin1String(c.stored)) << c.name;
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Timing Notes")) << c.name;
        if (c.replace) {
            EXPECT_TRUE(view->toPlainText().isEmpty()) << c.name;
        }
        leave();
        // Moving the focus away after the edit has ended must not save a second time.
        EXPECT_EQ(undo.numberOfUndoActions(), 1u) << c.name;
    }
}

TEST_F(TimingsNoteViewTest, ATimingDeletedWhileItsNoteIsEditedIsNotWritten)
{
    typeInto(QStringLiteral(" more"));
    // The menu's delete acts on the selection, so the row is selected first, with the typed text
    // still unsaved.
    table()->selectRowIndexes({1}, false);
    NotificationCenter::defaultCenter().post(MainMenuNotifications::DeleteTiming);
    ASSERT_EQ(storedTimings(), 5);
    undo.removeAllActions();
    // This passes the ten-second save, and leave() then tries the end of the edit. Neither may
    // write to the deleted timing.
    clock().advance(10.5);
    leave();
    clock().advance(3.5);
    settle();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(storedTimings(), 5);
}

TEST_F(TimingsNoteViewTest, TheRowGrowsWithItsNoteAtOnce)
{
    const int before = table()->rectOfRow(1).height();
    HVTimingNoteTextView* view = typeInto(QString());
    view->moveCursor(QTextCursor::End);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, QStringLiteral("second line"));
    // Only the due work is run and the clock stands still, so the row grows without waiting for
    // the save.
    scheduler().runDue();
    // The second line adds 23 pixels to the row.
    EXPECT_EQ(table()->rectOfRow(1).height(), before + 23);
    // The delegate's cache must hold the height the view reports, since both have to agree on the
    // row's size.
    EXPECT_EQ(display->tableDelegate()->noteHeightCache().heightFor(timing()), view->reportedHeight());
    // Typing on the same line keeps the height.
    QTest::keyClicks(view, QStringLiteral("!"));
    scheduler().runDue();
    EXPECT_EQ(table()->rectOfRow(1).height(), before + 23);
}

TEST_F(TimingsNoteViewTest, ALargePastedNoteIsKeptAsPlainText)
{
    QString big;
    // The line mixes umlauts, a character outside the basic plane and literal markup, so a loss in
    // encoding or a reading as HTML would change the stored text.
    const QString line = QStringLiteral("Zeile \u00e4\u00f6\u00fc \U0001F600 <b>not bold</b> ") + QString(60, u'x') + u'\n';
    // size() counts UTF-16 units. Whole lines are added until there are at least a million, so the
    // note ends with a newline, which must be kept too.
    while (big.size() < 1'000'000)
        big += line;
    HVTimingNoteTextView* view = note(1);
    view->setFocus();
    view->selectAll();
    view->insertPlainText(big);
    leave();
    EXPECT_EQ(storedNote(), big);
}

TEST_F(TimingsNoteViewTest, ASetsNoteShowsItsTagsAndCopiesWithoutThem)
{
    // A second timing of the same task on the same day makes compact mode show both as one set.
    finished(t, utcDate(2017, 1, 13, 9), utcDate(2017, 1, 13, 9, 30), QStringLiteral("Review"));
    ASSERT_TRUE(context()->save());
    setCompact(true);
    NotificationCenter::defaultCenter().post(MainWindowNotifications::TimeIntervalChanged);
    settle();
    settle();
    // The rows differ in compact mode, so the set's row is found by its task.
    int row = -1;
    for (int i = 0; i < display->arrayController()->count(); ++i)
        if (display->arrayController()->itemAt(i)->task() == t)
            row = i;
    ASSERT_GE(row, 0);
    undo.removeAllActions();
    HVTimingNoteTextView* view = note(row);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_TRUE(view->hasTimeTags());
    EXPECT_FALSE(view->toPlainText().contains(QStringLiteral("tttt")));

    // Copy Special acts in the focused view only.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    table()->setFocus();
    NotificationCenter::defaultCenter().post(MainMenuNotifications::CopySpecial);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    view->setFocus();
    NotificationCenter::defaultCenter().post(MainMenuNotifications::CopySpecial);
    const QString special = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(special.contains(QStringLiteral("Meeting")) && special.contains(QStringLiteral("Review"))) << special.toStdString();
    // Neither note contains a digit, so any digit found would come from a time tag.
    EXPECT_FALSE(special.contains(QRegularExpression(QStringLiteral("\\d")))) << special.toStdString();
    // Copy writes each duration before its note.
    view->selectAll();
    view->copy();
    // A line ending in a colon has to stand directly before the note's text.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral(":\nMeeting")))
        << QGuiApplication::clipboard()->text().toStdString();
    // A set's note is never written.
    leave();
    EXPECT_FALSE(undo.canUndo());
}

} // namespace
