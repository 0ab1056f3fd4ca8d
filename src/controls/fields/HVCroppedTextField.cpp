/*
 * Measures and draws label text line by line, splitting only at "\n" and never wrapping.
 * sizeHint() and paintEvent() share lineHeight(), which keeps the reserved height in step with the
 * drawing.
 */
#include "controls/fields/HVCroppedTextField.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

HVCroppedTextField::HVCroppedTextField(QWidget* parent) : QLabel(parent)
{
}

double HVCroppedTextField::lineHeight() const
{
    const QFontMetricsF metrics(font());
    return metrics.ascent() + metrics.descent();
}

QSize HVCroppedTextField::sizeHint() const
{
    const QStringList lines = text().split(QLatin1Char('\n'));
    const QFontMetricsF metrics(font());
    double width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // Rounding up keeps fractional sizes from clipping. Empty text still splits into one empty
    // line, so it gets one line's height.
    return QSize(int(std::ceil(width)), int(std::ceil(lines.size() * lineHeight())));
}

void HVCroppedTextField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetricsF metrics(font());
    double y = 0;
    for (const QString& line : text().split(QLatin1Char('\n'))) {
        // drawText() takes the baseline: ascent 10 and descent 3 put the baselines at 10 and 23.
        painter.drawText(QPointF(0, y + metrics.ascent()), line);
        y += lineHeight();
    }
}
