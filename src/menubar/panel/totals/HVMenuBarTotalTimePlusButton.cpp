/*
 * Paints the plus button and passes pointer entry and exit on to TotalTimeFields, which uses them
 * to cancel or restart its countdown to hiding the button. A click is not handled here: the row
 * connects the clicked signal to the fields. Both alpha setters work on m_alpha, which the
 * painting reads, and each stops a running fade first.
 */
#include "menubar/panel/totals/HVMenuBarTotalTimePlusButton.h"

#include "menubar/extras/PanelExtrasArtwork.h"
#include "menubar/panel/window/PanelAnimation.h"

#include "util/colours/HVColorManager.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

HVMenuBarTotalTimePlusButton::HVMenuBarTotalTimePlusButton(TotalTimeFields& fields, QWidget* parent)
    : QAbstractButton(parent), m_fields(fields)
{
    setObjectName(QStringLiteral("plusButton"));
    setAccessibleName(tr("Add a second total time"));
    setToolTip(accessibleName());
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void HVMenuBarTotalTimePlusButton::setAlpha(double alpha)
{
    // Without this stop, the next step of a running fade would overwrite the alpha set here.
    if (m_fade)
        m_fade->stop();
    m_alpha = alpha;
    update();
}

void HVMenuBarTotalTimePlusButton::fadeOut(double seconds)
{
    if (m_fade)
        m_fade->stop();
    // Starting from m_alpha lets a fade that replaces another go on from the opacity now on screen
    // instead of jumping.
    m_fade = PanelAnimation::animate(this, m_alpha, 0, seconds, [this](double value) {
        m_alpha = value;
        update();
    });
}

void HVMenuBarTotalTimePlusButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::clamp(m_alpha, 0.0, 1.0));
    painter.fillRect(rect(), HVColorManager::sharedColorManager().menuBarBackground());
    // The point is the middle of the button, half of the row's kPlusWidth (20) and kHeight (36),
    // so it must change along with those sizes.
    painter.fillPath(PanelExtrasArtwork::removeGlyph(QPointF(10, 18), M_PI / 4), PanelExtrasArtwork::glyphColour());
}

void HVMenuBarTotalTimePlusButton::enterEvent(QEnterEvent* event)
{
    m_fields.enterPlusButton();
    QAbstractButton::enterEvent(event);
}

void HVMenuBarTotalTimePlusButton::leaveEvent(QEvent* event)
{
    m_fields.leavePlusButton();
    QAbstractButton::leaveEvent(event);
}
