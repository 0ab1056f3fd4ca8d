// The status item on a real X server (Debian's Xvfb), made as the application makes it:
// without a system tray the strip window shows, real clicks (xdotool) open the panel, the
// menu and stop the timer; with an XEmbed tray host (Debian's trayer) running, the tray
// icon is chosen and docks in the tray; when trayer is killed the strip stands in, and when
// it starts again the icon docks again; the panel opened right away at the start hangs
// under the docked icon with its arrow on it. Screenshots go to the build folder's
// test-artifacts/.
#include "StatusItemTestSupport.h"

#include "support/RealXWaits.h"
#include "support/XvfbSession.h"

#include "menubar/panel/MenuBarPanelFactory.h"
#include "menubar/panel/window/HVMenuBarPanel.h"
#include "menubar/panel/window/PanelFrameDrawing.h"
#include "menubar/statusitem/StatusItemFactory.h"
#include "menubar/statusitem/menu/StatusItemMenuView.h"
#include "menubar/statusitem/presenters/StatusItemStripPresenter.h"
#include "menubar/statusitem/presenters/StatusItemTrayPresenter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include "support/TestPaths.h"

namespace {

template <typename Predicate>
bool waitUntil(Predicate done, int timeoutMs = hvtest::kRealXPatienceMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QTest::qWait(20);
    return done();
}

QImage screenshot(const QRect& area, const QString& name)
{
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QImage part = screen.copy(area);
    const QString artifacts = hvtest::artifactsDir();
    EXPECT_TRUE(part.scaled(part.size() * 3).save(artifacts + QLatin1Char('/') + name)) << name.toStdString();
    return screen;
}

void expectRunningGreen(const QColor& pixel)
{
    EXPECT_NEAR(pixel.red(), 66, 16);
    EXPECT_NEAR(pixel.green(), 169, 16);
    EXPECT_NEAR(pixel.blue(), 61, 16);
}

// Debian's trayer as the tests run it: a tray at the top right of the screen, 24 high.
const QStringList kTrayerArguments{QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                                   QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                                   QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--tint"),
                                   QStringLiteral("0xd8d8d8"), QStringLiteral("--transparent"), QStringLiteral("true"),
                                   QStringLiteral("--alpha"), QStringLiteral("0")};

TEST(StatusItemOnRealX, WithoutATrayTheStripShowsAndAnswersClicks)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("StatusItemOnRealXChild.DISABLED_TheStripShowsAndAnswersClicks")));
}

TEST(StatusItemOnRealX, WithATrayHostTheIconDocksInTheTray)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    ASSERT_TRUE(session.startHelper(QStringLiteral("trayer"), kTrayerArguments))
        << "trayer could not be started; install the trayer package (scripts/setup.sh)";
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("StatusItemOnRealXChild.DISABLED_TheTrayIconDocksInTheTray")));
}

TEST(StatusItemOnRealX, WhenTheTrayGoesTheStripStandsInAndTheIconComesBackWithTheTray)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("StatusItemOnRealXChild.DISABLED_FollowsTheTray"), {}, 90000));
}

TEST(StatusItemOnRealX, TheFirstOpeningOfThePanelHangsUnderTheTrayIcon)
{
    XvfbSession session;
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    ASSERT_TRUE(session.startHelper(QStringLiteral("trayer"), kTrayerArguments))
        << "trayer could not be started; install the trayer package (scripts/setup.sh)";
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("StatusItemOnRealXChild.DISABLED_FirstPanelUnderTheIcon")));
}

// The child: the desktop's own fonts measure the item, as in the application.
class StatusItemOnRealXChild : public StatusItemFixture
{
protected:
    StatusItemOnRealXChild() { TextMeasurer::setShared(nullptr); }

    // The status item as makeStatusItemController makes it for the application.
    void makeApplicationsStatusItem()
    {
        statusItem = makeStatusItemController(*delegate);
        delegate->setMenubarController(statusItem.get());
    }
    void SetUp() override
    {
        ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        task = makeTask(QStringLiteral("Quarterly report"));
        save();
        setCode(2);
        startTimer(task);
        advance(65 * 60);
    }
    // Our icon's frame inside the tray host's panel; none while it is not docked.
    static std::optional<QRect> dockedIcon()
    {
        return XvfbSession::dockedIconFrame(QCoreApplication::applicationName());
    }
    // Starts trayer on this display; it goes with `tray`.
    static bool startTrayer(QProcess& tray)
    {
        tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tray.start(QStringLiteral("trayer"), kTrayerArguments);
        return tray.waitForStarted(5000);
    }

    HVCDTask* task = nullptr;
};

TEST_F(StatusItemOnRealXChild, DISABLED_TheStripShowsAndAnswersClicks)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "this display has no tray";
    makeApplicationsStatusItem();
    auto* strip = dynamic_cast<StatusItemStripPresenter*>(statusItem->presenter());
    ASSERT_TRUE(strip) << "without a tray the strip shows";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip, hvtest::kRealXPatienceMs));
    EXPECT_EQ(model().time(), QStringLiteral("1h 5m"));
    EXPECT_EQ(strip->width(), int(std::ceil(model().itemWidth())));
    const QRect frame = strip->geometry();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(frame.right(), available.right() - StatusItemStripPresenter::kMargin) << "at the top right";
    EXPECT_EQ(frame.top(), available.top() + StatusItemStripPresenter::kMargin);
    EXPECT_EQ(model().itemGeometry(), strip->frameGeometry());

    // Drawn: the bar beside the clock shows.
    hvtest::grabScreenWhen([&](const QImage& shown) {
        return shown.pixelColor(frame.topLeft() + QPoint(1, 1)) == StatusItemAppearance::barColour(false);
    });
    const QImage screen = screenshot(frame.adjusted(-8, -4, 4, 8), QStringLiteral("status-item-strip-real-x.png"));
    // The running clock is green, the bar beside the rounded background light.
    expectRunningGreen(screen.pixelColor(frame.topLeft() + QPoint(9, 11)));
    EXPECT_EQ(screen.pixelColor(frame.topLeft() + QPoint(1, 1)), StatusItemAppearance::barColour(false));

    // A real click beside the clock opens the panel (the panel's fake).
    ASSERT_TRUE(XvfbSession::clickAt(frame.topLeft() + QPoint(frame.width() - 6, 11)))
        << "xdotool failed; install the xdotool package (scripts/setup.sh)";
    EXPECT_TRUE(waitUntil([&] { return panel.calls.contains(QStringLiteral("open")); }));

    // A right click opens the menu of running timings and recent tasks under the strip.
    ASSERT_TRUE(XvfbSession::clickAt(frame.topLeft() + QPoint(frame.width() - 6, 11), 3));
    ASSERT_TRUE(waitUntil([&] { return strip->menuView() && strip->menuView()->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip->menuView(), hvtest::kRealXPatienceMs));
    const QRect menuFrame = strip->menuView()->geometry();
    EXPECT_EQ(menuFrame.top(), frame.bottom() + 1);
    hvtest::grabSettledScreen(menuFrame);
    screenshot(frame.united(menuFrame).adjusted(-8, -4, 8, 8), QStringLiteral("status-item-menu-real-x.png"));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(waitUntil([&] { return !strip->menuView()->isVisible(); }));

    // A real click on the clock stops the shown task's timer.
    ASSERT_TRUE(XvfbSession::clickAt(frame.topLeft() + QPoint(9, 11)));
    EXPECT_TRUE(waitUntil([&] { return running().isEmpty(); }));
    EXPECT_FALSE(model().currentSelectedTaskIsRunning());
}

TEST_F(StatusItemOnRealXChild, DISABLED_TheTrayIconDocksInTheTray)
{
    ASSERT_TRUE(waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, hvtest::kRealXPatienceMs))
        << "the tray host did not offer a system tray";
    makeApplicationsStatusItem();
    auto* tray = dynamic_cast<StatusItemTrayPresenter*>(statusItem->presenter());
    ASSERT_TRUE(tray) << "with a tray the tray icon is chosen";
    ASSERT_TRUE(waitUntil([&] { return tray->trayIcon().geometry().isValid() && !tray->trayIcon().geometry().isEmpty(); },
                          hvtest::kRealXPatienceMs))
        << "the icon did not dock in the tray";
    // The icon's window hangs inside the tray host's panel (where it sits on the screen is
    // the X server's word: an embedded window's own idea of its place is relative).
    std::optional<QRect> docked;
    ASSERT_TRUE(waitUntil([&] { return (docked = dockedIcon()).has_value(); }))
        << "no window of ours inside the tray host's panel:\n" << XvfbSession::windowTree().toStdString();
    const QRect icon = *docked;
    EXPECT_LE(icon.top(), 24) << "in the tray at the top of the screen";
    EXPECT_GE(icon.left(), 900) << "at the right end";
    EXPECT_EQ(tray->trayIcon().toolTip(), QStringLiteral("Quarterly report\n1h 5m"));
    // An embedded icon's own idea of its place is relative to the tray: unknown, or right.
    const std::optional<QRect> told = model().itemGeometry();
    EXPECT_TRUE(!told || told->intersects(icon));

    // Drawn: the clock's dark disc shows in the icon.
    hvtest::grabScreenWhen(
        [&](const QImage& shown) { return shown.pixelColor(icon.center() + QPoint(-icon.width() / 6, 0)).value() < 100; });
    const QImage screen = screenshot(icon.adjusted(-40, -4, 4, 4), QStringLiteral("status-item-tray-real-x.png"));
    // The running clock is a filled dark disc.
    const QColor middle = screen.pixelColor(icon.center() + QPoint(-icon.width() / 6, 0));
    EXPECT_LT(middle.value(), 100) << "a filled clock while the timer runs";

    // A real left click on the icon opens the panel.
    ASSERT_TRUE(XvfbSession::clickAt(icon.center())) << "xdotool failed; install the xdotool package (scripts/setup.sh)";
    EXPECT_TRUE(waitUntil([&] { return panel.calls.contains(QStringLiteral("open")); }));
}

TEST_F(StatusItemOnRealXChild, DISABLED_FollowsTheTray)
{
    QProcess tray;
    ASSERT_TRUE(startTrayer(tray)) << "trayer could not be started; install the trayer package (scripts/setup.sh)";
    ASSERT_TRUE(waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, hvtest::kRealXPatienceMs))
        << "the tray host did not offer a system tray";
    makeApplicationsStatusItem();
    ASSERT_TRUE(dynamic_cast<StatusItemTrayPresenter*>(statusItem->presenter())) << "the tray icon at first";
    ASSERT_TRUE(waitMoving([] { return dockedIcon().has_value(); })) << "the icon did not dock";

    // The tray host goes: the strip shows at the top right within a moment.
    tray.kill();
    tray.waitForFinished(5000);
    StatusItemStripPresenter* strip = nullptr;
    ASSERT_TRUE(waitMoving([&] { return (strip = dynamic_cast<StatusItemStripPresenter*>(statusItem->presenter())); }))
        << "no strip after the tray went away";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip, hvtest::kRealXPatienceMs));
    const QRect frame = strip->frameGeometry();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    hvtest::grabScreenWhen([&](const QImage& shown) {
        return shown.pixelColor(frame.topLeft() + QPoint(1, 1)) == StatusItemAppearance::barColour(false);
    });
    EXPECT_EQ(frame.right(), available.right() - StatusItemStripPresenter::kMargin);
    EXPECT_EQ(model().itemGeometry(), frame);
    const QImage screen = screenshot(frame.adjusted(-8, -4, 4, 8), QStringLiteral("status-item-tray-gone-strip.png"));
    expectRunningGreen(screen.pixelColor(frame.topLeft() + QPoint(9, 11)));

    // A tray comes back: the icon docks in it again and the strip goes.
    QProcess again;
    ASSERT_TRUE(startTrayer(again));
    ASSERT_TRUE(waitMoving([&] { return dynamic_cast<StatusItemTrayPresenter*>(statusItem->presenter()) != nullptr; }))
        << "the icon did not come back with the tray";
    std::optional<QRect> docked;
    ASSERT_TRUE(waitMoving([&] { return (docked = dockedIcon()).has_value(); }))
        << "the icon did not dock again:\n" << XvfbSession::windowTree().toStdString();
    EXPECT_TRUE(waitMoving([] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QStringLiteral("HVStatusItemStrip") && widget->isVisible())
                return false;
        return true;
    })) << "the strip stayed";
    hvtest::grabSettledScreen(*docked);
    screenshot(docked->adjusted(-40, -4, 4, 4), QStringLiteral("status-item-tray-back.png"));
    again.kill();
    again.waitForFinished(5000);
}

TEST_F(StatusItemOnRealXChild, DISABLED_FirstPanelUnderTheIcon)
{
    ASSERT_TRUE(waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, hvtest::kRealXPatienceMs))
        << "the tray host did not offer a system tray";
    // As at the first start: the status item, the panel, and at once the panel opens.
    makeApplicationsStatusItem();
    std::unique_ptr<AppMenuBarPanelController> panelController =
        makeMenuBarPanelController(*delegate, [this] { return statusItemModel(); });
    delegate->setPanelController(panelController.get());
    HVMenuBarPanel* window = panelController->window();
    ASSERT_NE(window, nullptr);
    panelController->openMainPanel();
    ASSERT_TRUE(waitMoving([&] { return window->isVisible(); })) << "the panel did not open";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, hvtest::kRealXPatienceMs));
    std::optional<QRect> icon;
    ASSERT_TRUE(waitMoving([&] { return (icon = dockedIcon()).has_value(); })) << "the icon did not dock";
    // The panel takes the icon's place once the tray tells it.
    EXPECT_TRUE(waitMoving([&] { return model().itemGeometry() == icon && window->frameGeometry().top() == icon->bottom() + 1; },
                           hvtest::kRealXPatienceMs))
        << "waited for the panel to hang from the docked icon";
    hvtest::grabSettledScreen(icon->united(window->frameGeometry()));

    const QRect frame = window->frameGeometry();
    EXPECT_EQ(model().itemGeometry(), icon) << "the tray told the icon's place";
    EXPECT_EQ(frame.top(), icon->bottom() + 1) << "it hangs from the icon";
    const auto arrow = window->arrowRect();
    ASSERT_TRUE(arrow.has_value()) << "the arrow points at the icon";
    // Under the icon's middle, or as near to it as the panel's rounded corner lets it come
    // (the panel keeps 11 points inside the screen's right edge, the icon may sit at it).
    const int arrowX = frame.left() + int(arrow->center().x());
    const int reach = std::min(icon->center().x(), frame.right() + 1 - int(PanelFrameDrawing::kDarkRadius)
                                                       - int(PanelFrameDrawing::kArrowWidth) / 2);
    EXPECT_NEAR(arrowX, reach, 2);
    const QImage screen = screenshot(icon->united(frame).adjusted(-8, -4, 8, 8) & QRect(0, 0, 1024, 768),
                                     QStringLiteral("panel-first-start-under-tray-icon.png"));
    Q_UNUSED(screen)
    delegate->setPanelController(&panel);
    panelController.reset();
}

} // namespace
