/*
 * Chooses the rows of a task path by comparing the names' single-line widths with the row width. A
 * name that does not fit moves to a row of its own and gets leading blanks. Fields a branch leaves
 * alone keep their defaults: row 1 and a height of one row.
 */
#include "popovers/notes/TaskPathLayout.h"

#include "platform/TextMeasurer.h"

#include <cmath>

TaskPathLayout TaskPathLayout::layout(const QStringList& components, const QFont& font, double fieldWidth,
                                      const TextMeasurer& measurer)
{
    const float width = float(fieldWidth);
    auto h = [&](const QString& s) { return measurer.sizeOfString(s, font, width).height(); };
    auto w = [&](const QString& s) { return measurer.widthOfString(s, font); };
    // Whole rows of 16 points: a wrapped name 32 high counts as 2.
    auto rows = [](double height) { return int(height / 16.0); };
    const QString indent = QStringLiteral("   ");

    TaskPathLayout l;
    l.tier = int(components.size());
    switch (l.tier) {
    case 1:
        l.tier1 = components[0];
        l.w1 = w(l.tier1);
        l.realHeight = h(l.tier1) * kRowScale;
        break;
    case 2: {
        l.tier1 = components[0];
        l.tier2 = components[1];
        l.w1 = w(l.tier1);
        l.w2 = w(l.tier2);
        // Widths of 150 and 130 need 295 with the separator, so the second name wraps; 148 and 130
        // make 293 and stay.
        if (l.w1 + l.w2 + kOneSeparator > kRowWidth) {
            l.tier2 = indent + l.tier2;
            // Below a first name of two rows the second starts on row 3.
            l.rowOfTier2 = rows(h(l.tier1)) + 1;
            l.realHeight = (h(l.tier1) + h(l.tier2)) * kRowScale;
        }
        break;
    }
    case 3: {
        l.tier1 = components[0];
        l.tier2 = components[1];
        l.tier3 = components[2];
        l.w1 = std::round(w(l.tier1));
        l.w2 = std::round(w(l.tier2));
        l.w3 = std::round(w(l.tier3));
        if (l.w1 + l.w2 + l.w3 + kTwoSeparators <= kRowWidth)
            break;
        if (l.w1 + l.w2 + kOneSeparator <= kRowWidth) {
            l.rowOfTier3 = 2;
            l.tier3 = indent + l.tier3;
            l.realHeight = h(l.tier3) * kRowScale + kRowHeight;
            break;
        }
        l.rowOfTier2 = rows(h(l.tier1)) + 1;
        l.tier2 = indent + l.tier2;
        // The second and third names share a row here, so together they add one row height.
        if (l.w2 + kIndentAndSeparator + l.w3 <= kRowWidth) {
            l.rowOfTier3 = l.rowOfTier2;
            l.realHeight = h(l.tier1) * kRowScale + kRowHeight;
        } else {
            l.tier3 = indent + l.tier3;
            // Measured with the blanks in place, since they can make the name wrap earlier.
            l.rowOfTier3 = l.rowOfTier2 + rows(h(l.tier2));
            l.realHeight = (h(l.tier1) + h(l.tier2) + h(l.tier3)) * kRowScale;
        }
        break;
    }
    default:
        // No names or more than three: nothing is drawn, yet the height stays one row.
        l.tier = 0;
        break;
    }
    return l;
}
