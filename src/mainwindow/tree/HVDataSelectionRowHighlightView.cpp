/*
 * Paints the highlight around a tree row in a strip three rows high: the row above, the
 * highlighted row and the row below. paintHighlight() works only from its arguments and the shared
 * colours, and paintEvent() feeds it the view's width and state. Later steps paint over earlier
 * ones: tier bands, then shades, then the frame.
 */
#include "mainwindow/tree/HVDataSelectionRowHighlightView.h"

#include "mainwindow/tree/HVDataSelectionHighlightPlacement.h"

#include "util/HVColorManager.h"

#include <QLinearGradient>
#include <QPainter>

namespace {
using H = HVDataSelectionHighlightPlacement;
constexpr int kShade = 6;
} // namespace

HVDataSelectionRowHighlightView::HVDataSelectionRowHighlightView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rowHighlightView"));
    // The view lies over the rows, so clicks must pass through to them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

QColor HVDataSelectionRowHighlightView::frameColor(bool rowSelected)
{
    return rowSelected ? QColor(38, 112, 214) : QColor(120, 160, 214);
}

void HVDataSelectionRowHighlightView::paintUpperBand(QPainter& painter, qreal y, int width, qreal opacity)
{
    painter.save();
    painter.setOpacity(opacity);
    // Covers only the last 6 points of the row starting at y, darkening towards its lower edge.
    QLinearGradient shade(0, y + H::kRowHeight - kShade, 0, y + H::kRowHeight);
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 60));
    painter.fillRect(QRectF(0, y + H::kRowHeight - kShade, width, kShade), shade);
    painter.restore();
}

void HVDataSelectionRowHighlightView::paintHighlight(QPainter& painter, int width, int tier, bool rowSelected)
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    // Tiers 1 and 2 start at the left edge; tier 3 is indented by one step, tier 4 by two.
    const int indent = tier >= 2 ? H::kTierIndent * (tier - 2) : 0;
    if (rowSelected && tier >= 2) {
        const H::TierBands bands = H::tierBands(tier, width);
        const QColor tierColor = tier == 2 ? colors.dataSelectionTier2Color() : colors.dataSelectionTier3Color();
        painter.fillRect(bands.top, tierColor);
        painter.fillRect(bands.bottom, tierColor);
        painter.fillRect(bands.rightBar, tierColor);
        // Stop 0 lies at the bar's right edge and stop 1 at its left; the shadow goes over the
        // tier colour just filled.
        QLinearGradient bar(bands.rightBar.right() + 1, 0, bands.rightBar.left(), 0);  // angle 180
        for (const QGradientStop& stop : colors.minimalShadow())
            bar.setColorAt(stop.first, stop.second);
        painter.fillRect(bands.rightBar, bar);
    }
    // The shades cast into the rows above and below.
    paintUpperBand(painter, 0, width, 1);
    // The mirror of the upper shade: darkest where the third row begins.
    QLinearGradient below(0, 2 * H::kRowHeight, 0, 2 * H::kRowHeight + kShade);
    below.setColorAt(0, QColor(0, 0, 0, 60));
    below.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(QRectF(indent, 2 * H::kRowHeight, width - indent - 1, kShade), below);
    // The frame over the selected row.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset to leave room for the pen, which is centred on the outline: at width 300 without
    // indent the frame spans x = 2 to 297, and a 2-point pen reaches 1 to 298.
    const QRectF row(indent + 2.0, H::kRowHeight + 1.0, width - indent - 5.0, H::kRowHeight - 2.0);
    painter.setPen(QPen(frameColor(rowSelected), rowSelected ? 2.0 : 1.0));
    painter.setBrush(rowSelected ? QColor(255, 255, 255, 36) : QColor(0, 0, 0, 18));
    painter.drawRoundedRect(row, 4, 4);
    painter.restore();
}

void HVDataSelectionRowHighlightView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintHighlight(painter, width(), m_tier, m_rowSelected);
}
