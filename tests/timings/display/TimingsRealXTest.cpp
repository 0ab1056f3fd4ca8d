// The timings display on a real X server: real clicks and keys by xdotool, the row gone and
// back in the store, a few pixels of the row drawing, and a screenshot in test-artifacts/.
#include "TimingsDisplayFixture.h"

#include "support/TestPaths.h"
#include "support/RealXWaits.h"
#include "support/XvfbSession.h"

#include "controls/durationpicker/HVDurationPicker.h"
#include "model/timings/HVCDTiming.h"
#include "timings/table/HVTimedEntriesTableRowView.h"
#include "timings/data/HVTimedEntriesArrayController.h"
#include "timings/display/HVTimingsSearchField.h"
#include "controls/fields/HVPathControl.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QShortcut>

namespace {

// Checks the display with input and drawing that pass through a real X server. The outer tests
// start an Xvfb session and run a matching child test in it; the children are marked DISABLED_, so
// an ordinary run skips them. A child shows the display, sends clicks and keys with xdotool and
// waits for each effect before the next input, because X delivers events asynchronously. It then
// compares the row texts, the saved store and a few pixels of a window grab.
TEST(TimingsOnRealX, ClickTabDeleteAndUndo)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    // The name must match the child's fixture and test exactly, with the DISABLED_ prefix.
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("TimingsOnRealXChild.DISABLED_ClickTabDeleteAndUndo")));
}

TEST(TimingsOnRealX, SearchThenEditInTheRow)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    // The session belongs to this test alone, so the focus and pointer left by the other child
    // cannot affect it.
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("TimingsOnRealXChild.DISABLED_SearchThenEditInTheRow")));
}

class TimingsOnRealXChild : public TimingsDisplayFixture
{
protected:
    // Polls until the condition holds. The condition is tried before the time limit is checked, so
    // one that already holds succeeds at once. Each round handles real X events for up to 20 ms
    // and then settles the fixture's manual clock and scheduler, as neither would move on by
    // itself. False means the limit has passed.
    bool waitUntil(const std::function<bool()>& done, int timeoutMs = hvtest::kRealXPatienceMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            settle();
        }
        return true;
    }
    // Counts in a new context, so changes that were not saved do not show.
    qsizetype storedTimings()
    {
        auto fresh = freshContext();
        return HVCDTiming::numberOfTimings_inContext(fresh.get());
    }
    // The display in its window on the X server, with the main menu's Undo (which the main
    // window installs) saving as the application does; the fixture's six rows shown.
    void showTheDisplay()
    {
        window.setWindowTitle(QStringLiteral("Timings"));
        window.setAutoFillBackground(true);
        auto* undoKey = new QShortcut(QKeySequence::Undo, &window);
        // The ASSERT returns from this lambda only, but the failure is still recorded for the
        // test. Undo and save run in one handler, so once the rows are back the store is up to
        // date as well.
        QObject::connect(undoKey, &QShortcut::activated, [this] {
            undo.undo();
            ASSERT_TRUE(context()->save());
        });
        makeDisplay();
        window.move(20, 20);
        window.activateWindow();
        // Clicks sent before the window is exposed could miss it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, hvtest::kRealXPatienceMs));
        // An assertion failing in here ends only this helper. Callers therefore have to check
        // HasFatalFailure() before they go on.
        ASSERT_EQ(table()->numberOfRows(), 6);
    }
    QImage screen() { return window.screen()->grabWindow(window.winId()).toImage(); }
    // Row positions are turned into window positions, since the grab shows the window from its own
    // top left corner.
    QPoint inWindow(QWidget* widget, QPoint local) { return widget->mapTo(&window, local); }
};

TEST_F(TimingsOnRealXChild, DISABLED_ClickTabDeleteAndUndo)
{
    // Stops a run started by hand with disabled tests included, which would otherwise send real
    // clicks and keys to the user's desktop.
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    showTheDisplay();
    if (HasFatalFailure())
        return;

    // A real click on T's duration marks it (4); Tab twice walks to the start (2).
    const QPoint durationCentre = cell(1)->mapToGlobal(cell(1)->fieldRect(Field::Duration).center());
    ASSERT_TRUE(XvfbSession::clickAt(durationCentre)) << "xdotool failed; install the xdotool package (scripts/setup.sh)";
    ASSERT_TRUE(waitUntil([&] { return table()->selectedRowIndexes() == QList<int>{1} && table()->highlight() == 4; }))
        << table()->highlight();
    // The Tab keys go to whatever has the focus, so the table must have it before they are sent.
    ASSERT_TRUE(waitUntil([&] { return table()->hasFocus(); }));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Tab")}));
    ASSERT_TRUE(waitUntil([&] { return table()->highlight() == 2; })) << table()->highlight();

    // The pixels: the selection band of row 1 beside the path, and the day heading's line of
    // row 0.
    window.repaint();
    QCoreApplication::processEvents();
    const QImage shot = screen();
    // The picture is saved before the pixel checks, so it is there to look at when one of them
    // fails.
    shot.save(QDir(hvtest::artifactsDir()).filePath(QStringLiteral("timings-table-selected.png")));
    auto* rowView = qobject_cast<HVTimedEntriesTableRowView*>(table()->rowWidgetAtRow(1, false));
    ASSERT_TRUE(rowView);
    const QRectF band = TimingsRowBackground::selectionBand(rowView->width(), table()->width(), 25);
    // The sample lies 12 pixels inside the band's left edge and halfway down it, clear of the
    // border.
    const QPoint inBand = inWindow(rowView, QPoint(int(band.x()) + 12, int(band.center().y())));
    const QColor background = window.palette().color(QPalette::Window);
    // The grab is in device pixels while the widget positions are logical, so the point is scaled
    // by the ratio.
    const QColor bandPixel = shot.pixelColor(inBand * shot.devicePixelRatio());
    // The band has to be more than 20 lightness levels darker than the window; over a background
    // of 240 it must be below 220.
    EXPECT_LT(bandPixel.lightness(), background.lightness() - 20)
        << bandPixel.name().toStdString() << " over " << background.name().toStdString();
    auto* headingRow = table()->rowWidgetAtRow(0, false);
    const double headingX = TimingsRowBackground::headingX(headingRow->width(), table()->width());
    // Three pixels to the right of where the heading begins, the line must have left some colour
    // other than the background's.
    const QColor linePixel = shot.pixelColor(inWindow(headingRow, QPoint(int(headingX) + 3, 20)) * shot.devicePixelRatio());
    EXPECT_NE(linePixel, background) << linePixel.name().toStdString();

    // Ctrl+Delete deletes the row, in the store too; Ctrl+Z brings it back.
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Delete")}));
    // The row count is awaited first and the store is read after it, so the deletion must have
    // been saved and not only shown.
    ASSERT_TRUE(waitUntil([&] { return table()->numberOfRows() == 5; }));
    EXPECT_EQ(storedTimings(), 5);
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+z")}));
    ASSERT_TRUE(waitUntil([&] { return table()->numberOfRows() == 6; }));
    EXPECT_EQ(storedTimings(), 6);
    screen().save(QDir(hvtest::artifactsDir()).filePath(QStringLiteral("timings-table-after-undo.png")));
}

TEST_F(TimingsOnRealXChild, DISABLED_SearchThenEditInTheRow)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    // The locale is set before showTheDisplay() makes the widgets, which take it at construction.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Two timings get a note containing "meet" in some case, so the search must cut the six rows
    // down to two.
    overMidnight->setNote(QStringLiteral("Team Meeting"));
    for (HVCDTiming* timing : t->timings())
        timing->setNote(QStringLiteral("Meeting notes"));
    ASSERT_TRUE(context()->save());
    undo.removeAllActions();
    showTheDisplay();
    if (HasFatalFailure())
        return;

    // Typing with the table focused goes to the search field and narrows the rows.
    ASSERT_TRUE(XvfbSession::clickAt(cell(2)->pathbar()->mapToGlobal(QPoint(4, 4))));
    ASSERT_TRUE(waitUntil([&] { return table()->hasFocus(); }));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("type"), QStringLiteral("meet")}));
    ASSERT_TRUE(waitUntil([&] { return table()->numberOfRows() == 2; })) << table()->numberOfRows();
    EXPECT_EQ(display->searchField()->text(), QStringLiteral("meet"));

    // A double click on T's start, a typed time and Return change the row and the store.
    HVCDTiming* timing = dynamic_cast<HVCDTiming*>(display->arrayController()->objectAt(1));
    ASSERT_TRUE(timing);
    ASSERT_EQ(timing->task(), t);
    const QPoint start = cell(1)->mapToGlobal(cell(1)->fieldRect(Field::Start).center());
    // Moving and clicking go out in one xdotool call; two repeated clicks of button 1 make the
    // double click.
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(start.x()), QString::number(start.y()),
                                      QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                      QStringLiteral("1")}));
    // The editor must have the focus before anything is typed. Keys that reached the table would
    // go to the search field instead.
    ASSERT_TRUE(waitUntil([&] { return display->inRowEditor() && display->inRowEditor()->hasFocus(); }));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("type"), QStringLiteral("0930")}));
    // Waits until the editor shows the four digits as 09:30, so that Return cannot arrive before
    // the typing is complete.
    ASSERT_TRUE(waitUntil([&] { return display->inRowEditor()->text() == QStringLiteral("09:30"); }))
        << display->inRowEditor()->text().toStdString();
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    // Both conditions are needed: the editor closed, and the row painted with the committed start.
    ASSERT_TRUE(waitUntil([&] { return !display->inRowEditor() && cell(1)->fieldText(Field::Start) == QStringLiteral("09:30"); }));
    // The end follows the start and keeps the ten minutes.
    EXPECT_EQ(cell(1)->fieldText(Field::End), QStringLiteral("09:40"));
    {
        // The new context reads the saved data, independent of the objects the display holds.
        auto fresh = freshContext();
        const HVCDTask* storedTask = HVCDTask::getCoreDataTaskWithUUID(t->uuid(), fresh.get());
        ASSERT_TRUE(storedTask);
        ASSERT_EQ(storedTask->timings().size(), 1);
        EXPECT_EQ(storedTask->timings().first()->startDate(), std::optional<Date>(utcDate(2017, 1, 13, 9, 30)));
    }
    window.repaint();
    QCoreApplication::processEvents();
    const QImage shot = screen();
    shot.save(QDir(hvtest::artifactsDir()).filePath(QStringLiteral("timings-search-and-edit.png")));
    auto* rowView = qobject_cast<HVTimedEntriesTableRowView*>(table()->rowWidgetAtRow(1, false));
    ASSERT_TRUE(rowView);
    const QColor background = window.palette().color(QPalette::Window);
    // Samples the selection band again, 12 pixels in and 12 down. The check is looser here: the
    // pixel only has to differ from the background.
    const QColor bandPixel = shot.pixelColor(
        inWindow(rowView, QPoint(int(TimingsRowBackground::selectionBand(rowView->width(), table()->width(), 25).x()) + 12, 12))
        * shot.devicePixelRatio());
    EXPECT_NE(bandPixel, background) << bandPixel.name().toStdString();

    // Ctrl+Z restores it.
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+z")}));
    ASSERT_TRUE(waitUntil([&] { return cell(1)->fieldText(Field::Start) == QStringLiteral("08:00"); }));
    // The row's text and the timing object held since before the edit must both be back at 08:00.
    EXPECT_EQ(timing->startDate(), std::optional<Date>(utcDate(2017, 1, 13, 8)));
    // Puts the process-wide locale back for whatever runs next.
    QLocale::setDefault(QLocale::c());
}

} // namespace
