// Hexadecimal colour text: the normal form is "#" followed by exactly six upper-case
// hexadecimal digits. Pure.
#pragma once

#include <QString>

class HEXParser
{
public:
    // "#" in front when missing; every character after it that is not a hex digit dropped
    // (further "#" too); cut to six digits; three digits each doubled; padded with "0" to
    // six; upper case. "abc" -> "#AABBCC", "#12" -> "#120000", "" -> "#000000".
    static QString normalizeHexString(const QString& text);
};
