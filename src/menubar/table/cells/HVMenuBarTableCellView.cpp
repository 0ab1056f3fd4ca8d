/*
 * Builds the fields of a task row and fills them from a computed state. A fill first names the
 * task with setObjectValue, then calls applyState, which stores the state, pushes it to the
 * buttons and labels and ends in layoutFields. Layout reads the stored state and the current
 * width, so a resize can repeat it without a new fill. The name and description texts are set
 * during layout, because their shortening depends on the width.
 */
#include "menubar/table/cells/HVMenuBarTableCellView.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include "menubar/table/PanelTableNames.h"
#include "menubar/table/cells/HVDisclosureButton.h"
#include "menubar/table/cells/HVTimerToggleButton.h"

#include "controls/drawing/RecipeRenderer.h"
#include "util/colours/HVColorManager.h"

#include <QLabel>

namespace {

// Geometry of a cell (36 points high; the task's block covers the top 35).
constexpr int kBlockHeight = 35;
constexpr int kTimerButtonLeft = 9;    // from the tier's indent
constexpr int kNameLeft = 40;          // from the tier's indent
constexpr int kNameHeight = 16;
constexpr int kDescriptionHeight = 13;
constexpr int kContainerRightMargin = 4;
constexpr int kGapBeforeContainer = 6;
// The figure spans 4 to 21 and its label 21 to 32, inside the 35-point block.
constexpr int kValueTop = 4;
constexpr int kValueHeight = 17;
constexpr int kLabelHeight = 11;

QLabel* makeLabel(QWidget* parent, const QFont& font, const QColor& color, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAlignment(alignment);
    // Task names and descriptions may contain markup characters; plain text shows them as typed.
    label->setTextFormat(Qt::PlainText);
    // Mouse events go to the widget beneath, so a press on a text counts as a press on the row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The tier's colour goes to the Window role: without a role of its own the label would
    // fill with the role it inherits from the table's viewport (Base, white).
    label->setBackgroundRole(QPalette::Window);
    return label;
}

} // namespace

HVMenuBarTableCellView::HVMenuBarTableCellView(QWidget* parent)
    : QWidget(parent)
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    m_timerButton = new HVTimerToggleButton(this);
    m_disclosure = new HVDisclosureButton(this);
    m_disclosure->hide();
    m_taskName = makeLabel(this, HVColorManager::uiFont(13), colors.darkText(), Qt::AlignLeft | Qt::AlignVCenter);
    m_taskDescription =
        makeLabel(this, HVColorManager::uiFont(10), colors.lightText(), Qt::AlignLeft | Qt::AlignVCenter);
    m_taskDescription->hide();
    // The four duration labels are children of this container, so layoutFields places them
    // relative to its left edge, not the cell's.
    m_durationContainer = new QWidget(this);
    m_durationContainer->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QFont valueFont = PanelCell::valueFont();
    const QFont labelFont = PanelCell::labelFont();
    m_customDuration = makeLabel(m_durationContainer, valueFont, colors.darkText(), Qt::AlignCenter);
    m_customDurationLabel = makeLabel(m_durationContainer, labelFont, colors.lightText(), Qt::AlignCenter);
    m_totalDuration = makeLabel(m_durationContainer, valueFont, colors.darkText(), Qt::AlignCenter);
    m_totalDurationLabel = makeLabel(m_durationContainer, labelFont, colors.lightText(), Qt::AlignCenter);
    m_totalDurationLabel->setText(PanelTableNames::kTotalDurationLabel);
    // A screen reader reads each text's name (what it is) and its description (what it
    // says): the whole name, the figures as shown.
    m_taskName->setAccessibleName(tr("Task"));
    m_customDuration->setAccessibleName(tr("Time in the period"));
    m_totalDuration->setAccessibleName(tr("Total time"));
    layoutFields();
}

HVMenuBarTableCellView::~HVMenuBarTableCellView() = default;

// Refilling a row with the same task leaves the pointer turning; a different task detaches it.
// Call this before applyState: the reset would otherwise wipe the rotation start that applyState
// has just set.
bool HVMenuBarTableCellView::setObjectValue(HVCDTask* task)
{
    if (m_task.get() == task)
        return false;
    m_task = WeakObjectHandle<HVCDTask>(task);
    m_timerButton->resetRotation();
    return true;
}

void HVMenuBarTableCellView::describe(QLabel* label, const QString& text)
{
    // Only a change is announced to assistive technology.
    if (label->accessibleDescription() != text)
        label->setAccessibleDescription(text);
}

void HVMenuBarTableCellView::applyTextBackground(QLabel* label, const QColor& color)
{
    // An invalid colour means no fill: the label lets its background through, and the old palette
    // entry stays unused.
    if (!color.isValid()) {
        label->setAutoFillBackground(false);
        return;
    }
    QPalette palette = label->palette();
    // Setting a palette triggers a change event and a repaint, so a refill with the same colour
    // skips it.
    if (palette.color(QPalette::Window) != color) {
        palette.setColor(QPalette::Window, color);
        label->setPalette(palette);
    }
    label->setAutoFillBackground(true);
}

void HVMenuBarTableCellView::applyState(const PanelCellState& state)
{
    // Stored first, because layoutFields below takes the tier, widths, name and description from
    // m_state.
    m_state = state;

    m_taskDescription->setVisible(state.descriptionShown);
    m_customDurationLabel->setText(state.periodLabel);
    m_customDuration->setText(state.customDuration);
    m_totalDuration->setText(state.totalDuration);
    describe(m_customDuration, state.customDuration);
    describe(m_totalDuration, state.totalDuration);
    describe(m_taskName, state.name);

    m_timerButton->setOn(state.timerOn);
    m_timerButton->setAlphaValue(state.timerAlpha);
    // A start is taken over only while none is recorded (0), so later fills keep the first one.
    // setOn above merely schedules a repaint, so the start is in place before paintEvent starts
    // the pointer.
    if (state.rotationStart && m_timerButton->rotatingStarted() == 0)
        m_timerButton->setRotatingStarted(*state.rotationStart);
    m_timerButton->setVisible(!state.timerButtonHidden);
    m_disclosure->setState(state.disclosure);
    m_disclosure->setVisible(!state.disclosureHidden);
    m_timerButton->update();

    const QColor background = RecipeRenderer::shared().fillColor(state.textBackground);
    for (QLabel* label : {m_taskName, m_taskDescription, m_customDuration, m_customDurationLabel, m_totalDuration,
                          m_totalDurationLabel})
        applyTextBackground(label, background);

    // Needed even at an unchanged width: the tier, the column widths or the texts may differ from
    // the last fill.
    layoutFields();
}

void HVMenuBarTableCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutFields();
}

void HVMenuBarTableCellView::layoutFields()
{
    const int w = width();
    // Tiers 1, 2 and 3 indent by 0, 15 and 30; a tier of 0 counts as 1 and a tier of 5 as 3.
    const int indent = 15 * (qBound(1, m_state.tier, 3) - 1);
    const int buttonTop = (kBlockHeight - HVTimerToggleButton::kSide) / 2;
    m_timerButton->move(indent + kTimerButtonLeft, buttonTop);
    // The left edge comes ready from the state; the tier's indent is not added here.
    m_disclosure->move(m_state.disclosureLeadingSpace, (kBlockHeight - HVDisclosureButton::kSide) / 2);

    const int containerWidth = m_state.durationContainerWidth;
    // A cell 300 wide with a container of 120 puts the container at 300 - 120 - 4 = 176.
    const int containerLeft = w - containerWidth - kContainerRightMargin;
    m_durationContainer->setGeometry(containerLeft, 0, containerWidth, kBlockHeight);
    const int totalWidth = m_state.totalDurationWidth;
    // The period's column takes what the total leaves: 120 with a total of 50 gives 70, and the
    // total starts at 70.
    const int customWidth = containerWidth - totalWidth;
    m_customDuration->setGeometry(0, kValueTop, customWidth, kValueHeight);
    m_customDurationLabel->setGeometry(0, kValueTop + kValueHeight, customWidth, kLabelHeight);
    m_totalDuration->setGeometry(customWidth, kValueTop, totalWidth, kValueHeight);
    m_totalDurationLabel->setGeometry(customWidth, kValueTop + kValueHeight, totalWidth, kLabelHeight);

    const int nameLeft = indent + kNameLeft;
    // With the container at 176 and tier 2, the name starts at 55 and gets 176 - 6 - 55 = 115. In
    // a narrow cell the difference can fall below zero, and the width is then held at 0.
    const int nameWidth = std::max(0, containerLeft - kGapBeforeContainer - nameLeft);
    // The state measures the name's lower edge up from the block's bottom, while Qt counts down
    // from the top: 15 gives 35 - 15 - 16 = 4, so the name spans 4 to 20 and the description 20 to
    // 33.
    const int nameTop = kBlockHeight - m_state.nameBackgroundBottom - kNameHeight;
    m_taskName->setGeometry(nameLeft, nameTop, nameWidth, kNameHeight);
    // The label holds the shortened text; the whole name stays in m_state, so a wider cell can
    // show more of it again.
    m_taskName->setText(m_taskName->fontMetrics().elidedText(m_state.name, Qt::ElideRight, nameWidth));
    m_taskName->setToolTip(m_taskName->text() == m_state.name ? QString() : m_state.name);
    m_taskDescription->setGeometry(nameLeft, nameTop + kNameHeight, nameWidth, kDescriptionHeight);
    // A hidden description keeps its old text; the applyState that shows it comes through here and
    // replaces it.
    if (m_state.descriptionShown)
        m_taskDescription->setText(
            m_taskDescription->fontMetrics().elidedText(m_state.description, Qt::ElideRight, nameWidth));
}
