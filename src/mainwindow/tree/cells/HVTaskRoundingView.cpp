/*
 * Paints a task row's rounding indicator and passes presses on to the tree's controller. Each
 * paint computes the look afresh from the stored codes, the style and the widget's present size,
 * so a value stored by a plain setter shows at the next repaint. The tool tip is brought up to
 * date during painting too.
 */
#include "mainwindow/tree/cells/HVTaskRoundingView.h"

#include "mainwindow/tree/HVDataSelectionTableView.h"
#include "mainwindow/tree/HVDataSelectionTableViewController.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

HVTaskRoundingView::HVTaskRoundingView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("taskRoundingView"));
}

void HVTaskRoundingView::setStyle(bool lightDrawing)
{
    if (m_lightDrawing == lightDrawing)
        return;
    m_lightDrawing = lightDrawing;
    update();
}

HVTaskRoundingLook HVTaskRoundingView::currentLook() const
{
    return HVTaskRoundingLook::look(m_properRounding, m_rounding, m_descendantTaskRounding, m_lightDrawing, size());
}

void HVTaskRoundingView::paintEvent(QPaintEvent*)
{
    const HVTaskRoundingLook look = currentLook();
    if (look.drawsNothing)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Round-to-nearest and the dashed look carry an empty list, so the points are indexed only
    // when all three are there.
    if (look.chevron.size() == 3) {
        QPainterPath chevron;
        chevron.moveTo(look.chevron[0]);
        chevron.lineTo(look.chevron[1]);
        chevron.lineTo(look.chevron[2]);
        painter.strokePath(chevron, QPen(look.chevronColor, 1.2));
    }
    // Compared first because setToolTip sends a change event even for an equal text, and this runs
    // on every paint.
    if (look.toolTip && toolTip() != *look.toolTip)
        setToolTip(*look.toolTip);
    if (look.frame != HVTaskRoundingLook::Frame::None) {
        // A soft black shadow under a one-point rounded frame.
        QPen shadow(QColor::fromRgbF(0, 0, 0, 0.29f * 0.5f), 2);
        painter.setPen(shadow);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(look.frameRect.translated(0, 0.5), 3, 3);
        QPen pen(look.frameColor, 1);
        // Dash lengths count in pen widths; the pen is 1 wide, so they equal 3 and 2 points.
        if (look.frame == HVTaskRoundingLook::Frame::Dashed)
            pen.setDashPattern({3, 2});
        painter.setPen(pen);
        painter.drawRoundedRect(look.frameRect, 3, 3);
    }
    if (!look.label.isEmpty()) {
        painter.setFont(look.labelAttributes.font());
        painter.setPen(look.labelAttributes.foregroundColor());
        painter.drawText(look.labelRect, Qt::AlignHCenter | Qt::AlignTop, look.label);
    }
}

void HVTaskRoundingView::mousePressEvent(QMouseEvent* event)
{
    // Accepted before the lookup, so the press does not travel on to the parent widgets even when
    // no tree is found.
    event->accept();
    auto* tree = HVDataSelectionTableView::enclosingTree(this);
    if (!tree || !tree->tableViewController())
        return;
    tree->tableViewController()->roundingInfoClicked(this);
}
