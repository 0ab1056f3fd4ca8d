/*
 * Shows a fixed recipe in a small overlay widget: there is no state to set, so each paint replays
 * the same list and callers only move, show or hide it.
 */
#include "mainwindow/tree/decorations/HVDataSelectionRowDropTargetTitlebarView.h"

#include "mainwindow/tree/decorations/HVDataSelectionDecorations.h"

#include "controls/drawing/RecipeRenderer.h"

#include <QPainter>

HVDataSelectionRowDropTargetTitlebarView::HVDataSelectionRowDropTargetTitlebarView(QWidget* parent) : QWidget(parent)
{
    // A decoration: no mouse, no focus, no background.
    setObjectName(QStringLiteral("rowDropTargetTitlebarView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt then fills nothing behind the arrow, so the header stays visible around it.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    resize(HVDataSelectionDecorations::kDropTargetTitlebarSize.toSize());
}

void HVDataSelectionRowDropTargetTitlebarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RecipeRenderer::shared().render(painter, HVDataSelectionDecorations::dropTargetTitlebarPart(), size());
}
