/*
 * Shows a row's selection state as an image and turns left presses into toggle requests. setState
 * keeps the painted value and the QCheckBox state in step; a press changes neither by itself but
 * goes to the tree's delegate, or out as a signal when there is none.
 */
#include "mainwindow/tree/cells/HVTaskSelectionButton.h"

#include "mainwindow/tree/HVDataSelectionTableView.h"
#include "mainwindow/tree/HVDataSelectionTableViewDelegate.h"
#include "mainwindow/chrome/HVMainWindowArtwork.h"

#include <QMouseEvent>
#include <QPainter>

HVTaskSelectionButton::HVTaskSelectionButton(QWidget* parent) : QCheckBox(parent)
{
    setObjectName(QStringLiteral("taskSelectionButton"));
    setTristate(true);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Selected"));
}

QString HVTaskSelectionButton::imageNameForState(int state)
{
    if (state == 1)
        return HVMainWindowArtwork::kCheckboxChecked;
    if (state == -1)
        return HVMainWindowArtwork::kCheckboxMixed;
    return HVMainWindowArtwork::kCheckboxUnchecked;
}

void HVTaskSelectionButton::setState(int state)
{
    m_state = state;
    // Keeps QCheckBox from announcing a state set by program as if the user had changed it.
    const QSignalBlocker blocker(this);
    setCheckState(state == 1 ? Qt::Checked : state == -1 ? Qt::PartiallyChecked : Qt::Unchecked);
    update();
}

void HVTaskSelectionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPointF(5, 5), HVMainWindowArtwork::image(imageNameForState(m_state), devicePixelRatioF()));
}

void HVTaskSelectionButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    auto* tree = HVDataSelectionTableView::enclosingTree(this);
    const int row = tree ? tree->rowForWidget(this) : -1;
    if (tree && tree->dataSelectionDelegate()) {
        tree->dataSelectionDelegate()->toggleSelectionOfTaskAtRowIndex(row);
        return;
    }
    // The row is -1 when the box sits in no tree.
    emit toggleRequested(row);
}

void HVTaskSelectionButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler is left out, as in the press, so QCheckBox's own click handling cannot
    // toggle the box.
    event->accept();
}

bool HVTaskSelectionButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}
