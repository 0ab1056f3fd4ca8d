/*
 * Hosts the table in a one-item layout and paints the fill and lines around it from the steps
 * PanelFrameDrawing computes for the present size, so the geometry is decided there and only the
 * colours here.
 */
#include "menubar/panel/HVMenuBarScrollViewContainerView.h"

#include "menubar/panel/window/PanelFrameDrawing.h"

#include "util/colours/HVColorManager.h"

#include <QPainter>
#include <QVBoxLayout>

HVMenuBarScrollViewContainerView::HVMenuBarScrollViewContainerView(QWidget* scrollView, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("HVMenuBarScrollViewContainerView"));
    auto* layout = new QVBoxLayout(this);
    // Without the 1 point margins the table, being a child widget, would cover the lines this view
    // paints.
    layout->setContentsMargins(0, 1, 0, 1);
    layout->setSpacing(0);
    layout->addWidget(scrollView);
}

void HVMenuBarScrollViewContainerView::paintEvent(QPaintEvent*)
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    QPainter painter(this);
    for (const PanelFrameDrawing::ContainerStep& step : PanelFrameDrawing::container(size()))
        painter.fillRect(step.rect, step.kind == PanelFrameDrawing::ContainerStep::Kind::Background
                                        ? colors.outOfFocusColor()
                                        : colors.separatorOverOutOfFocusLight());
}
