// The panel's extras as widgets, offscreen with QTest: the total-time row (a click cycles
// the first field's label, hovering brings the plus, the plus adds field two), the
// additional-timers panel (a click on a row's clock stops that timing), the light buttons'
// glow, the welcome view's button and the panel's hover edges. One test shows the fields
// and the additional-timers panel on a real X server (Xvfb) and keeps a picture of them.
#include "StatusItemTestSupport.h"
#include "platform/ScopedTextMeasurer.h"

#include "support/EventLoopWaits.h"
#include "support/RealXWaits.h"
#include "support/XvfbSession.h"
#include "platform/FontMetricsTextMeasurer.h"
#include "menubar/panel/totals/HVMenuBarTotalTimeBackgroundView.h"
#include "menubar/panel/totals/HVMenuBarTotalTimePlusButton.h"
#include "menubar/panel/totals/HVMenuBarTotalTimeView.h"
#include "menubar/panel/totals/TotalTimePeriods.h"
#include "menubar/extras/HVStatusItemPanel.h"
#include "menubar/panel/HVStatusbarButtonLight.h"
#include "menubar/panel/window/PanelFrameDrawing.h"
#include "menubar/panel/HVMenuBarWelcomePanelView.h"
#include "menubar/panel/window/PanelEdgeHover.h"

#include "controls/drawing/Compositing.h"
#include "model/records/HVCDPreferences.h"
#include "util/colours/HVColorManager.h"

#include <QDir>
#include <QScreen>
#include <QTest>
#include "support/TestPaths.h"

namespace {

class FixedSums : public TotalTimeSums
{
public:
    double storedSeconds(qint64 period, bool) override
    {
        static const double sums[] = {152 * 3600.0 + 600, 90 * 3600.0, 20 * 3600.0, 8 * 3600.0, 3 * 3600.0 + 1500};
        return period >= 0 && period <= 4 ? sums[period] : sums[0];
    }
    double runningSeconds(qint64, bool) override { return 0; }
};

class PanelExtrasWidgetTest : public StatusItemFixture
{
protected:
    // Three timers on three tasks, the status item made; the running timings latest first.
    QList<HVCDTiming*> threeTimers()
    {
        HVCDPreferences::setAllowMultipleTimersTo(true, context());
        save();
        for (const char* name : {"Design", "Mail", "Review"}) {
            HVCDTask* task = makeTask(QString::fromLatin1(name));
            save();
            advance(5);
            startTimer(task);
            advance(65);
        }
        return running();
    }
    HVStatusItemPanel::Services panelServices()
    {
        HVStatusItemPanel::Services s;
        s.statusItem = [this] { return statusItem ? &model() : nullptr; };
        s.context = [this] { return context(); };
        s.stopTiming = [this](HVCDTiming* timing) { timerController->stopTiming(timing, true); };
        s.hidePanel = [this] { ++panelHides; };
        return s;
    }
    int panelHides = 0;
};

TEST_F(PanelExtrasWidgetTest, TheFirstFieldCyclesShowsThePlusAndThePlusAddsTheSecondField)
{
    HVMenuBarTotalTimeView view(std::make_unique<FixedSums>());
    view.resize(400, HVMenuBarTotalTimeView::kHeight);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, hvtest::kRealXPatienceMs));
    advance(TotalTimeFields::kLoadDelay);
    HVMenuBarTotalTimeBackgroundView* one = view.backgroundView(TotalTimeFields::One);
    EXPECT_EQ(view.fields().field(TotalTimeFields::One).text, QStringLiteral("152h total"));
    // The width grows in a 0.1-s animation while the row shows.
    ASSERT_TRUE(hvtest::processEventsUntil([&] { return one->width() == 10 * 6 + 30; })) << one->width();
    EXPECT_FALSE(view.backgroundView(TotalTimeFields::Two)->isVisible());

    // A click switches the period: the label cycles to "today".
    QTest::mouseClick(one, Qt::LeftButton, {}, one->rect().center());
    advance(0.3);
    EXPECT_EQ(view.fields().field(TotalTimeFields::One).text, QStringLiteral("3h 25m today"));
    EXPECT_EQ(one->accessibleDescription(), QStringLiteral("3h 25m today"));
    ASSERT_TRUE(hvtest::processEventsUntil([&] { return one->width() == 12 * 6 + 30; })) << one->width();

    // Resting on the field brings the plus button 0.15 s later.
    QTest::mouseMove(one, one->rect().center());
    EXPECT_TRUE(view.fields().field(TotalTimeFields::One).hovered);
    advance(0.15);
    ASSERT_TRUE(view.plusButton()->isVisible());
    EXPECT_GT(view.plusButton()->geometry().left(), one->geometry().left());

    // The plus adds field two: with both periods stored alike, the period after the first
    // field's (stored apart, the second keeps its own).
    defaults().setInteger(defaults().integerForKey(TotalTimePeriods::kIntervalKey), TotalTimePeriods::kIntervalTwoKey);
    QTest::mouseClick(view.plusButton(), Qt::LeftButton);
    EXPECT_FALSE(view.plusButton()->isVisible());
    HVMenuBarTotalTimeBackgroundView* two = view.backgroundView(TotalTimeFields::Two);
    EXPECT_TRUE(two->isVisible());
    ASSERT_TRUE(hvtest::processEventsUntil([&] { return two->width() == 15 * 6 + 30; })) << two->width();
    EXPECT_EQ(two->geometry().left(), one->geometry().right() + 1);
    EXPECT_EQ(view.fields().field(TotalTimeFields::Two).text, QStringLiteral("8h 0m this week"));
    EXPECT_EQ(defaults().integerForKey(TotalTimePeriods::kIntervalTwoKey), TotalTimePeriods::kThisWeek);
    EXPECT_TRUE(defaults().boolForKey(TotalTimePeriods::kShowSecondFieldKey));
    EXPECT_EQ(two->opacity(), 0);
    advance(TotalTimeFields::kUnhideTwoDelay);
    ASSERT_TRUE(hvtest::processEventsUntil([&] { return two->opacity() == 1.0; })) << two->opacity();
}

TEST_F(PanelExtrasWidgetTest, AClickOnARowsClockStopsThatTiming)
{
    setCode(1);
    makeStatusItem();
    const QList<HVCDTiming*> timings = threeTimers();
    ASSERT_EQ(timings.size(), 3);
    HVStatusItemPanel panel(panelServices());
    panel.repositionAndResizeWithRunningTimings(timings);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, hvtest::kRealXPatienceMs));
    // Two rows: row 0 (at the bottom) is the last timing, row 1 the second.
    ASSERT_EQ(panel.rows().size(), 2);
    EXPECT_EQ(panel.height(), 44);
    EXPECT_EQ(panel.rows()[0].uuid, timings[2]->uuid());
    EXPECT_EQ(panel.rows()[1].uuid, timings[1]->uuid());
    EXPECT_EQ(panel.rows()[1].time, QStringLiteral("0h 2m"));

    // A click beside the clock stops nothing.
    const QRectF top = AdditionalTimersLayout::rowRect(1, panel.rows()[1].width, panel.height());
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(60, int(top.center().y())));
    EXPECT_EQ(running().size(), 3);
    // The top point of the lower row's clock stops the lower row's timing (not the one
    // of the row above it).
    const QRectF bottom = AdditionalTimersLayout::rowRect(0, panel.rows()[0].width, panel.height());
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(20, int(bottom.top()) + 1));
    QList<HVCDTiming*> left = running();
    ASSERT_EQ(left.size(), 2);
    EXPECT_FALSE(left.contains(timings[2]));
    EXPECT_TRUE(left.contains(timings[1]));
    // The upper row's clock stops the second timing.
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(20, int(top.center().y())));
    left = running();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0], timings[0]);
}

TEST_F(PanelExtrasWidgetTest, ThePanelClosesASecondAfterThePointerLeftUnlessItCameBack)
{
    setCode(1);
    makeStatusItem();
    HVStatusItemPanel panel(panelServices());
    panel.repositionAndResizeWithRunningTimings(threeTimers());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, hvtest::kRealXPatienceMs));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&panel, &leave);
    advance(0.9);
    EXPECT_EQ(panelHides, 0);
    advance(0.1);
    EXPECT_EQ(panelHides, 1);
    // With the pointer on the status item the check keeps the panel.
    QCoreApplication::sendEvent(&panel, &leave);
    model().mouseEntered();
    advance(1);
    EXPECT_EQ(panelHides, 1);
    // Fewer than two timers: no rows.
    panel.repositionAndResizeWithRunningTimings({running().first()});
    EXPECT_TRUE(panel.rows().isEmpty());
}

TEST_F(PanelExtrasWidgetTest, LightButtonsGlowUntilThreeTenthsAfterTheLastRelease)
{
    HVStatusbarButtonLight button(QStringLiteral("Gear"), QStringLiteral("Settings"));
    button.setTooltipString(QStringLiteral("later"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Settings"));
    EXPECT_FALSE(button.iconIsImage());
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button, hvtest::kRealXPatienceMs));
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(button.shadowOpacity(), 0.7);
    QTest::mouseRelease(&button, Qt::LeftButton);
    advance(0.2);
    QTest::mouseClick(&button, Qt::LeftButton);
    advance(0.2);
    EXPECT_EQ(button.shadowOpacity(), 0.7);
    advance(0.1);
    EXPECT_EQ(button.shadowOpacity(), 0);
    // The glow is painted: white around the gear while it shows.
    QTest::mousePress(&button, Qt::LeftButton);
    const QImage glowing = button.grab().toImage();
    QTest::mouseRelease(&button, Qt::LeftButton);
    advance(0.3);
    const QImage plain = button.grab().toImage();
    EXPECT_GT(qAlpha(glowing.pixel(17, 6)) + qGray(glowing.pixel(17, 6)), qAlpha(plain.pixel(17, 6)) + qGray(plain.pixel(17, 6)));
    // An "HV" name is an image; any other unknown name draws nothing.
    button.setIconName(QStringLiteral("HVStatusItemGreen"));
    EXPECT_TRUE(button.iconIsImage());
    button.setIconName(QStringLiteral("Plus"));
    EXPECT_FALSE(button.iconIsImage());
}

TEST_F(PanelExtrasWidgetTest, TheWelcomeButtonOpensThePageAndEveryClickHides)
{
    QList<QUrl> opened;
    int hides = 0;
    HVMenuBarWelcomePanelView view([&](const QUrl& url) { opened << url; }, [&] { ++hides; });
    EXPECT_EQ(view.size(), QSize(330, 210));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, hvtest::kRealXPatienceMs));
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(100, 210 - 20));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(hides, 1);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(250, 210 - 20));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], PanelFrameDrawing::kWelcomePage);
    EXPECT_EQ(hides, 2);
}

TEST_F(PanelExtrasWidgetTest, RestingHalfASecondOnAnEdgeBringsThePanelForward)
{
    QWidget panel;
    panel.resize(400, 300);
    int activations = 0;
    PanelEdgeHover hover(&panel, [&] { ++activations; });
    hover.pointerAt(QPointF(3, 150));
    advance(0.4);
    hover.pointerAt(QPointF(200, 150));  // moved off in time
    advance(1);
    EXPECT_EQ(activations, 0);
    hover.pointerAt(QPointF(200, 297));
    advance(0.5);
    EXPECT_EQ(activations, 1);
    hover.pointerAt(QPointF(396, 10));  // still on an edge: no new timer
    advance(1);
    EXPECT_EQ(activations, 1);
}

// ---- On a real X server -------------------------------------------------------------------------------

TEST_F(PanelExtrasWidgetTest, TheFieldsAndTheTimersPanelOnARealXServer)
{
    if (XvfbSession::isChild())
        GTEST_SKIP() << "runs from the parent";
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    const XvfbSession::ChildResult result =
        session.runChildTest(QStringLiteral("PanelExtrasWidgetTest.DISABLED_ShowTheExtrasOnX"));
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

TEST_F(PanelExtrasWidgetTest, DISABLED_ShowTheExtrasOnX)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // The machine's fonts, as the application measures.
    FontMetricsTextMeasurer fonts;
    ScopedTextMeasurer measured(fonts);
    // The total-time row with both fields, on a dark strip.
    QWidget strip;
    strip.setAutoFillBackground(true);
    QPalette dark = strip.palette();
    dark.setColor(QPalette::Window, HVColorManager::sharedColorManager().menuBarBackground());
    strip.setPalette(dark);
    strip.setGeometry(100, 100, 400, HVMenuBarTotalTimeView::kHeight);
    HVMenuBarTotalTimeView view(std::make_unique<FixedSums>(), &strip);
    view.setGeometry(0, 0, 400, HVMenuBarTotalTimeView::kHeight);
    defaults().setBool(true, TotalTimePeriods::kShowSecondFieldKey);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip, hvtest::kRealXPatienceMs));
    view.fields().addSecondField();
    advance(1);
    // The timers panel under a status item at (600, 0).
    setCode(1);
    makeStatusItem();
    HVStatusItemPanel panel(panelServices());
    panel.repositionAndResizeWithRunningTimings(threeTimers());
    panel.move(600, 200);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, hvtest::kRealXPatienceMs));
    const QImage screen = hvtest::grabSettledScreen();
    const QString artifacts = hvtest::artifactsDir();
    EXPECT_TRUE(screen.copy(QRect(80, 80, 440, 80)).scaled(880, 160).save(artifacts + QStringLiteral("/panel-total-time-fields.png")));
    EXPECT_TRUE(screen.copy(panel.frameGeometry().adjusted(-10, -10, 10, 10)).scaled(panel.width() * 3 + 60, panel.height() * 3 + 60)
                    .save(artifacts + QStringLiteral("/additional-timers-panel.png")));
    // The pill of field one is the rest colour in its middle left; the clock cell is green.
    const QPoint pill = view.backgroundView(TotalTimeFields::One)->mapToGlobal(QPoint(12, 18));
    const QColor rest = screen.pixelColor(pill);
    EXPECT_LT(rest.lightness(), 80) << rest.name().toStdString();
    const QRectF row = AdditionalTimersLayout::rowRect(0, panel.rows()[0].width, panel.height());
    const QColor clock = screen.pixelColor(panel.mapToGlobal(QPoint(16, int(row.center().y()) + 3)));
    EXPECT_GT(clock.green(), clock.red()) << clock.name().toStdString();
}

} // namespace
