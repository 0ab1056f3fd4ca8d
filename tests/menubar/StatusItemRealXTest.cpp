// The status item on a real X server (Debian's Xvfb), made as the application makes it:
// without a system tray the strip window shows, real clicks (xdotool) open the panel, the
// menu and stop the timer; with an XEmbed tray host (Debian's trayer) running, the tray
// icon is chosen and docks in the tray. Screenshots go to the build folder's
// test-artifacts/.
#include "StatusItemTestSupport.h"

#include "controls/XvfbSession.h"

#include "menubar/StatusItemFactory.h"
#include "menubar/StatusItemMenuView.h"
#include "menubar/StatusItemPainter.h"
#include "menubar/StatusItemStripPresenter.h"
#include "menubar/StatusItemTrayPresenter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include "support/TestPaths.h"

namespace {

template <typename Predicate>
bool waitUntil(Predicate done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QTest::qWait(20);
    return done();
}

QString windowTree()
{
    QProcess process;
    process.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    process.waitForFinished(5000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The frame, in root coordinates, of our window inside trayer's panel; none when there is
// none.
std::optional<QRect> dockedIconFrame()
{
    const QStringList lines = windowTree().split(QLatin1Char('\n'));
    const QString ours = QStringLiteral("\"%1\"").arg(QCoreApplication::applicationName());
    const QRegularExpression frame(QStringLiteral("(\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)"));
    int panelIndent = -1;
    for (const QString& line : lines) {
        const int indent = int(line.size() - line.trimmed().size());
        if (line.contains(QStringLiteral("(\"panel\" \"trayer\")"))) {
            panelIndent = indent;
            continue;
        }
        if (panelIndent < 0 || line.trimmed().isEmpty())
            continue;
        if (indent <= panelIndent)
            break;
        const QRegularExpressionMatch m = frame.match(line);
        if (line.contains(ours) && m.hasMatch())
            return QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    }
    return std::nullopt;
}

QImage screenshot(const QRect& area, const QString& name)
{
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QImage part = screen.copy(area);
    const QString artifacts = hvtest::artifactsDir();
    QDir().mkpath(artifacts);
    EXPECT_TRUE(part.scaled(part.size() * 3).save(artifacts + QLatin1Char('/') + name)) << name.toStdString();
    return screen;
}

void expectRunningGreen(const QColor& pixel)
{
    EXPECT_NEAR(pixel.red(), 66, 16);
    EXPECT_NEAR(pixel.green(), 169, 16);
    EXPECT_NEAR(pixel.blue(), 61, 16);
}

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
    ASSERT_TRUE(session.startHelper(QStringLiteral("trayer"),
                                    {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                                     QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                                     QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--tint"),
                                     QStringLiteral("0xd8d8d8"), QStringLiteral("--transparent"), QStringLiteral("true"),
                                     QStringLiteral("--alpha"), QStringLiteral("0")}))
        << "trayer could not be started; install the trayer package (scripts/setup.sh)";
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("StatusItemOnRealXChild.DISABLED_TheTrayIconDocksInTheTray")));
}

// The child: the desktop's own fonts measure the item, as in the application.
class StatusItemOnRealXChild : public StatusItemFixture
{
protected:
    StatusItemOnRealXChild() { TextMeasurer::setShared(nullptr); }

    // The status item as makeStatusItemController makes it for the application.
    void makeApplicationsStatusItem()
    {
        std::unique_ptr<MenubarControllerInterface> made = makeStatusItemController(*delegate);
        ASSERT_TRUE(dynamic_cast<HVMenubarController*>(made.get()));
        statusItem.reset(static_cast<HVMenubarController*>(made.release()));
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
    HVCDTask* task = nullptr;
};

TEST_F(StatusItemOnRealXChild, DISABLED_TheStripShowsAndAnswersClicks)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "this display has no tray";
    makeApplicationsStatusItem();
    auto* strip = dynamic_cast<StatusItemStripPresenter*>(statusItem->presenter());
    ASSERT_TRUE(strip) << "without a tray the strip shows";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip));
    EXPECT_EQ(model().time(), QStringLiteral("1h 5m"));
    EXPECT_EQ(strip->width(), int(std::ceil(model().itemWidth())));
    const QRect frame = strip->geometry();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(frame.right(), available.right() - StatusItemStripPresenter::kMargin) << "at the top right";
    EXPECT_EQ(frame.top(), available.top() + StatusItemStripPresenter::kMargin);
    EXPECT_EQ(model().itemGeometry(), strip->frameGeometry());

    QTest::qWait(150);
    const QImage screen = screenshot(frame.adjusted(-8, -4, 4, 8), QStringLiteral("status-item-strip-real-x.png"));
    // The running clock is green, the bar beside the rounded background light.
    expectRunningGreen(screen.pixelColor(frame.topLeft() + QPoint(9, 11)));
    EXPECT_EQ(screen.pixelColor(frame.topLeft() + QPoint(1, 1)), StatusItemPainter::barColour(false));

    // A real click beside the clock opens the panel (the panel's fake).
    ASSERT_TRUE(XvfbSession::clickAt(frame.topLeft() + QPoint(frame.width() - 6, 11)))
        << "xdotool failed; install the xdotool package (scripts/setup.sh)";
    EXPECT_TRUE(waitUntil([&] { return panel.calls.contains(QStringLiteral("open")); }));

    // A right click opens the menu of running timings and recent tasks under the strip.
    ASSERT_TRUE(XvfbSession::clickAt(frame.topLeft() + QPoint(frame.width() - 6, 11), 3));
    ASSERT_TRUE(waitUntil([&] { return strip->menuView() && strip->menuView()->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip->menuView()));
    QTest::qWait(150);
    const QRect menuFrame = strip->menuView()->geometry();
    EXPECT_EQ(menuFrame.top(), frame.bottom() + 1);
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
    ASSERT_TRUE(waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000))
        << "the tray host did not offer a system tray";
    makeApplicationsStatusItem();
    auto* tray = dynamic_cast<StatusItemTrayPresenter*>(statusItem->presenter());
    ASSERT_TRUE(tray) << "with a tray the tray icon is chosen";
    ASSERT_TRUE(waitUntil([&] { return tray->trayIcon().geometry().isValid() && !tray->trayIcon().geometry().isEmpty(); },
                          10000))
        << "the icon did not dock in the tray";
    // The icon's window hangs inside the tray host's panel (where it sits on the screen is
    // the X server's word: an embedded window's own idea of its place is relative).
    std::optional<QRect> docked;
    ASSERT_TRUE(waitUntil([&] { return (docked = dockedIconFrame()).has_value(); }))
        << "no window of ours inside the tray host's panel:\n" << windowTree().toStdString();
    const QRect icon = *docked;
    EXPECT_LE(icon.top(), 24) << "in the tray at the top of the screen";
    EXPECT_GE(icon.left(), 900) << "at the right end";
    EXPECT_EQ(tray->trayIcon().toolTip(), QStringLiteral("Quarterly report\n1h 5m"));
    // An embedded icon's own idea of its place is relative to the tray: unknown, or right.
    const std::optional<QRect> told = model().itemGeometry();
    EXPECT_TRUE(!told || told->intersects(icon));

    QTest::qWait(300);
    const QImage screen = screenshot(icon.adjusted(-40, -4, 4, 4), QStringLiteral("status-item-tray-real-x.png"));
    // The running clock is a filled dark disc.
    const QColor middle = screen.pixelColor(icon.center() + QPoint(-icon.width() / 6, 0));
    EXPECT_LT(middle.value(), 100) << "a filled clock while the timer runs";

    // A real left click on the icon opens the panel.
    ASSERT_TRUE(XvfbSession::clickAt(icon.center())) << "xdotool failed; install the xdotool package (scripts/setup.sh)";
    EXPECT_TRUE(waitUntil([&] { return panel.calls.contains(QStringLiteral("open")); }));
}

} // namespace
