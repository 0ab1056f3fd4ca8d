/*
 * Paints the strip along the top of the task tree that continues the look of row 0. The caller
 * hands in the row's vector and selected flag, which are stored and trigger a repaint when they
 * change. Painting asks the placement rules for a look and draws a single line, a line with a
 * bevel, or both with the highlight's upper band.
 */
#include "mainwindow/tree/HVDataSelectionTopView.h"

#include "mainwindow/tree/HVDataSelectionRowHighlightView.h"

#include "util/HVColorManager.h"

#include <QLinearGradient>
#include <QPainter>

HVDataSelectionTopView::HVDataSelectionTopView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dataSelectionTopView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void HVDataSelectionTopView::setRow0(int vector, bool selected)
{
    // Unchanged values return early, which saves a repaint.
    if (m_vector == vector && m_selected == selected)
        return;
    m_vector = vector;
    m_selected = selected;
    update();
}

HVDataSelectionHighlightPlacement::TopStrip HVDataSelectionTopView::look() const
{
    return HVDataSelectionHighlightPlacement::topStrip(m_vector, m_selected);
}

void HVDataSelectionTopView::paintEvent(QPaintEvent*)
{
    if (m_vector == 0)
        return;
    using Strip = HVDataSelectionHighlightPlacement::TopStrip;
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    QPainter painter(this);
    const int w = width();
    const int bottom = height() - 1;
    const Strip strip = look();
    if (strip == Strip::LightLine || strip == Strip::DarkLine) {
        painter.fillRect(QRect(0, bottom, w, 1), strip == Strip::DarkLine ? colors.bevelSeparatorOverOutOfFocusDark()
                                                                          : colors.separatorOverOutOfFocusLight());
        return;
    }
    painter.fillRect(QRect(0, bottom, w, 1), colors.bevelSeparatorOverOutOfFocusDark());
    // The bevel fills the five pixels above the bottom line: at height 10 the line is at y 9 and
    // the bevel covers y 4 to 8.
    QLinearGradient bevel(0, bottom, 0, bottom - 5);  // angle 90, upwards
    for (const QGradientStop& stop : colors.bevelSaperatorOverOutOfFocus())
        bevel.setColorAt(stop.first, stop.second);
    painter.fillRect(QRect(0, bottom - 5, w, 5), bevel);
    if (strip == Strip::BevelAndBand)
        HVDataSelectionRowHighlightView::paintUpperBand(painter, 0, w, 1);
}
