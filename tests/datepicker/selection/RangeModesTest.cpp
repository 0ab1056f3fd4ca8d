// The stored values of each range mode, the remembered custom range, and the mended last
// day before any data is known.
#include "datepicker/selection/RangeModes.h"

#include "ModelTestSupport.h"

#include "model/records/HVUserDefaults2.h"
#include "util/dates/DateAdditions.h"

#include "platform/UserDefaults.h"

namespace {

// Checks what choosing a segment does to the five stored range values. Each row of the first test
// writes all five, applies one segment, and compares all five as read back. In these rows, leaving
// custom copies the current range into the remembered one, choosing custom copies it back, and
// other moves leave it alone. The second test maps stored modes to segments.
class RangeModesTest : public DefaultsFixture
{
public:
    struct Stored
    {
        qint64 mode, start, end, customStart, customEnd;
        bool operator==(const Stored&) const = default;
    };

protected:
    Stored stored()
    {
        return {HVUserDefaults2::timeIntervalDuration(), HVUserDefaults2::generalStartDate(),
                HVUserDefaults2::generalEndDate(), HVUserDefaults2::customStartDate(),
                HVUserDefaults2::customEndDate()};
    }
    void store(const Stored& s)
    {
        defaults().setInteger(s.mode, HVDefaultsKey::TimeIntervalDuration);
        defaults().setInteger(s.start, HVDefaultsKey::GeneralStartDate);
        defaults().setInteger(s.end, HVDefaultsKey::GeneralEndDate);
        defaults().setInteger(s.customStart, HVDefaultsKey::CustomStartDate);
        defaults().setInteger(s.customEnd, HVDefaultsKey::CustomEndDate);
    }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace that holds
// RangeModesTest; elsewhere a failed comparison would print raw bytes. It can name Stored only
// because that struct is public.
void PrintTo(const RangeModesTest::Stored& s, std::ostream* os)
{
    *os << "mode " << s.mode << " range " << s.start << "-" << s.end << " custom " << s.customStart << "-"
        << s.customEnd;
}

} // namespace

TEST_F(RangeModesTest, StoredValuesOfEachChoice)
{
    constexpr HVDate kLast = 17000;
    const HVDate today = DateAdditions::hvDateTodayWithHourCutoff(0);
    struct Case
    {
        const char* name;
        Stored before;
        int segment;
        std::optional<HVDate> lastDay;
        Stored after;
    };
    // From mode 1 with range 100-200, segment 2 stores 0-99999999 and keeps 100-200 as the custom
    // range. Choosing segment 1 while already in mode 1 drops 300-400 in favour of the remembered
    // 100-200.
    const Case cases[] = {
        {"all time from custom remembers the custom range", {1, 100, 200, 5, 6}, 2, kLast,
         {2, 0, 99999999, 100, 200}},
        {"all time from last day leaves the remembered range", {0, kLast, kLast, 5, 6}, 2, kLast,
         {2, 0, 99999999, 5, 6}},
        {"custom restores the remembered range", {2, 0, 99999999, 100, 200}, 1, kLast, {1, 100, 200, 100, 200}},
        {"custom while custom takes the remembered range", {1, 300, 400, 100, 200}, 1, kLast,
         {1, 100, 200, 100, 200}},
        {"an inverted remembered range reads as today", {2, 0, 99999999, 200, 100}, 1, kLast,
         {1, today, today, 200, 100}},
        {"last day from custom remembers the custom range", {1, 100, 200, 5, 6}, 0, kLast,
         {0, kLast, kLast, 100, 200}},
        {"last day before any data is today", {2, 0, 99999999, 5, 6}, 0, std::nullopt, {0, today, today, 5, 6}},
        {"last day on the first days of 1970 stays a day", {2, 0, 99999999, 5, 6}, 0, HVDate(1),
         {0, 1, 1, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing all five values gives each row its own start, so no row depends on the one
        // before.
        store(c.before);
        EXPECT_TRUE(RangeModes::apply(c.segment, c.lastDay, today));
        EXPECT_EQ(stored(), c.after);
    }
    // Another segment changes nothing.
    store({1, 100, 200, 5, 6});
    EXPECT_FALSE(RangeModes::apply(3, kLast, today));
    EXPECT_FALSE(RangeModes::apply(-1, kLast, today));
    EXPECT_EQ(stored(), (Stored{1, 100, 200, 5, 6}));
}

TEST_F(RangeModesTest, AStoredModeOutsideTheThreeShowsAsAllTime)
{
    // Modes 0 to 2 map to themselves; the neighbours 3 and -1, and a far larger number, fall to
    // segment 2.
    for (const auto& [mode, segment] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 2}, {-1, 2}, {20240101, 2}}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(RangeModes::segmentForStoredMode(mode), segment);
    }
}
