// Editing a row's day, start and end in place, on the manual clock and scheduler: typed
// values with live correction, the commit one pass after the focus left as one "Modify
// Timing" step, unchanged edits, a timing deleted while edited, the shell's end of in-place
// edits, and a day moved out of the range.
#include "TimingsDisplayFixture.h"

#include "timings/data/HVTimedEntriesArrayController.h"
#include "timings/row/HVTimedEntriesDatePicker.h"

#include "controls/durationpicker/HVDurationPicker.h"
#include "model/HVCDTiming.h"

#include <QLocale>

namespace {

class TimingsInRowEditTest : public TimingsDisplayFixture
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TimingsDisplayFixture::SetUp();
        makeDisplay();
        table()->setFocus();
    }
    void TearDown() override
    {
        TimingsDisplayFixture::TearDown();
        QLocale::setDefault(QLocale::c());
    }
    // Row 1 is T, 8:00-8:10 on 13 January.
    HVCDTiming* rowTiming(int row) const { return dynamic_cast<HVCDTiming*>(display->arrayController()->objectAt(row)); }
    void leave()
    {
        table()->setFocus();
        QCoreApplication::processEvents();
        scheduler().runDue();
        settle();
    }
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
    const Case cases[] = {
        {"start moves the end along", false, "0930", Qt::Key_Return, "13 09:30-13 09:40", true},
        {"end before the start moves the start", true, "0700", Qt::Key_Escape, "13 07:00-13 07:00", true},
        {"end later", true, "0845", Qt::Key_Return, "13 08:00-13 08:45", true},
        {"unchanged writes nothing", false, "0800", Qt::Key_Return, "13 08:00-13 08:10", false},
    };
    for (const Case& c : cases) {
        undo.removeAllActions();
        HVCDTiming* timing = rowTiming(1);
        ASSERT_EQ(times(timing), QStringLiteral("13 08:00-13 08:10")) << c.name;
        QWidget* control = c.end ? static_cast<QWidget*>(cell(1)->endTimePicker()) : cell(1)->startTimePicker();
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, over(1, control));
        HVTimedEntriesDatePicker* editor = display->inRowEditor();
        ASSERT_TRUE(editor) << c.name;
        ASSERT_TRUE(editor->hasFocus()) << c.name;
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        QTest::keyClick(editor, c.finish);
        EXPECT_TRUE(table()->hasFocus()) << c.name;
        scheduler().runDue();
        settle();
        EXPECT_FALSE(display->inRowEditor()) << c.name;
        EXPECT_EQ(times(timing), QLatin1String(c.stored)) << c.name;
        EXPECT_EQ(undo.canUndo(), c.step) << c.name;
        if (c.step) {
            EXPECT_EQ(undo.undoActionName(), QStringLiteral("Modify Timing")) << c.name;
            undo.undo();
            ASSERT_TRUE(context()->save());
            settle();
        }
    }
}

TEST_F(TimingsInRowEditTest, ArrowsStepWithCarryAndTheRowFollows)
{
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, over(1, cell(1)->endTimePicker()));
    HVTimedEntriesDatePicker* editor = display->inRowEditor();
    ASSERT_TRUE(editor);
    editor->setSelectedSection(QDateTimeEdit::MinuteSection);
    for (int i = 0; i < 50; ++i)
        QTest::keyClick(editor, Qt::Key_Up);
    EXPECT_EQ(editor->text(), QStringLiteral("09:00"));
    EXPECT_EQ(cell(1)->durationPicker()->durationInSeconds(), 3600);
    display->endInPlaceEditing();
    EXPECT_EQ(times(rowTiming(1)), QStringLiteral("13 08:00-13 09:00"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Modify Timing"));
}

TEST_F(TimingsInRowEditTest, ATimingDeletedWhileEditedIsNotWritten)
{
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, over(1, cell(1)->startTimePicker()));
    HVTimedEntriesDatePicker* editor = display->inRowEditor();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("1000"));
    context()->deleteObject(rowTiming(1));
    ASSERT_TRUE(context()->save());
    undo.removeAllActions();
    leave();
    EXPECT_FALSE(display->inRowEditor());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(storedTimings(), 5);
}

TEST_F(TimingsInRowEditTest, ADayMovedOutOfTheRangeWidensIt)
{
    HVUserDefaults2::setTimeIntervalDuration(1);
    HVUserDefaults2::setGeneralStartAndEndDate(jan(10), jan(14));
    NotificationCenter::defaultCenter().post(MainWindowNotifications::TimeIntervalChanged, nullptr);
    settle();
    ASSERT_EQ(table()->numberOfRows(), 6);
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, over(1, cell(1)->datePicker()));
    HVTimedEntriesDatePicker* editor = display->inRowEditor();
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_Up);
    QTest::keyClick(editor, Qt::Key_Up);
    HVCDTiming* timing = rowTiming(1);
    QTest::keyClick(editor, Qt::Key_Return);
    scheduler().runDue();
    settle();
    EXPECT_EQ(times(timing), QStringLiteral("15 08:00-15 08:10"));
    EXPECT_EQ(HVUserDefaults2::timeIntervalDuration(), 2);
    clock().advance(0.5);
    settle();
    const QList<int> selected = table()->selectedRowIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(display->arrayController()->objectAt(selected.first()), timing);
}

} // namespace
