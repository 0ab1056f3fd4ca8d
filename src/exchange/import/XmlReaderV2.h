// The reader of the second version of the XML data format (any root but "tasks" and
// "dataV3"): the version-3 reader with other timing values. A timing carries its zone as a
// fixed offset in seconds east of GMT ("timezone") and its day boundary as a max date
// ("maxDate"), whose time of day in that zone becomes the new-day offset; "newDay" is not
// read. A timing without max date gets the start of the year 4000 (UTC): offset 0.
#pragma once

#include "exchange/import/XmlReaderV3.h"

class XmlReaderV2 : public XmlReaderV3
{
public:
    using XmlReaderV3::XmlReaderV3;

    // 4000-01-01 00:00:00 UTC, seconds since 1970.
    static constexpr double kDefaultMaxDateSince1970 = 64060588800.0;

protected:
    void startElement(std::string_view name) override;
    bool timingValue(std::string_view name, const QString& text) override;
};
