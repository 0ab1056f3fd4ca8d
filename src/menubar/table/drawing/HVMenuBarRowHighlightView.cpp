/*
 * Lays the selection highlight over a table and fades it in and out. placeOverRow() and
 * removeFromTable() start fades through fadeTo(), whose animation writes m_alpha and requests
 * repaints, and paintEvent() draws with that opacity. During a fade-out the view remains an
 * overlay, and the animation's finished handler takes it off the table.
 */
#include "menubar/table/drawing/HVMenuBarRowHighlightView.h"

#include "menubar/table/drawing/PanelArtwork.h"
#include "menubar/table/drawing/PanelRowHighlight.h"

#include "controls/table/RowTableView.h"

#include <QPainter>
#include <QVariantAnimation>

HVMenuBarRowHighlightView::HVMenuBarRowHighlightView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

HVMenuBarRowHighlightView::~HVMenuBarRowHighlightView()
{
    if (m_fade)
        m_fade->stop();
}

bool HVMenuBarRowHighlightView::isOnTable() const
{
    return m_table && m_table->hasOverlay(this);
}

void HVMenuBarRowHighlightView::placeOverRow(RowTableView& table, int row, int tier)
{
    m_tier = tier;
    // Has to be computed before m_table is reassigned, or a move from another table would not
    // count as new.
    const bool newlyAdded = !(m_table == &table && table.hasOverlay(this));
    if (m_table && m_table != &table && m_table->hasOverlay(this))
        m_table->removeOverlay(this);
    m_table = &table;
    const QRect frame(0, PanelRowHighlightGeometry::topOfHighlightForRow(row), table.viewport()->width(),
                      PanelRowHighlightGeometry::kHeight);
    table.addOverlay(this, frame, RowTableView::OverlayWidth::FullWidth);
    if (newlyAdded) {
        m_alpha = 0;
        // A highlight that moves between rows with no fade running skips both branches and keeps
        // its opacity.
        fadeTo(1.0, false);
    } else if (m_fade) {
        // Placed again while fading out: fade back in and stay.
        fadeTo(1.0, false);
    }
    show();
    update();
}

void HVMenuBarRowHighlightView::removeFromTable(bool animated)
{
    if (!isOnTable())
        return;
    if (animated) {
        fadeTo(0.0, true);
        return;
    }
    if (m_fade)
        m_fade->stop();
    m_table->removeOverlay(this);
}

// Starts from the current opacity, so reversing a fade-out at 0.4 continues from 0.4 without a
// jump. Stopping the old animation midway does not emit finished, which also cancels its pending
// removal.
void HVMenuBarRowHighlightView::fadeTo(double alpha, bool removeWhenDone)
{
    if (m_fade) {
        m_fade->stop();
        m_fade->deleteLater();
    }
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(kFadeMs);
    animation->setStartValue(m_alpha);
    animation->setEndValue(alpha);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_alpha = value.toDouble();
        update();
    });
    connect(animation, &QVariantAnimation::finished, this, [this, alpha, removeWhenDone] {
        m_alpha = alpha;
        if (removeWhenDone && isOnTable())
            m_table->removeOverlay(this);
        update();
    });
    m_fade = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void HVMenuBarRowHighlightView::finishAnimations()
{
    // Reaching the end time runs the finished handler immediately, including the removal after a
    // fade-out.
    if (m_fade)
        m_fade->setCurrentTime(m_fade->duration());
}

void HVMenuBarRowHighlightView::paintEvent(QPaintEvent*)
{
    if (m_alpha <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(m_alpha);
    PanelArtwork::renderHighlight(painter, panelRowHighlightRecipe(width(), m_tier), size());
}
