/*
 * Lays out one task row's cell by hand: disclosure button, selection box, colour button and name
 * run from the left, and the rounding view is fixed to the right edge. The setters store a width
 * or leading space and lay the parts out again, as does a resize. The name takes whatever room is
 * left between the two sides.
 */
#include "mainwindow/tree/cells/HVDataSelectionTableCellView.h"

#include "mainwindow/tree/cells/TaskTreeDisclosureButton.h"
#include "mainwindow/tree/cells/HVTaskRoundingView.h"
#include "mainwindow/tree/cells/HVTaskSelectionButton.h"
#include "mainwindow/tree/cells/HVTaskTextField.h"
#include "mainwindow/tree/cells/HVTaskTextFieldBackgroundView.h"

#include "util/colours/HVColorManager.h"

#include <QToolButton>

namespace {
constexpr int kDisclosureSize = TaskTreeDisclosureButton::kSize;
constexpr int kSelectionSize = 26;
constexpr int kNameHeight = 20;
constexpr int kRightMargin = 6;
} // namespace

HVDataSelectionTableCellView::HVDataSelectionTableCellView(QWidget* parent)
    : QWidget(parent), m_disclosure(new TaskTreeDisclosureButton(this)), m_selectionButton(new HVTaskSelectionButton(this)),
      m_colorButton(new QWidget(this)), m_nameBackground(new HVTaskTextFieldBackgroundView(this)),
      m_roundingView(new HVTaskRoundingView(this))
{
    m_disclosure->setObjectName(QStringLiteral("childrenDisclosure"));
    m_disclosure->setAccessibleName(QStringLiteral("Show subtasks"));
    m_disclosure->hide();
    m_colorButton->setObjectName(QStringLiteral("taskColorButton"));
    taskNameTextField()->setFont(HVColorManager::uiFont(13));
    layoutParts();
}

HVTaskTextField* HVDataSelectionTableCellView::taskNameTextField() const
{
    return m_nameBackground->nameField();
}

// The cell takes the button over as its child and deletes the one before. Passing the current
// button again must do nothing, since it would otherwise be deleted and then used.
void HVDataSelectionTableCellView::setTaskColorButton(QWidget* button)
{
    if (!button || button == m_colorButton)
        return;
    delete m_colorButton;
    m_colorButton = button;
    button->setParent(this);
    button->show();
    layoutParts();
}

void HVDataSelectionTableCellView::setChildrenDisclosureLeadingSpace(int points)
{
    m_disclosureLeading = points;
    layoutParts();
}

void HVDataSelectionTableCellView::setTaskColorButtonWidth(int points)
{
    m_colorWidth = points;
    layoutParts();
}

void HVDataSelectionTableCellView::setRoundingViewWidth(int points)
{
    m_roundingWidth = points;
    layoutParts();
}

void HVDataSelectionTableCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

// Widths of 0 also hide the colour button and the rounding view, so this overrides an earlier
// show().
void HVDataSelectionTableCellView::layoutParts()
{
    const int h = height();
    const int middle = h / 2;
    int x = m_disclosureLeading;
    m_disclosure->setGeometry(x, middle - kDisclosureSize / 2, kDisclosureSize, kDisclosureSize);
    x += kDisclosureSize;
    m_selectionButton->setGeometry(x, middle - kSelectionSize / 2, kSelectionSize, kSelectionSize);
    x += kSelectionSize;
    m_colorButton->setGeometry(x, middle - 8, m_colorWidth, 16);
    m_colorButton->setVisible(m_colorWidth > 0);
    x += m_colorWidth + 2;
    // At width 300 with a rounding width of 24, the rounding view starts at 270 and the name ends
    // at 266; with rounding at 0 the name ends at 290.
    const int roundingX = width() - kRightMargin - m_roundingWidth;
    m_roundingView->setGeometry(roundingX, middle - 12, m_roundingWidth, 24);
    m_roundingView->setVisible(m_roundingWidth > 0);
    // In a very narrow cell the left parts can pass the rounding view; the name's width then stops
    // at 0 instead of going negative.
    m_nameBackground->setGeometry(x, middle - kNameHeight / 2, std::max(0, roundingX - 4 - x), kNameHeight);
}
