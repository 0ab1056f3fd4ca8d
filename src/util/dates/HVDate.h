// Day numbers and calendar dates as single integers.
#pragma once

#include <QtGlobal>

// Whole days since 1970-01-01 in local time: (seconds since 1970 + zone offset) / 86400,
// truncated toward zero. Stored in 32 bits by the entities, passed around in 64.
using HVDate = qint64;

// A Gregorian date written as year*10000 + month*100 + day (5 March 2018 is 20180305).
using HVYearMonthDay = qint32;

namespace HVDateRange {
// The open ends of the all-time date range.
inline constexpr HVDate kAllTimeStart = 0;
inline constexpr HVDate kAllTimeEnd = 99999999;
} // namespace HVDateRange

// Splits v with truncating division, so that out-of-range fields carry as the calendar carries them.
struct YearMonthDayFields
{
    qint32 year;
    qint32 month;
    qint32 day;
    static constexpr YearMonthDayFields split(HVYearMonthDay v)
    {
        return {v / 10000, (v % 10000) / 100, v % 100};
    }
    static constexpr HVYearMonthDay join(qint64 year, qint64 month, qint64 day)
    {
        return HVYearMonthDay(year * 10000 + month * 100 + day);
    }
};
