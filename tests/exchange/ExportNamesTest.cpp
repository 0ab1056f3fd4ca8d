// The proposed file names and the headings of the export sheets, in three locales.
#include "exchange/csv/ExportNames.h"

#include <gtest/gtest.h>

namespace {

// A date here is a count of days from 1 January 1970: that day is 0 and day(1970, 1, 3) is 2.
HVDate day(int year, int month, int dayOfMonth)
{
    return Calendar::daysFromCivil(year, month, dayOfMonth);
}

struct Case
{
    const char* locale;
    HVDate start;
    HVDate end;
    // UTF-16 literals keep the "ä" of "März" independent of the compiler's narrow character set.
    const char16_t* name;
};

TEST(ExportNamesTest, RangesAreWrittenAsCompactlyAsTheirDistanceAllows)
{
    // The parts that both ends share are written once: 5 and 14 March 2017 give "Mar 5-14, 2017",
    // while a change of year writes both dates in full. A start of 0 alone does not mean all time,
    // as "Jan 1-3, 1970" shows; the end has to be 99999999 too.
    const Case cases[] = {
        {"en_US", 0, 99999999, u"Horavant Export (all time)"},
        {"en_US", day(2016, 12, 30), day(2017, 1, 2), u"Horavant Export (Dec 30, 2016 - Jan 2, 2017)"},
        {"en_US", day(2017, 3, 5), day(2017, 4, 6), u"Horavant Export (Mar 5 - Apr 6, 2017)"},
        {"en_US", day(2017, 3, 5), day(2017, 3, 14), u"Horavant Export (Mar 5-14, 2017)"},
        {"en_US", day(2017, 3, 5), day(2017, 3, 5), u"Horavant Export (Mar 5, 2017)"},
        {"en_US", 0, day(1970, 1, 3), u"Horavant Export (Jan 1-3, 1970)"},
        {"en_GB", day(2017, 3, 5), day(2017, 3, 14), u"Horavant Export (5-14 Mar 2017)"},
        {"en_GB", day(2017, 3, 5), day(2017, 4, 6), u"Horavant Export (5 Mar - 6 Apr 2017)"},
        {"de_DE", day(2017, 3, 5), day(2017, 3, 14), u"Horavant Export (5.-14. März 2017)"},
        {"de_DE", day(2017, 3, 5), day(2017, 3, 5), u"Horavant Export (5. März 2017)"},
    };
    const Calendar utc{QTimeZone("UTC")};
    for (const Case& c : cases)
        EXPECT_EQ(ExportNames::fileName(ExportNames::TimingsBase, c.start, c.end, QLocale(QString::fromLatin1(c.locale)),
                                        utc),
                  QString::fromUtf16(c.name))
            << c.locale;
}

// The singular is for exactly 1, so 0 takes the plural. In the XML heading tasks and timings
// choose their form separately, as in "3 Tasks and 1 Timing".
TEST(ExportNamesTest, HeadingsCountRowsAndTasks)
{
    EXPECT_EQ(ExportNames::csvHeading(0), "Exporting 0 Timings");
    EXPECT_EQ(ExportNames::csvHeading(1), "Exporting 1 Timing");
    EXPECT_EQ(ExportNames::csvHeading(12), "Exporting 12 Timings");
    EXPECT_EQ(ExportNames::xmlHeading(1, 0), "Exporting 1 Task and 0 Timings");
    EXPECT_EQ(ExportNames::xmlHeading(3, 1), "Exporting 3 Tasks and 1 Timing");
}

} // namespace
