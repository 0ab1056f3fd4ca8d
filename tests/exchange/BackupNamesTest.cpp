// Backup names: the name of a moment in a zone, which names count as backups, today's
// backup, and which backups the rotation deletes.
#include "exchange/backup/BackupNames.h"

#include <gtest/gtest.h>

namespace {
// The moment is fixed in UTC, so the epoch seconds expected in the names do not depend on the zone
// of the machine that runs the tests.
Date utc(int year, int month, int day, int hour, int minute = 0)
{
    return Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc()));
}
} // namespace

// A name has two independent parts: the date is the calendar day in the zone passed in, while the
// number is the epoch second and is the same in every zone. The same moment can therefore carry
// different dates, but not different numbers.
TEST(BackupNames, TheNameCarriesTheDayOfTheZoneAndTheWholeSeconds)
{
    struct Case
    {
        Date moment;
        const char* zone;
        const char* name;
    };
    // The New York row goes the other way from the Berlin one: 03:00 UTC on 5 March is 22:00 on 4
    // March there, so the name says 03-04 although 1488682800 lies on 5 March in UTC.
    const Case cases[] = {
        {utc(2017, 3, 5, 12), "UTC", "Horavant Backup 2017-03-05 (1488715200).xml"},
        // 00:30 in Berlin is already the next day there.
        {utc(2017, 3, 5, 23, 30), "Europe/Berlin", "Horavant Backup 2017-03-06 (1488756600).xml"},
        {utc(2017, 3, 5, 3), "America/New_York", "Horavant Backup 2017-03-04 (1488682800).xml"},
        // Fractions of a second are cut.
        {utc(2017, 3, 5, 12).addingTimeInterval(0.999), "UTC", "Horavant Backup 2017-03-05 (1488715200).xml"},
    };
    for (const Case& c : cases) {
        const QTimeZone zone(c.zone);
        ASSERT_TRUE(zone.isValid()) << c.zone;
        EXPECT_EQ(BackupNames::fileName(c.moment, zone), QString::fromUtf8(c.name)) << c.zone;
        // Whatever fileName produces must also be recognised by isBackupName, or the rotation and
        // the check for today's backup would overlook the program's own files.
        EXPECT_TRUE(BackupNames::isBackupName(QString::fromUtf8(c.name)));
    }
}

TEST(BackupNames, OnlyNamesOfThePatternCount)
{
    struct Case
    {
        const char* name;
        bool backup;
    };
    // The rows fix the limits of the pattern: the number has 10 or 11 digits, the separator may be
    // a minus, a dot or a space but must be the same in both places, month 13 and day 32 are
    // refused, and the whole name must match, so a prefix or a further suffix rules it out.
    const Case cases[] = {
        {"Horavant Backup 2017-03-05 (1488715200).xml", true},
        {"Horavant Backup 1999.12.31 (946684800).xml", false}, // 9 digits
        {"Horavant Backup 1999.12.31 (0946684800).xml", true},
        {"Horavant Backup 2017 03 05 (1488715200).xml", true},
        {"Horavant Backup 2017-03-05 (14887152000).xml", true},  // 11 digits
        {"Horavant Backup 2017-03-05 (148871520000).xml", false}, // 12 digits
        {"Horavant Backup 2117-03-05 (1488715200).xml", false},   // year 21..
        {"Horavant Backup 2017-03.05 (1488715200).xml", false},   // two separators
        {"Horavant Backup 2017-13-05 (1488715200).xml", false},
        {"Horavant Backup 2017-03-32 (1488715200).xml", false},
        {"Horavant Backup 2017-03-05 (1488715200)Xxml", true}, // any character before "xml"
        {"Horavant Backup 2017-03-05 (1488715200).xml.bak", false},
        {"Copy of Horavant Backup 2017-03-05 (1488715200).xml", false},
        {"notes.txt", false},
    };
    QStringList names;
    QStringList expected;
    for (const Case& c : cases) {
        EXPECT_EQ(BackupNames::isBackupName(QString::fromUtf8(c.name)), c.backup) << c.name;
        names << QString::fromUtf8(c.name);
        if (c.backup)
            expected << QString::fromUtf8(c.name);
    }
    // The expected list is collected in the order of the cases, so this also checks that backups()
    // filters without sorting.
    EXPECT_EQ(BackupNames::backups(names), expected);
}

// Names with dots or spaces count as backups for the pattern and the rotation, yet they do not
// count as the backup of a day here. Only the third name, written with minus signs, makes the
// answer true.
TEST(BackupNames, TodaysBackupIsFoundByItsDateWithMinusSigns)
{
    const QStringList backups{"Horavant Backup 2017.03.05 (1488715200).xml",
                              "Horavant Backup 2017 03 05 (1488715201).xml"};
    EXPECT_FALSE(BackupNames::backupOfDayExists(backups, QStringLiteral("2017-03-05")));
    EXPECT_TRUE(BackupNames::backupOfDayExists(backups + QStringList{"Horavant Backup 2017-03-05 (1488715300).xml"},
                                               QStringLiteral("2017-03-05")));
    EXPECT_FALSE(BackupNames::backupOfDayExists({}, QStringLiteral("2017-03-05")));
}

// The count includes the backup about to be written, even when a case does not name it. With a
// count of 4, three present files all stay, four lose one, and seven lose four, which leaves three
// and a place for the new one.
TEST(BackupNames, RotationDeletesTheSmallestNumbersBeyondTheCountKeepingEachDaysLastBackup)
{
    // The date defaults to one fixed day, so rows that give only numbers describe several backups
    // of a single day.
    const auto name = [](qint64 seconds, const char* date = "2017-03-05") {
        return QStringLiteral("Horavant Backup %1 (%2).xml").arg(QString::fromUtf8(date)).arg(seconds);
    };
    struct Case
    {
        const char* name;
        QStringList backups;
        qint64 count;
        // Compared as a list, so the order matters too: the files to delete come with the smallest
        // number first, whatever order the folder listed them in.
        QStringList deleted;
        QString added; // the new backup, when the case names it
    };
    // The rows that name a new backup show the two ranks. In "the same day written with other
    // separators" one of two files must go: 1488413000 is the larger number, but the new backup
    // replaces it as the last one of 5 March, so it goes, and 1488412900, the last of 4 March,
    // stays.
    const Case cases[] = {
        {"fewer than the count", {name(1400000000), name(1400000001)}, 4, {}},
        {"count reached with the new one", {name(1400000000), name(1400000001), name(1400000002)}, 4, {}},
        {"four present, four kept", {name(1400000003), name(1400000001), name(1400000002), name(1400000004)}, 4,
         {name(1400000001)}},
        {"seven present, four kept",
         {name(1400000007), name(1400000001), name(1400000006), name(1400000002), name(1400000005), name(1400000003),
          name(1400000004)},
         4,
         {name(1400000001), name(1400000002), name(1400000003), name(1400000004)}},
        {"the date does not order them", {name(1400000002, "1999-01-01"), name(1400000001, "2030-12-31")}, 2,
         {name(1400000001, "2030-12-31")}},
        {"equal numbers: the first listed goes", {name(1400000001, "2017-03-05"), name(1400000001, "2017.03.05")}, 2,
         {name(1400000001, "2017-03-05")}},
        {"32 lowered to 2", {name(1), name(2), name(3), name(4), name(5)}, 2, {name(1), name(2), name(3), name(4)}},
        // Several backups of one day go before the last backup of an earlier day.
        {"today's earlier copy goes first",
         {name(1488412800, "2017-03-02"), name(1488499200, "2017-03-03"), name(1488585600, "2017-03-04"),
          name(1488715100)},
         4, {name(1488715100)}, name(1488715200)},
        {"copies of one minute go, the earlier days stay",
         {name(1488412800, "2017-03-02"), name(1488715100), name(1488715110), name(1488715120)}, 2,
         {name(1488715100), name(1488715110), name(1488715120)}, name(1488715130)},
        {"an earlier day's own copies go before its last one",
         {name(1488412800, "2017-03-02"), name(1488412900, "2017-03-02"), name(1488499200, "2017-03-03")}, 3,
         {name(1488412800, "2017-03-02")}, name(1488715200)},
        {"the same day written with other separators",
         {name(1488413000, "2017.03.05"), name(1488412900, "2017-03-04")}, 2, {name(1488413000, "2017.03.05")},
         name(1488715200)},
        {"only last backups left: the oldest day goes",
         {name(1488412800, "2017-03-02"), name(1488499200, "2017-03-03"), name(1488585600, "2017-03-04")}, 3,
         {name(1488412800, "2017-03-02")}, name(1488715200)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackupNames::rotation(c.backups, c.count, c.added), c.deleted) << c.name;
}
