// How the header of the info popovers and the add-note panel lays out a task's path (one to
// three names with an arrow between them) in a row width of 293 points: which names start
// a row of their own (those carry three leading blanks, which clear the arrow drawn at the
// row's start) and the height the header needs. The names come as the task's components,
// so a name that itself holds the separator stays one name.
#pragma once

#include <QFont>
#include <QStringList>

#include <functional>

class TextMeasurer;

struct TaskPathLayout
{
    static constexpr double kRowWidth = 293.0;
    static constexpr double kOneSeparator = 15.0;
    static constexpr double kTwoSeparators = 30.0;
    static constexpr double kIndentAndSeparator = 26.0;
    static constexpr double kRowHeight = 17.0;
    static constexpr double kTopInset = 3.0;
    static constexpr double kRowScale = 17.0 / 16.0;

    int tier = 0; // 1 to 3 names; any other count draws nothing
    QString tier1, tier2, tier3; // as drawn
    double w1 = 0, w2 = 0, w3 = 0; // single-line widths without leading blanks
    int rowOfTier2 = 1, rowOfTier3 = 1;
    double realHeight = kRowHeight;

    // The top of 1-based row `row`.
    static double rowTop(int row) { return kTopInset + kRowHeight * (row - 1); }

    // Lays out `components` for a field `fieldWidth` wide in `font`.
    static TaskPathLayout layout(const QStringList& components, const QFont& font, double fieldWidth,
                                 const TextMeasurer& measurer);
};
