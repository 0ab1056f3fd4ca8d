// The texts under the bar chart's columns and the background highlight of a daily chart,
// as one pure function of the period, the highlight, the first day, the column count and
// width, the calendar, the locale and a TextMeasurer.
//
// Daily columns: the day of the month ("Mon, 5" in columns wider than 56 points), with a
// second line "January, 2017" where a month begins (on the first column only when that
// text, 25 points to spare, fits under the rest of its month). Weekly: "w 14" with the
// month line where a month begins (ending in the month-line marker when the month begins
// inside the week). Monthly: "Mar" ("March" above 80 points), the year under January and
// under a first column of 60 points or more. Yearly: "2017".
//
// Highlight lines (daily charts of three columns or more) are x values of the columns'
// centres: for weeks, each first weekday after the first column, then one line at the
// first day − 100 (for any count); for weekends, the start of each weekend (a range that
// begins on Saturday or Sunday starts with one) and the Monday after it.
//
// Formatters are made once per call: ten years of days are 3,650 labels.
#pragma once

#include "charts/data/ChartSettings.h"

#include "util/dates/Calendar.h"
#include "util/dates/HVDate.h"

#include <QFont>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

class TextMeasurer;

// "HVVerticalBarChartBackgroundHighlight": "highlight weeks", "highlight weekends"; any
// other value, or none, is no highlight.
enum class BarChartHighlight { None = 0, Weeks = 1, Weekends = 2 };

namespace BarChartHighlightKey {
inline const QString Key = QStringLiteral("HVVerticalBarChartBackgroundHighlight");
inline const QString Weeks = QStringLiteral("highlight weeks");
inline const QString Weekends = QStringLiteral("highlight weekends");
inline const QString None = QStringLiteral("no highlight");
} // namespace BarChartHighlightKey

struct BarChartLabelInput
{
    ChartPeriod period = ChartPeriod::Daily;
    BarChartHighlight highlight = BarChartHighlight::None;
    HVDate firstDay = 0;
    qsizetype columns = 0;
    double columnWidth = 0;
    Calendar calendar;
    QLocale locale = QLocale::system();
    // The font the first daily column's month text is measured in.
    QFont monthFont;
};

struct BarChartLabels
{
    enum class Font { Regular, Small };
    QStringList labels;
    QList<double> limitLines;
    Font font = Font::Regular;

    // The bytes the labels and lines take (their lists and texts).
    qsizetype memoryBytes() const;
};

namespace BarChartLabelling {

BarChartLabels generateXAxisLabels(const BarChartLabelInput& input, const TextMeasurer& measurer);

// The stored highlight read as a value (unknown texts: none), and the text it is stored as.
BarChartHighlight highlightFromStoredValue(const QString& value);
QString storedValueOfHighlight(BarChartHighlight highlight);
// The stored highlight of the standard user defaults.
BarChartHighlight barChartBackgroundHighlight();

// The weekend bands [from, to) in column x values from the weekend lines: each start line
// pairs with the next line; a start without an end runs to `endX`.
QList<std::pair<double, double>> weekendBands(const QList<double>& lines, double endX);

} // namespace BarChartLabelling
