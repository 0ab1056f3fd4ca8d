// Shortening texts by UTF-16 units without breaking a character: a cut never falls inside
// a surrogate pair or a combining sequence (an emoji, "é" written as e + U+0301, a flag).
#pragma once

#include <QString>

class HVTextCut
{
public:
    // The longest leading part of `text` of at most `maxUnits` UTF-16 units that ends on a
    // character (grapheme) boundary. A negative `maxUnits` keeps the whole text.
    static QString leftAtCharacterBoundary(const QString& text, qsizetype maxUnits);
};
