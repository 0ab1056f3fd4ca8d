// Shared pieces of the CSV import tests: an English (United States) locale, calendars of a
// pinned zone, settings from a mapping and formats, and wall times of a zone.
#pragma once

#include "exchange/csvimport/CsvImportTokens.h"
#include "exchange/csvimport/CsvRowRules.h"
#include "util/dates/Calendar.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

inline QLocale csvTestLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

inline Calendar csvTestCalendar(const char* zone = "Europe/Berlin")
{
    return Calendar(QTimeZone(QByteArray(zone)));
}

// 14 December 2026, 12:00 UTC.
inline Date csvTestNow()
{
    return Date::fromQDateTime(QDateTime(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc()));
}

inline QStringList csvMapping(std::initializer_list<const char*> tokens)
{
    QStringList list;
    for (const char* t : tokens)
        list << QString::fromUtf8(t);
    return list;
}

inline CsvImportSettings csvSettings(const QStringList& mapping, const QString& date = QString(),
                                     const QString& time = QString(), qint64 duration = 0, int delimiter = 0)
{
    return CsvImportSettings::from(mapping, CsvImportTokens::Formats{date, time, duration, delimiter});
}

// The moment of a wall time in `zone`.
inline Date wallTime(int year, int month, int day, int hour, int minute, int second = 0,
                     const char* zone = "Europe/Berlin")
{
    return Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone(QByteArray(zone))));
}

// "2016-10-24 09:00:00" of a moment in `zone`.
inline QString wallText(Date date, const char* zone = "Europe/Berlin")
{
    return QDateTime::fromMSecsSinceEpoch(qint64(date.timeIntervalSince1970() * 1000.0), QTimeZone(QByteArray(zone)))
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
