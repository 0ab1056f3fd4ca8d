// Bridges between Qt values and ICU's formatters (internal to the utilities).
#pragma once

#include "util/dates/Calendar.h"

#include <QLocale>
#include <QString>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <unicode/datefmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace IcuSupport {

icu::Locale icuLocale(const QLocale& locale);
QString toQString(const icu::UnicodeString& text);
icu::UnicodeString toUnicodeString(const QString& text);
// A zone with the offset that `calendar` has at `date`, so that ICU shows the same wall
// time as our calendar whatever time-zone data ICU carries.
std::unique_ptr<icu::TimeZone> zoneAt(const Calendar& calendar, Date date);
// Formats `date` (as the wall time of `calendar`) with `format`.
QString format(icu::DateFormat& format, const Calendar& calendar, Date date);
// The AM and PM symbols of the locale.
QString amSymbol(const QLocale& locale);
QString pmSymbol(const QLocale& locale);

} // namespace IcuSupport
