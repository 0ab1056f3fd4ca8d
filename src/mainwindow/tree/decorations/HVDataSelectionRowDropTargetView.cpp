/*
 * An overlay widget that holds three values, the tier, the selected flag and the merge flag, and
 * builds its recipe from them afresh on each paint. The setters schedule that paint, so callers
 * may set the values in any order.
 */
#include "mainwindow/tree/decorations/HVDataSelectionRowDropTargetView.h"

#include "mainwindow/tree/decorations/HVDataSelectionDecorations.h"

#include "controls/drawing/RecipeRenderer.h"
#include "util/colours/HVColorManager.h"

#include <QPainter>

namespace {

// Lets mouse events through to what lies below and keeps the background unpainted, so the rows
// show around the marker. The name is read as Latin-1.
void makeDecoration(QWidget* view, const char* name, QSizeF size)
{
    view->setObjectName(QString::fromLatin1(name));
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setAttribute(Qt::WA_NoSystemBackground);
    view->setFocusPolicy(Qt::NoFocus);
    view->resize(size.toSize());
}

} // namespace

HVDataSelectionRowDropTargetView::HVDataSelectionRowDropTargetView(QWidget* parent) : QWidget(parent)
{
    makeDecoration(this, "rowDropTargetView", HVDataSelectionDecorations::kDropTargetSize);
}

void HVDataSelectionRowDropTargetView::setDropTargetRowTier(int tier)
{
    // Setting the same tier again costs no repaint, which matters when a drag reports the same row
    // repeatedly.
    if (m_tier != tier) {
        m_tier = tier;
        update();
    }
}

void HVDataSelectionRowDropTargetView::setDropTargetRowIsSelected(bool selected)
{
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }
}

void HVDataSelectionRowDropTargetView::setMerge(bool merge)
{
    if (m_merge != merge) {
        m_merge = merge;
        update();
    }
}

void HVDataSelectionRowDropTargetView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The colours are fetched at paint time and not stored, so a repaint uses the manager's
    // current ones.
    RecipeRenderer::shared().render(painter,
                                    HVDataSelectionDecorations::dropTarget(
                                        m_merge, m_tier, m_selected, HVColorManager::sharedColorManager()),
                                    size());
}

