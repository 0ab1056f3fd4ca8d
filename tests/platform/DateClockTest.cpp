/*
 * Pins down dates as seconds counted from a reference instant, and clocks as replaceable sources
 * of those dates. The date cases convert to and from QDateTime and Unix seconds, then check
 * arithmetic and ordering. The clock cases drive a manual clock with listeners, then install one
 * as the shared clock until a scope object is destroyed.
 */
#include "platform/Clock.h"
#include "platform/ScopedClock.h"
#include "platform/testing/ManualClock.h"
#include "platform/Date.h"

#include <gtest/gtest.h>

TEST(Date, ReferenceDateIsJanuaryFirst2001Gmt)
{
    const QDateTime ref = Date::referenceDate().toQDateTime();
    EXPECT_EQ(ref, QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));
    EXPECT_DOUBLE_EQ(Date::referenceDate().timeIntervalSince1970(), 978307200.0);
}

TEST(Date, RoundTripsThroughQDateTimeInAnyZone)
{
    struct Case { double seconds; QByteArray zone; };
    const Case cases[] = {
        {0.0, "UTC"}, {-1.5, "Europe/Berlin"}, {123456789.25, "America/New_York"},
        {-1000000000.0, "Pacific/Kiritimati"}, // before 1970
    };
    for (const Case& c : cases) {
        const Date d(c.seconds);
        const QDateTime dt = d.toQDateTime(QTimeZone(c.zone));
        // Exact equality works because these fractions fit QDateTime's millisecond resolution and
        // are exact in binary. The zone changes only the presentation, not the instant.
        EXPECT_EQ(Date::fromQDateTime(dt), d) << c.zone.constData();
    }
    EXPECT_EQ(Date::fromQDateTime(QDateTime()), Date::referenceDate());
}

TEST(Date, ArithmeticAndOrder)
{
    const Date a(100.0);
    const Date b = a.addingTimeInterval(-40.5);
    EXPECT_LT(b, a);
    EXPECT_DOUBLE_EQ(a.timeIntervalSinceDate(b), 40.5);
    // 978307300 - 978307200 = 100, the same instant as a.
    EXPECT_EQ(Date::fromTimeIntervalSince1970(978307300.0), a);
}

TEST(Clock, ManualClockMovesOnlyWhenToldAndTellsListeners)
{
    ManualClock clock(Date(10.0));
    std::vector<double> heard;
    const int id = clock.addListener([&](Date d) { heard.push_back(d.timeIntervalSinceReferenceDate()); });
    clock.advance(5.0);
    clock.setNow(Date(100.0));
    clock.removeListener(id);
    clock.advance(1.0);
    // 10 + 5 gives 15, then setNow reports 100. The last step to 101 comes after removal, so it is
    // not heard.
    EXPECT_EQ(heard, (std::vector<double>{15.0, 100.0}));
    EXPECT_EQ(clock.now(), Date(101.0));
}

TEST(Clock, SharedClockCanBeReplacedForAScope)
{
    ManualClock manual(Date(42.0));
    {
        ScopedClock scope(manual);
        EXPECT_EQ(Clock::shared().now(), Date(42.0));
    }
    EXPECT_GT(Clock::shared().now(), Date(800000000.0)); // the system clock again (after 2026)
}
