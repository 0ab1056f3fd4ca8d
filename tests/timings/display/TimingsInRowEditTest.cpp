// Editing a row's day, start and end in place, on the manual clock and scheduler: typed
// values with live correction, the commit one pass after the focus left as one "Modify
// Timing" step, unchanged edits, a timing deleted while edited, the shell's end of in-place
// edits, and a day moved out of the range; the duration typed in the row.
#include "TimingsDisplayFixture.h"

#include "timings/data/HVTimedEntriesArrayController.h"
#include "timings/row/HVTimedEntriesDatePicker.h"
#include "timings/row/HVTimedEntriesDurationEditor.h"

#include "controls/durationpicker/HVDurationPicker.h"
#include "controls/durationpicker/HVDurationPickerTextField.h"
#include "model/timings/HVCDTiming.h"
#include "platform/Clock.h"

#include <QLineEdit>
#include <QLocale>

namespace {

// Drives the row's in-place editors as a user would: a double click opens the editor over a field,
// key clicks change it, and Return, Escape or a lost focus ends it. The write comes on a later
// scheduler pass, so a test must run the due work before it reads the timing, unless it calls
// endInPlaceEditing(), which writes at once. Results are read from three places: the timing's own
// dates, the undo stack and the row's painted fields. Tests that look at the undo stack for
// absence of a step clear it first or start with it empty.
class TimingsInRowEditTest : public TimingsDisplayFixture
{
protected:
    void SetUp() override
    {
        // The default locale has to be set before the base SetUp() and makeDisplay(), because Qt
        // widgets take it when they are constructed.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TimingsDisplayFixture::SetUp();
        makeDisplay();
        // The table starts with the focus, so that a later move of the focus into an editor and
        // back is a real change.
        table()->setFocus();
    }
    void TearDown() override
    {
        TimingsDisplayFixture::TearDown();
        // The default locale is global to the process. It is put back only after the display is
        // torn down, so that later tests do not inherit the German one.
        QLocale::setDefault(QLocale::c());
    }
    // Row 1 is T, 8:00-8:10 on 13 January.
    HVCDTiming* rowTiming(int row) const { return dynamic_cast<HVCDTiming*>(display->arrayController()->objectAt(row)); }
    // Ends an edit by taking the focus away. The order matters: the focus change and its events
    // come first, since they schedule the commit, then runDue() carries it out, and settle() lets
    // the display catch up.
    void leave()
    {
        table()->setFocus();
        QCoreApplication::processEvents();
        scheduler().runDue();
        settle();
    }
    // Gives both ends as day and time in UTC, for example "13 08:00-13 08:10", so a move to
    // another day shows as well. Both dates are dereferenced, so the timing must have an end; a
    // running one must not be passed.
    static QString times(const HVCDTiming* t)
    {
        const QTimeZone utc = QTimeZone::utc();
        return t->startDate()->toQDateTime(utc).toString(QStringLiteral("d HH:mm")) + QLatin1Char('-')
               + t->endDate()->toQDateTime(utc).toString(QStringLiteral("d HH:mm"));
    }
};


TEST_F(TimingsInRowEditTest, TypedTimesCommitAsOneStep)
{
    struct Case
    {
        const char* name;
        bool end;
        const char* typed;
        Qt::Key finish;
        const char* stored;
        bool step;
    };
    // A new start keeps the length: 08:00-08:10 with 09:30 typed becomes 09:30-09:40. A new end
    // keeps the start unless it falls before it: 07:00 pulls the start back to 07:00 and leaves a
    // timing of zero length. Escape is used in one case to show that it writes like Return and
    // does not cancel.
    const Case cases[] = {
        {"start moves the end along", false, "0930", Qt::Key_Return, "13 09:30-13 09:40", true},
        {"end before the start moves the start", true, "0700", Qt::Key_Escape, "13 07:00-13 07:00", true},
        {"end later", true, "0845", Qt::Key_Return, "13 08:00-13 08:45", true},
        {"unchanged writes nothing", false, "0800", Qt::Key_Return, "13 08:00-13 08:10", false},
    };
    for (const Case& c : cases) {
        // With the stack emptied for each case, canUndo() below speaks of this case's edit alone.
        undo.removeAllActions();
        HVCDTiming* timing = rowTiming(1);
        // Each case relies on the one before having been undone, so the starting times are checked
        // again.
        ASSERT_EQ(times(timing), QStringLiteral("13 08:00-13 08:10")) << c.name;
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, over(1, c.end ? Field::End : Field::Start));
        HVTimedEntriesDatePicker* editor = display->inRowEditor();
        ASSERT_TRUE(editor) << c.name;
        ASSERT_TRUE(editor->hasFocus()) << c.name;
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        QTest::keyClick(editor, c.finish);
        // The finishing key itself hands the focus back to the table; this is checked before the
        // scheduled pass runs.
        EXPECT_TRUE(table()->hasFocus()) << c.name;
        scheduler().runDue();
        settle();
        EXPECT_FALSE(display->inRowEditor()) << c.name;
        EXPECT_EQ(times(timing), QLatin1String(c.stored)) << c.name;
        EXPECT_EQ(undo.canUndo(), c.step) << c.name;
        if (c.step) {
            EXPECT_EQ(undo.undoActionName(), QStringLiteral("Modify Timing")) << c.name;
            // Undo and save put 08:00-08:10 back for the next case. The unchanged case has no step
            // to undo and needs no reset.
            undo.undo();
            ASSERT_TRUE(context()->save());
            settle();
        }
    }
}

// An in-row editor stands inside its own field, its text in full: the separator and the
// other time beside it stay in sight.
TEST_F(TimingsInRowEditTest, AnEditorStandsInsideItsOwnField)
{
    const QList<Field> fields{Field::Day, Field::Start, Field::Dash, Field::End};
    // The dash cannot be edited, so it is left out here and appears only among the fields that
    // must stay uncovered.
    for (const Field field : {Field::Day, Field::Start, Field::End}) {
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, over(1, field));
        HVTimedEntriesDatePicker* editor = display->inRowEditor();
        ASSERT_TRUE(editor);
        // fieldRect() answers in the cell's coordinates. They are mapped to the viewport so that
        // they can be compared with the editor's geometry.
        const auto inViewport = [&](Field f) {
            const QRect r = cell(1)->fieldRect(f);
            return QRect(cell(1)->mapTo(table()->viewport(), r.topLeft()), r.size());
        };
        const QRect placed = editor->geometry();
        EXPECT_TRUE(inViewport(field).contains(placed)) << int(field);
        for (const Field other : fields)
            if (other != field)
                EXPECT_FALSE(placed.intersects(inViewport(other))) << int(field) << " covers " << int(other);
        // The text's width plus 4 pixels has to fit into the editor, otherwise part of the time or
        // day would be cut off.
        EXPECT_LE(QFontMetrics(editor->font()).horizontalAdvance(editor->text()) + 4, placed.width()) << int(field);
        // The editor is closed completely before the next field is opened, so each round measures
        // a new edit.
        QTest::keyClick(editor, Qt::Key_Escape);
        leave();
        ASSERT_FALSE(display->inRowEditor());
    }
}

// Return ends a duration edit in the row and writes it, as Escape does.
TEST_F(TimingsInRowEditTest, ReturnEndsTheDurationEditAndWritesIt)
{
    HVCDTiming* timing = rowTiming(1);
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, over(1, Field::Duration));
    HVTimedEntriesDurationEditor* editor = display->durationEditor();
    ASSERT_TRUE(editor);
    // Only the hours change: 0h 10m becomes 1h 10m, which moves the end from 08:10 to 09:10.
    QTest::keyClicks(editor->hours(), QStringLiteral("1"));
    QTest::keyClick(editor->hours(), Qt::Key_Return);
    // The steps of leave() are repeated here without its setFocus(). With that call the focus
    // check below would pass even if Return had left the focus in the editor.
    QCoreApplication::processEvents();
    scheduler().runDue();
    settle();
    EXPECT_TRUE(table()->hasFocus());
    EXPECT_FALSE(display->durationEditor());
    EXPECT_EQ(times(timing), QStringLiteral("13 08:00-13 09:10"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Modify Timing"));
}

TEST_F(TimingsInRowEditTest, ArrowsStepWithCarryAndTheRowFollows)
{
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, over(1, Field::End));
    HVTimedEntriesDatePicker* editor = display->inRowEditor();
    ASSERT_TRUE(editor);
    // The arrow keys step the selected section, so the minutes are chosen first.
    editor->setSelectedSection(QDateTimeEdit::MinuteSection);
    // Fifty steps from 08:10 reach 09:00 only if the minutes carry into the hour after 59.
    for (int i = 0; i < 50; ++i)
        QTest::keyClick(editor, Qt::Key_Up);
    EXPECT_EQ(editor->text(), QStringLiteral("09:00"));
    // The row already shows the new length, 3600 seconds from 08:00 to 09:00, while the editor is
    // still open and nothing has been committed.
    EXPECT_EQ(cell(1)->duration(), 3600);
    // No scheduler pass follows, so this also shows that ending the edit from outside writes
    // immediately.
    display->endInPlaceEditing();
    EXPECT_EQ(times(rowTiming(1)), QStringLiteral("13 08:00-13 09:00"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Modify Timing"));
}

TEST_F(TimingsInRowEditTest, ATimingDeletedWhileEditedIsNotWritten)
{
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, over(1, Field::Start));
    HVTimedEntriesDatePicker* editor = display->inRowEditor();
    ASSERT_TRUE(editor);
    // The typed 10:00 is still waiting to be committed when the timing goes away, which is the
    // situation under test.
    QTest::keyClicks(editor, QStringLiteral("1000"));
    context()->deleteObject(rowTiming(1));
    ASSERT_TRUE(context()->save());
    // Clears what the deletion may have registered. A step found after leave() could then only
    // come from the abandoned edit.
    undo.removeAllActions();
    leave();
    EXPECT_FALSE(display->inRowEditor());
    EXPECT_FALSE(undo.canUndo());
    // One of the fixture's six timings was deleted. A count of 5 shows that the late commit did
    // not bring it back.
    EXPECT_EQ(storedTimings(), 5);
}

TEST_F(TimingsInRowEditTest, ADayMovedOutOfTheRangeWidensIt)
{
    HVUserDefaults2::setTimeIntervalDuration(1);
    // The range ends on 14 January, so moving the timing from the 13th to the 15th takes it just
    // outside.
    HVUserDefaults2::setGeneralStartAndEndDate(jan(10), jan(14));
    // The settings are written first and the change is posted afterwards, so that the display
    // reads the new range when it reacts.
    NotificationCenter::defaultCenter().post(MainWindowNotifications::TimeIntervalChanged, nullptr);
    settle();
    ASSERT_EQ(table()->numberOfRows(), 6);
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, over(1, Field::Day));
    HVTimedEntriesDatePicker* editor = display->inRowEditor();
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_Up);
    QTest::keyClick(editor, Qt::Key_Up);
    // The timing is fetched before Return, because the commit reloads the rows and row 1 may then
    // hold something else.
    HVCDTiming* timing = rowTiming(1);
    QTest::keyClick(editor, Qt::Key_Return);
    scheduler().runDue();
    settle();
    EXPECT_EQ(times(timing), QStringLiteral("15 08:00-15 08:10"));
    // The commit changed the interval setting from 1 to 2, so that the moved timing is not lost
    // from view.
    EXPECT_EQ(HVUserDefaults2::timeIntervalDuration(), 2);
    // The selection is looked at after another half second of the manual clock, which gives
    // delayed work its turn.
    clock().advance(0.5);
    settle();
    const QList<int> selected = table()->selectedRowIndexes();
    ASSERT_EQ(selected.size(), 1);
    // The selection is compared by object and not by row number, since the timing may have moved
    // to another row.
    EXPECT_EQ(display->arrayController()->objectAt(selected.first()), timing);
}

TEST_F(TimingsInRowEditTest, UntypableTextIsRefusedWithTheSoundAndWritesNothing)
{
    struct Case
    {
        const char* name;
        Field field;
        const char* typed;
        int refusals;
    };
    // Refusals are counted for each key: "xyz" gives three, a single character gives one.
    const Case cases[] = {
        {"letters in a time", Field::Start, "xyz", 3},
        {"a symbol in a day", Field::Day, "#", 1},
        {"a duration's letters", Field::Duration, "h", 1},
    };
    for (const Case& c : cases) {
        undo.removeAllActions();
        // The counter runs on through the cases, so only the difference from this value is
        // compared.
        const int before = feedback.refusalCount();
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, over(1, c.field));
        // The two kinds of editor have different types, hence the casts to QWidget. A missing
        // duration editor gives null here, so the assertion reports it before hours() is called on
        // it.
        QWidget* editor = c.field != Field::Duration ? static_cast<QWidget*>(display->inRowEditor())
                          : display->durationEditor()     ? static_cast<QWidget*>(display->durationEditor()->hours())
                                                          : nullptr;
        ASSERT_TRUE(editor) << c.name;
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        EXPECT_EQ(feedback.refusalCount() - before, c.refusals) << c.name;
        leave();
        EXPECT_EQ(times(rowTiming(1)), QStringLiteral("13 08:00-13 08:10")) << c.name;
        EXPECT_FALSE(undo.canUndo()) << c.name;
    }
}

TEST_F(TimingsInRowEditTest, ADurationTypedInTheRowMovesTheEndAsOneStep)
{
    struct Case
    {
        const char* name;
        const char* hours;
        const char* stored;
        bool step;
    };
    // The timing lasts 0h 10m. Typing 1 into the hours makes it 1h 10m and ends it at 09:10;
    // typing 0 leaves the same length, so no step may appear.
    const Case cases[] = {
        {"an hour more moves the end", "1", "13 08:00-13 09:10", true},
        {"the same hours write nothing", "0", "13 08:00-13 08:10", false},
    };
    for (const Case& c : cases) {
        undo.removeAllActions();
        HVCDTiming* timing = rowTiming(1);
        // The row paints its duration: no editor widget until the edit.
        EXPECT_TRUE(cell(1)->findChildren<QLineEdit*>().isEmpty()) << c.name;
        EXPECT_EQ(cell(1)->fieldText(Field::Duration), QStringLiteral("0h 10m")) << c.name;
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, over(1, Field::Duration));
        HVTimedEntriesDurationEditor* editor = display->durationEditor();
        ASSERT_TRUE(editor) << c.name;
        ASSERT_TRUE(editor->hours()->hasFocus()) << c.name;
        // The table's highlight uses 4 for the duration, and it has to agree with the field the
        // cell reports as edited.
        EXPECT_EQ(table()->highlight(), 4) << c.name;
        EXPECT_EQ(cell(1)->editedField(), std::optional<Field>(Field::Duration)) << c.name;
        QTest::keyClicks(editor->hours(), QString::fromLatin1(c.hours));
        leave();
        EXPECT_FALSE(display->durationEditor()) << c.name;
        // The cell must forget its edited field when the editor goes.
        EXPECT_EQ(cell(1)->editedField(), std::nullopt) << c.name;
        EXPECT_EQ(times(timing), QLatin1String(c.stored)) << c.name;
        EXPECT_EQ(undo.canUndo(), c.step) << c.name;
        if (c.step) {
            EXPECT_EQ(undo.undoActionName(), QStringLiteral("Modify Timing")) << c.name;
            EXPECT_EQ(cell(1)->fieldText(Field::End), QStringLiteral("09:10")) << c.name;
            undo.undo();
            ASSERT_TRUE(context()->save());
            settle();
        }
    }
}

TEST_F(TimingsInRowEditTest, ARunningTimingsDurationMovesItsStartAndTheShellEndsTheEdit)
{
    // A running timing has no end to move, so a typed duration can only be met by moving the start
    // back from now.
    HVCDTiming* timing = running(t);
    ASSERT_TRUE(context()->save());
    undo.removeAllActions();
    settle();
    // The new timing's row is not known in advance, so it is searched for by identity; -1 means it
    // is not shown.
    int row = -1;
    for (int i = 0; i < display->arrayController()->count(); ++i)
        if (display->arrayController()->objectAt(i) == timing)
            row = i;
    ASSERT_GE(row, 0);
    table()->selectRowIndexes({row}, false);
    display->editRow(row, 4);
    HVTimedEntriesDurationEditor* editor = display->durationEditor();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor->hours(), QStringLiteral("2"));
    // The shell's end of in-place edits writes at once and takes the editor away.
    display->endInPlaceEditing();
    EXPECT_FALSE(display->durationEditor());
    EXPECT_TRUE(timing->running());
    // Two hours typed means a start 7200 seconds before the shared clock's now. One second of
    // tolerance allows for rounding.
    EXPECT_NEAR(Clock::shared().now().timeIntervalSinceDate(*timing->startDate()), 7200, 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Modify Duration of Running Timing"));
}

TEST_F(TimingsInRowEditTest, TabPastTheDurationsMinutesOpensTheDay)
{
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, over(1, Field::Duration));
    HVTimedEntriesDurationEditor* editor = display->durationEditor();
    ASSERT_TRUE(editor);
    editor->minutes()->setFocus();
    ASSERT_TRUE(editor->minutes()->hasFocus());
    // Tab leaves the last part of the duration editor. The scheduled pass then closes it and opens
    // the day's editor, and the highlight goes from 4 to 1.
    QTest::keyClick(editor->minutes(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    scheduler().runDue();
    EXPECT_FALSE(display->durationEditor());
    ASSERT_TRUE(display->inRowEditor());
    EXPECT_EQ(display->inRowEditor()->field(), TimeSpanField::Day);
    EXPECT_TRUE(display->inRowEditor()->hasFocus());
    EXPECT_EQ(table()->highlight(), 1);
    // Nothing was typed, so walking through the fields must not leave a step.
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(TimingsInRowEditTest, ATimingDeletedWhileItsDurationIsEditedIsNotWritten)
{
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, over(1, Field::Duration));
    HVTimedEntriesDurationEditor* editor = display->durationEditor();
    ASSERT_TRUE(editor);
    // The hours are typed but not yet written when the timing is deleted, as in the test for the
    // start field; this one covers the duration editor's own path.
    QTest::keyClicks(editor->hours(), QStringLiteral("3"));
    context()->deleteObject(rowTiming(1));
    ASSERT_TRUE(context()->save());
    undo.removeAllActions();
    leave();
    EXPECT_FALSE(display->durationEditor());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(storedTimings(), 5);
}

} // namespace
