// The X server's idle time on a real X server: Debian's Xvfb started by the test, input sent
// with xdotool (through the XTEST extension). Without an X server these tests fail with the
// reason; they never pass silently.
#include "PrivateBus.h"
#include "TimerTestSupport.h"
#include "support/XvfbSession.h"

#include "timer/DBusIdleSource.h"
#include "timer/X11IdleSource.h"

#include <QThread>

namespace {

// Waits `ms` milliseconds of real time (the X server's idle counter runs on it).
void waitReal(int ms)
{
    QThread::msleep(ms);
}

TEST(XvfbIdleTest, TheIdleTimeGrowsAndFallsBackOnInput)
{
    XvfbSession server{QStringLiteral("640x480x24")};
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    std::unique_ptr<X11IdleSource> source = X11IdleSource::open(server.display());
    ASSERT_TRUE(source) << "the screen saver extension of " << server.display().toStdString() << " does not answer";

    waitReal(1500);
    const std::optional<double> idleBefore = source->secondsSinceAnyInput();
    ASSERT_TRUE(idleBefore);
    EXPECT_GE(*idleBefore, 1.4);

    QString output;
    ASSERT_EQ(server.runClient(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("200"),
                                                           QStringLiteral("150")},
                               &output),
              0)
        << output.toStdString();
    const std::optional<double> afterMouse = source->secondsSinceAnyInput();
    ASSERT_TRUE(afterMouse);
    EXPECT_LT(*afterMouse, 0.5) << "moving the mouse resets the idle time";

    waitReal(1200);
    const std::optional<double> beforeKey = source->secondsSinceAnyInput();
    ASSERT_TRUE(beforeKey);
    EXPECT_GE(*beforeKey, 1.1);
    ASSERT_EQ(server.runClient(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("shift")}, &output),
              0)
        << output.toStdString();
    const std::optional<double> afterKey = source->secondsSinceAnyInput();
    ASSERT_TRUE(afterKey);
    EXPECT_LT(*afterKey, 0.5) << "a key resets the idle time";
    EXPECT_EQ(source->secondsSinceLastEventType(HVInputEventType::ScrollWheel).has_value(), true);
}

TEST(XvfbIdleTest, TheXServerComesFirstExceptInAWaylandSession)
{
    XvfbSession server{QStringLiteral("640x480x24")};
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    const DBusIdleSource::Service& mutter = DBusIdleSource::mutterIdleMonitor();
    ServiceThread service(bus, mutter.name, mutter.path, mutter.interface, mutter.method, 1000, false);
    ASSERT_TRUE(service.registered);

    IdleSource::Places places;
    places.x11Display = server.display();
    places.bus = bus.connect();
    std::unique_ptr<IdleSource> source = IdleSource::chooseSource(places);
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->name().startsWith(QStringLiteral("X11"))) << source->name().toStdString();

    places.waylandSession = true;
    source = IdleSource::chooseSource(places);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->name(), mutter.description);
}

// The tick on the real source: idle past the threshold asks the idle-time panel; input
// sent to the server ends it.
class XvfbTickTest : public TimerFixture
{
};

TEST_F(XvfbTickTest, TheTickAsksAboutIdleTimeMeasuredByTheXServer)
{
    XvfbSession server{QStringLiteral("640x480x24")};
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    std::unique_ptr<X11IdleSource> source = X11IdleSource::open(server.display());
    ASSERT_TRUE(source);
    makeController(false);
    controller->setIdleSource(std::move(source));
    setDefault(TimerNames::kIdleTimeKey, 2);

    waitReal(2300);
    controller->timeUpdate();
    ASSERT_EQ(host.idlePanel.shownFor.size(), 1u) << "2.3 s without input is past a threshold of 2 s";
    const double idleSeconds = clock().now().timeIntervalSinceDate(host.idlePanel.shownFor[0]);
    EXPECT_GE(idleSeconds, 2.0);
    EXPECT_LT(idleSeconds, 10.0);

    QString output;
    ASSERT_EQ(server.runClient(QStringLiteral("xdotool"), {QStringLiteral("mousemove_relative"), QStringLiteral("5"),
                                                           QStringLiteral("5")},
                               &output),
              0)
        << output.toStdString();
    controller->timeUpdate();
    EXPECT_EQ(host.idlePanel.shownFor.size(), 1u) << "no question right after input";
    controller.reset(); // closes the display connection before the server stops
}

} // namespace
