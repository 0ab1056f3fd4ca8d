#include "controls/fields/HVPathComponentCell.h"

#include "platform/TextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTextMargin = 4;
constexpr double kSeparatorRoom = 18;
}

QList<HVPathComponentCell> HVPathComponentCell::layout(const QStringList& names, const QFont& font, double width,
                                                       double height)
{
    QList<HVPathComponentCell> cells;
    std::vector<double> widths;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool last = i == names.size() - 1;
        const double text = std::ceil(TextMeasurer::shared().widthOfString(names.at(i), font));
        widths.push_back(text + kTextMargin + (last ? kTextMargin : kSeparatorRoom));
    }
    double excess = 0;
    for (double w : widths)
        excess += w;
    excess -= width;
    for (size_t i = 0; i + 1 < widths.size() && excess > 0; ++i) {
        const double give = std::min(excess, std::max(0.0, widths[i] - kMinimumWidth));
        widths[i] -= give;
        excess -= give;
    }
    if (excess > 0 && !widths.empty())
        widths.back() = std::max(0.0, widths.back() - excess);

    double x = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        HVPathComponentCell cell;
        cell.title = names.at(i);
        cell.frame = QRectF(x, 0, widths[size_t(i)], height);
        cell.isLastItem = i == names.size() - 1;
        cells.append(cell);
        x += widths[size_t(i)];
    }
    return cells;
}

QRectF HVPathComponentCell::textRect(bool smallSeparator) const
{
    const double right = isLastItem ? kTextMargin : (smallSeparator ? 11 : kSeparatorRoom);
    return QRectF(frame.x() + kTextMargin, frame.y(), std::max(0.0, frame.width() - kTextMargin - right), frame.height());
}

QRectF HVPathComponentCell::separatorRect(bool smallSeparator) const
{
    if (isLastItem)
        return QRectF();
    if (smallSeparator)
        return QRectF(frame.x() + frame.width() - 9, 0, kSmallSeparatorWidth, frame.height());
    return QRectF(frame.x() + frame.width() - 12, 0, kSeparatorWidth, frame.height());
}

QRectF HVPathComponentCell::separatorFillRect(bool smallSeparator) const
{
    const QRectF r = separatorRect(smallSeparator);
    if (r.isNull())
        return r;
    if (smallSeparator)
        return QRectF(r.x(), r.y(), r.width(), r.height() - 2);
    return QRectF(r.x(), r.y(), r.width() + 2, r.height() - 1);
}
