/*
 * Hands the element walk to the version-3 reader and steps in only for the timing values that this
 * version writes its own way.
 */
#include "exchange/import/XmlReaderV2.h"

void XmlReaderV2::startElement(std::string_view name)
{
    XmlReaderV3::startElement(name);
    // Set after the base call, which has just reset the timing.
    if (name == "timing" && m_skipDepth == 0)
        m_timing.fixedOffset = 0;
}

bool XmlReaderV2::timingValue(std::string_view name, const QString& text)
{
    if (name == "maxDate") {
        m_timing.maxDate = dateValue(text);
        return true;
    }
    if (name == "timezone") {
        m_timing.fixedOffset = integerValue(text);
        return true;
    }
    if (name == "newDay")
        return true;
    if (name == "timing" && !m_timing.maxDate)
        m_timing.maxDate = Date::fromTimeIntervalSince1970(kDefaultMaxDateSince1970);
    return false;
}
