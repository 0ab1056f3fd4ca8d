// The weekday header above the date picker's month list, 26 points high: the locale's short
// weekday names in the columns of the day tiles (column 0 the calendar's first weekday),
// fitted in 27 points each by taking the largest font size from 11 down to 6 at which all
// fit, and the top edge of the list's first week, which continues the month rows' outline
// of the data span (a dark line over the in days with its band below and corner pieces).
// The names and their size are rebuilt on a locale change, the positions on a change of
// the first weekday. Drawn as a recipe with y upward from the header's bottom edge.
// Main thread only.
#pragma once

#include "datepicker/monthlist/MonthRowSettings.h"

#include "controls/drawing/RecipeList.h"
#include "util/text/TextAttributes.h"

#include <QLocale>
#include <QStringList>
#include <QWidget>

#include <array>

class TextMeasurer;

class HVDatePickerTopView : public QWidget
{
public:
    static constexpr int kHeight = 26;
    static constexpr double kLabelRoom = 27;

    explicit HVDatePickerTopView(QWidget* parent = nullptr);

    // The short weekday names of `locale`, Monday first.
    static QStringList weekdayNamesMondayFirst(const QLocale& locale);
    // The largest size from 11 down to 6 at which every name fits in 27 points; 6 when none does.
    static int fittedPointSize(const QStringList& names, const TextMeasurer& measurer);
    // The font of the labels at `pointSize`.
    static QFont labelFont(int pointSize);
    // Index into the Monday-first names of the label in column `k` for first weekday F
    // (1 Sunday ... 7 Saturday; other values: Monday first).
    static int labelIndexForColumn(int k, int firstWeekday);

    // Rebuilds the labels for `locale` and `firstWeekday`.
    void rebuild(const QLocale& locale, int firstWeekday, const TextMeasurer& measurer);
    int pointSize() const { return m_pointSize; }
    // The label text in column k and its x.
    QString labelInColumn(int k) const;
    double labelX(int k) const { return m_x[size_t(k)]; }

    // What the first row of the list says of the data span's first week (nothing drawn
    // while the list has no rows).
    void setFirstRow(const MonthRowSettings& settings, bool listHasRows);

    // The drawing for a header `width` wide.
    RecipeList recipe(double width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_names;
    std::array<double, 7> m_widths{};
    std::array<double, 7> m_x{};
    int m_firstWeekday = 2;
    int m_pointSize = 11;
    TextAttributes m_attributes;
    MonthRowSettings m_firstRow;
    bool m_hasRows = false;
};
