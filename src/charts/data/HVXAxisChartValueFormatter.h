// The texts under the columns of the bar and line charts: the charts place their columns
// at consecutive whole x values from minX and keep one text per column; an axis value gets
// the text of the column it falls into, and the empty text outside the prepared columns.
#pragma once

#include <QString>
#include <QStringList>

class HVXAxisChartValueFormatter
{
public:
    double minX() const { return m_minX; }
    void setMinX(double minX) { m_minX = minX; }
    const QStringList& labelArray() const { return m_labelArray; }
    void setLabelArray(const QStringList& labels) { m_labelArray = labels; }

    // labelArray[i] with i = value - minX cut toward zero (so -0.5 gives 0); the empty text
    // when that is not a finite number within a signed 64-bit integer, or no index of
    // labelArray.
    QString stringForValue(double value) const;
    // The same, as the axis' formatter callback.
    QString operator()(double value) const { return stringForValue(value); }

private:
    double m_minX = 0;
    QStringList m_labelArray;
};
