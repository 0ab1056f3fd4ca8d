// The timings display on a real X server: real clicks and keys by xdotool, the row gone and
// back in the store, a few pixels of the row drawing, and a screenshot in test-artifacts/.
#include "TimingsDisplayFixture.h"

#include "support/TestPaths.h"
#include "support/XvfbSession.h"

#include "controls/durationpicker/HVDurationPicker.h"
#include "model/HVCDTiming.h"
#include "timings/table/HVTimedEntriesTableRowView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QShortcut>

namespace {

TEST(TimingsOnRealX, ClickTabDeleteAndUndo)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("TimingsOnRealXChild.DISABLED_ClickTabDeleteAndUndo")));
}

class TimingsOnRealXChild : public TimingsDisplayFixture
{
protected:
    bool waitUntil(const std::function<bool()>& done, int timeoutMs = 8000)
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
    qsizetype storedTimings()
    {
        auto fresh = freshContext();
        return HVCDTiming::numberOfTimings_inContext(fresh.get());
    }
    QImage screen() { return window.screen()->grabWindow(window.winId()).toImage(); }
    QPoint inWindow(QWidget* widget, QPoint local) { return widget->mapTo(&window, local); }
};

TEST_F(TimingsOnRealXChild, DISABLED_ClickTabDeleteAndUndo)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    window.setWindowTitle(QStringLiteral("Timings"));
    window.setAutoFillBackground(true);
    // The main menu's Undo, which the main window installs.
    auto* undoKey = new QShortcut(QKeySequence::Undo, &window);
    QObject::connect(undoKey, &QShortcut::activated, [this] {
        undo.undo();
        ASSERT_TRUE(context()->save());
    });
    makeDisplay();
    window.move(20, 20);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(table()->numberOfRows(), 6);

    // A real click on T's duration marks it (4); Tab twice walks to the start (2).
    HVDurationPicker* duration = cell(1)->durationPicker();
    const QPoint durationCentre = duration->mapToGlobal(duration->rect().center());
    ASSERT_TRUE(XvfbSession::clickAt(durationCentre)) << "xdotool failed; install the xdotool package (scripts/setup.sh)";
    ASSERT_TRUE(waitUntil([&] { return table()->selectedRowIndexes() == QList<int>{1} && table()->highlight() == 4; }))
        << table()->highlight();
    ASSERT_TRUE(waitUntil([&] { return table()->hasFocus(); }));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Tab")}));
    ASSERT_TRUE(waitUntil([&] { return table()->highlight() == 2; })) << table()->highlight();

    // The pixels: the selection band of row 1 beside the path, and the day heading's line of
    // row 0.
    window.repaint();
    QCoreApplication::processEvents();
    const QImage shot = screen();
    shot.save(QDir(hvtest::artifactsDir()).filePath(QStringLiteral("timings-table-selected.png")));
    auto* rowView = qobject_cast<HVTimedEntriesTableRowView*>(table()->rowWidgetAtRow(1, false));
    ASSERT_TRUE(rowView);
    const QRectF band = TimingsRowBackground::selectionBand(rowView->width(), table()->width(), 25);
    const QPoint inBand = inWindow(rowView, QPoint(int(band.x()) + 12, int(band.center().y())));
    const QColor background = window.palette().color(QPalette::Window);
    const QColor bandPixel = shot.pixelColor(inBand * shot.devicePixelRatio());
    EXPECT_LT(bandPixel.lightness(), background.lightness() - 20)
        << bandPixel.name().toStdString() << " over " << background.name().toStdString();
    auto* headingRow = table()->rowWidgetAtRow(0, false);
    const double headingX = TimingsRowBackground::headingX(headingRow->width(), table()->width());
    const QColor linePixel = shot.pixelColor(inWindow(headingRow, QPoint(int(headingX) + 3, 20)) * shot.devicePixelRatio());
    EXPECT_NE(linePixel, background) << linePixel.name().toStdString();

    // Ctrl+Delete deletes the row, in the store too; Ctrl+Z brings it back.
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Delete")}));
    ASSERT_TRUE(waitUntil([&] { return table()->numberOfRows() == 5; }));
    EXPECT_EQ(storedTimings(), 5);
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+z")}));
    ASSERT_TRUE(waitUntil([&] { return table()->numberOfRows() == 6; }));
    EXPECT_EQ(storedTimings(), 6);
    screen().save(QDir(hvtest::artifactsDir()).filePath(QStringLiteral("timings-table-after-undo.png")));
}

} // namespace
