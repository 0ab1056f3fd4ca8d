/*
 * Shows one line of turned text whose bottom edge stays put while its length follows the text.
 * Every opacity change, at once or animated, ends in applyOpacity(), which alone writes m_opacity,
 * while m_target holds the value being headed for. Painting blends a cached picture at the current
 * opacity.
 */
#include "datepicker/monthlist/StaticYearLabel.h"

#include "datepicker/monthlist/HVDatePickerTableCellView.h"
#include "datepicker/monthlist/MonthCellLayout.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

StaticYearLabel::StaticYearLabel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("staticYearLabel"));
}

void StaticYearLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // Passes y() + height() as the bottom, the same edge place() subtracts from, so a new text
    // grows or shrinks at the top only.
    if (parentWidget())
        place(x(), y() + height());
    update();
}

void StaticYearLabel::place(int left, int bottom)
{
    const double length = std::ceil(QFontMetricsF(MonthCellLayout::yearFont()).horizontalAdvance(m_text) + 3);
    const int height = std::max(1, int(length));
    setGeometry(left, bottom - height, int(MonthCellLayout::kLabelBreadth), height);
}

void StaticYearLabel::setOpacity(double opacity)
{
    // A fade still running would overwrite the new value at its next step.
    if (m_fade)
        m_fade->stop();
    m_target = opacity;
    applyOpacity(opacity);
}

void StaticYearLabel::fadeTo(double opacity)
{
    // Repeated calls with the same target let a running fade go on instead of starting its
    // duration afresh.
    if (opacity == m_target && (isFading() || opacity == m_opacity))
        return;
    m_target = opacity;
    if (!m_fade) {
        m_fade = new QVariantAnimation(this);
        m_fade->setDuration(kFadeMs);
        connect(m_fade, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { applyOpacity(value.toDouble()); });
    }
    m_fade->stop();
    // Starts from the opacity reached so far: a fade out turned round at 0.4 rises from 0.4
    // without a jump.
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(opacity);
    m_fade->start();
}

void StaticYearLabel::applyOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void StaticYearLabel::paintEvent(QPaintEvent* event)
{
    if (m_text.isEmpty() || m_opacity <= 0)
        return;
    // The turned text is kept as a picture: each step of a fade blends it at the step's
    // opacity instead of laying the text out, shaping and turning its glyphs again.
    m_picture.followText(m_text);
    QPainter painter(this);
    painter.setClipRect(event->rect());
    painter.setOpacity(m_opacity);
    m_picture.paint(painter, QPoint(0, 0), size(), devicePixelRatioF(), 0, [this](QPainter& onPicture) {
        onPicture.setRenderHint(QPainter::TextAntialiasing);
        HVDatePickerTableCellView::drawTurned(onPicture, m_text, MonthCellLayout::yearFont(), QRectF(rect()),
                                              QColor());
    });
}
