// Choosing the idle-time source: the desktop services on a private session bus, answered by
// fake services; the X server's source is tested against Xvfb (XvfbIdleTest.cpp).
#include "PrivateBus.h"

#include "timer/DBusIdleSource.h"
#include "timer/IdleSource.h"

#include "support/TestSupport.h"

namespace {

using Service = DBusIdleSource::Service;

// GoogleTest builds a new fixture object for each test, and the bus is a member of it, so no
// service name registered in one test is still there in the next.
class IdleSourceBusTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so a missing daemon shows up with its
    // own message and not as a wrong idle figure.
    void SetUp() override { ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString(); }

    // The caller has to hold the returned object for as long as the service is to answer:
    // destroying it gives up the name on the bus and ends its thread.
    std::unique_ptr<ServiceThread> serve(const Service& service, quint64 milliseconds, bool as32Bits)
    {
        auto thread = std::make_unique<ServiceThread>(bus, service.name, service.path, service.interface,
                                                      service.method, milliseconds, as32Bits);
        EXPECT_TRUE(thread->registered) << service.name.toStdString();
        return thread;
    }
    // The places of a session without an X server, on the private bus.
    IdleSource::Places places(bool wayland = false)
    {
        IdleSource::Places result;
        result.x11Display = QStringLiteral("");
        // Each call opens a further connection under a fresh name; PrivateBus closes them all when
        // it goes.
        result.bus = bus.connect();
        result.waylandSession = wayland;
        return result;
    }

    PrivateBus bus;
};

TEST_F(IdleSourceBusTest, TheDesktopServicesAreAskedInOrder)
{
    const Service& mutter = DBusIdleSource::mutterIdleMonitor();
    const Service& screenSaver = DBusIdleSource::freedesktopScreenSaver();
    struct Case
    {
        const char* what;
        bool withMutter;
        bool withScreenSaver;
        const Service* chosen;
        double seconds;
    };
    // The fakes answer in milliseconds and the source reports seconds: 123456 becomes 123.456 and
    // 42000 becomes 42.0.
    const std::vector<Case> cases{
        {"both: the idle monitor first", true, true, &mutter, 123.456},
        {"the screen saver alone", false, true, &screenSaver, 42.0},
        {"none: idle detection off", false, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both services live for one pass of the loop, so their names are free again before the
        // next case chooses its source. The idle monitor answers with 64 bits and the screen saver
        // with 32, which covers both reply widths.
        auto mutterService = c.withMutter ? serve(mutter, 123456, false) : nullptr;
        auto screenSaverService = c.withScreenSaver ? serve(screenSaver, 42000, true) : nullptr;
        const std::unique_ptr<IdleSource> source = IdleSource::chooseSource(places());
        if (!c.chosen) {
            EXPECT_FALSE(source);
            continue;
        }
        ASSERT_TRUE(source);
        EXPECT_EQ(source->name(), c.chosen->description);
        const std::optional<double> seconds = source->secondsSinceAnyInput();
        ASSERT_TRUE(seconds);
        EXPECT_DOUBLE_EQ(*seconds, c.seconds);
        for (HVInputEventType type : {HVInputEventType::MouseMoved, HVInputEventType::KeyDown,
                                      HVInputEventType::FlagsChanged, HVInputEventType::ScrollWheel,
                                      HVInputEventType::LeftMouseDragged})
            EXPECT_EQ(source->secondsSinceLastEventType(type), seconds) << "one figure for every kind of input";
    }
}

TEST_F(IdleSourceBusTest, AServiceThatGoesAwayAnswersNothing)
{
    auto service = serve(DBusIdleSource::mutterIdleMonitor(), 5000, false);
    const std::unique_ptr<IdleSource> source = IdleSource::chooseSource(places());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->secondsSinceAnyInput(), 5.0);
    // The source chosen earlier stays in use while its service leaves the bus. The next question
    // has to come back empty and not repeat the 5.0 seconds of the last answer.
    service.reset();
    EXPECT_EQ(source->secondsSinceAnyInput(), std::nullopt);
}

TEST(IdleSourceTest, WithoutAnXServerOrABusIdleDetectionIsOff)
{
    IdleSource::Places places;
    places.x11Display = QStringLiteral("");
    EXPECT_FALSE(IdleSource::chooseSource(places));
    // A Wayland session alone offers no source either, as long as no bus is given.
    places.waylandSession = true;
    EXPECT_FALSE(IdleSource::chooseSource(places));
}

TEST(IdleSourceTest, ADisplayThatCannotBeOpenedIsSkipped)
{
    IdleSource::Places places;
    // The bus is left unset, so after the display fails there is nothing to fall back on and the
    // choice ends with no source.
    places.x11Display = QStringLiteral(":4093");
    EXPECT_FALSE(IdleSource::chooseSource(places));
}

} // namespace
