/*
 * Paints the strip from a table state it asks for at each paint. It keeps no copy that could grow
 * stale, but nothing here notices a change either: whoever changes the table's rows or selection
 * has to have the strip repainted.
 */
#include "menubar/panel/HVMenuBarTopView.h"

#include "menubar/panel/window/PanelFrameDrawing.h"

#include "util/colours/HVColorManager.h"

#include <QPainter>

HVMenuBarTopView::HVMenuBarTopView(std::function<TableState()> table, QWidget* parent)
    : QWidget(parent), m_table(std::move(table))
{
    setObjectName(QStringLiteral("HVMenuBarTopView"));
    // Presses and moves pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HVMenuBarTopView::paintEvent(QPaintEvent*)
{
    // Without a callback the default state is drawn: no rows and nothing selected.
    const TableState state = m_table ? m_table() : TableState();
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    QPainter painter(this);
    using Kind = PanelFrameDrawing::TopViewStep::Kind;
    for (const PanelFrameDrawing::TopViewStep& step :
         PanelFrameDrawing::topView(width(), state.rowCount, state.rowZeroHasView, state.rowZeroSelected)) {
        if (step.kind == Kind::Fill)
            painter.fillRect(step.rect, colors.bevelSeparatorOverOutOfFocusDark());
        else if (step.kind == Kind::Bevel)
            PanelFrameDrawing::fillFromBottom(painter, step.rect, RecipePaint::Bevel);
        // Kind::Highlight: the row highlight overlay, which spans the row above the selected
        // one, already draws it here.
    }
}
