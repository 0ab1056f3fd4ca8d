/*
 * Draws one total-time field as a rounded pill and hands the pointer, clicks and keys to
 * TotalTimeFields. paintEvent reads the text, hover state and minus button from that object on
 * each paint, so the view keeps no copy of them. Its own state is the text alpha, the overall
 * opacity and whether the pointer is inside. The fields object is held by reference and must
 * outlive the view.
 */
#include "menubar/panel/totals/HVMenuBarTotalTimeBackgroundView.h"

#include "controls/drawing/RecipeRenderer.h"
#include "menubar/extras/PanelExtrasArtwork.h"
#include "menubar/panel/window/PanelAnimation.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// A pill's own rectangle: the bounds inset by 6 across and 8 down.
QRectF pillRect(const QRectF& bounds)
{
    return bounds.adjusted(6, 8, -6, -8);
}

// The pointer rests on a field inside its bounds inset by 10 and 9.
bool inTrackingArea(const QWidget& widget, QPointF point)
{
    return QRectF(widget.rect()).adjusted(10, 9, -10, -9).contains(point);
}

// Uses the same 12 points as the measuring font in TotalTimeFields, which sets the field's width;
// change both together or the text may not fit.
QFont fieldFont()
{
    QFont font;
    font.setPointSizeF(12);
    return font;
}

} // namespace

HVMenuBarTotalTimeBackgroundView::HVMenuBarTotalTimeBackgroundView(TotalTimeFields& fields,
                                                                   TotalTimeFields::Which which, QWidget* parent)
    : QWidget(parent), m_fields(fields), m_which(which)
{
    setObjectName(which == TotalTimeFields::One ? QStringLiteral("one") : QStringLiteral("two"));
    // Without tracking, moves arrive only while a button is held, and hovering would go unnoticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(which == TotalTimeFields::One ? tr("Total time") : tr("Second total time"));
}

QColor HVMenuBarTotalTimeBackgroundView::restColour()
{
    return QColor::fromRgbF(0.1838f, 0.2018f, 0.2108f);
}

QColor HVMenuBarTotalTimeBackgroundView::hoverColour()
{
    return QColor::fromRgbF(0.2538f, 0.2618f, 0.2708f);
}

QColor HVMenuBarTotalTimeBackgroundView::backgroundColor() const
{
    return m_fields.field(m_which).hovered ? hoverColour() : restColour();
}

void HVMenuBarTotalTimeBackgroundView::setTextAlpha(double alpha)
{
    // A fade still running would overwrite the new value on its next step.
    if (m_fade)
        m_fade->stop();
    m_alpha = alpha;
    update();
}

void HVMenuBarTotalTimeBackgroundView::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

// Starts from the present alpha, so a fade that interrupts another doesn't jump. A view that isn't
// visible takes the end value at once.
void HVMenuBarTotalTimeBackgroundView::fadeText(double alpha, double seconds)
{
    if (m_fade)
        m_fade->stop();
    if (!isVisible()) {
        m_alpha = alpha;
        return;
    }
    m_fade = PanelAnimation::animate(this, m_alpha, alpha, seconds, [this](double value) {
        m_alpha = value;
        update();
    });
}

void HVMenuBarTotalTimeBackgroundView::paintEvent(QPaintEvent*)
{
    const TotalTimeFields::Field& field = m_fields.field(m_which);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::clamp(m_opacity, 0.0, 1.0));
    const QRectF bounds = rect();
    const QRectF pill = pillRect(bounds);
    // The inset takes 12 off the width, so a view 12 wide or less paints nothing.
    if (pill.width() <= 0)
        return;
    // A soft white shadow of radius 3 around the pill.
    for (int ring = 3; ring >= 1; --ring) {
        // Each ring fills its whole shape, so the layers add up towards the pill: at full opacity
        // about 0.10 alpha outside, 0.18 in the middle and 0.26 next to it.
        QPainterPath halo;
        halo.addRoundedRect(pill.adjusted(-ring, -ring, ring, ring), 10 + ring, 10 + ring);
        painter.fillPath(halo, QColor::fromRgbF(1, 1, 1, 0.8f * 0.12f));
    }
    QPainterPath body;
    body.addRoundedRect(pill, 10, 10);
    const QColor colour = backgroundColor();
    painter.fillPath(body, colour);

    // The text: the field's frame moved 2 left and 2 wider, 15 narrower while the glyph shows.
    QRectF textRect = bounds.adjusted(-2, 0, 0, 0);
    // In a view 100 wide the text box runs from -2 to 100, or to 85 with the glyph, so the centred
    // text moves left.
    if (field.drawsMinusButton)
        textRect.setWidth(textRect.width() - 15);
    painter.save();
    painter.setClipPath(body);
    painter.setFont(fieldFont());
    QColor text = QColor(Qt::white);
    text.setAlphaF(float(std::clamp(m_alpha, 0.0, 1.0)));
    painter.setPen(text);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, field.text);
    if (field.drawsMinusButton) {
        // The text fades out before the glyph.
        const QRectF fade(bounds.width() - 37, 0, 24, bounds.height());
        // The clear end keeps the pill's colour at alpha 0, so the blend brings in no other tint.
        QColor clear = colour;
        clear.setAlphaF(0);
        const QGradientStop stops[] = {{0, colour}, {1, clear}}; // the pill's colour at the right edge
        RecipeRenderer::shared().render(painter, DrawingPrimitive::gradient(RecipeStops(stops), fade, 180), bounds.size());
    }
    painter.restore();
    if (field.drawsMinusButton)
        painter.fillPath(PanelExtrasArtwork::removeGlyph(QPointF(bounds.width() - 17, 18)),
                         PanelExtrasArtwork::glyphColour());
}

void HVMenuBarTotalTimeBackgroundView::trackPointer(bool inside)
{
    // Moves arrive in a stream, but only a change is passed on; repeated leaveField calls for
    // field one would keep scheduling the plus button's hiding.
    if (inside == m_pointerInside)
        return;
    m_pointerInside = inside;
    if (inside)
        m_fields.enterField(m_which);
    else
        m_fields.leaveField(m_which);
}

void HVMenuBarTotalTimeBackgroundView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // clickField compares x with the field's width to find the remove zone, so x is given in the
    // view's own coordinates.
    m_fields.clickField(m_which, event->position().x());
    event->accept();
}

void HVMenuBarTotalTimeBackgroundView::mouseMoveEvent(QMouseEvent* event)
{
    trackPointer(inTrackingArea(*this, event->position()));
    QWidget::mouseMoveEvent(event);
}

void HVMenuBarTotalTimeBackgroundView::leaveEvent(QEvent* event)
{
    // Catches a pointer that leaves too fast for a move to be seen in the margin around the
    // tracking area.
    trackPointer(false);
    QWidget::leaveEvent(event);
}

void HVMenuBarTotalTimeBackgroundView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A click in the middle: it switches the period and never removes the field.
        m_fields.clickField(m_which, width() / 2.0);
        return;
    }
    QWidget::keyPressEvent(event);
}
