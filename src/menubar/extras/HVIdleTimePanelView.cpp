/*
 * Builds the idle-time panel's widgets and puts them in an HVMenuBarPanel. User actions go to the
 * controller, when one is set, as an identifier or an index; the controller answers through the
 * setters here. Radio buttons are numbered by the controller's Choice values, and pop-up rows by
 * their place in the controller's item list, so both numberings must stay in step.
 */
#include "menubar/extras/HVIdleTimePanelView.h"

#include "menubar/panel/window/HVMenuBarBackgroundViewLight.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
// Indexed by Choice; optionSelected() looks these same strings up, so spelling and order must
// match its list.
const char* const kIdentifiers[4] = {"continue", "stopstart", "stop", "put"};
constexpr QSize kContentSize(400, 240);
} // namespace

HVIdleTimePanelView::HVIdleTimePanelView(HVMenuBarPanel::ItemGeometry itemGeometry)
    : m_content(new HVMenuBarBackgroundViewLight)
{
    m_heading = new QLabel(QObject::tr("Idle time detected"), m_content);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_message = new QLabel(m_content);
    m_message->setWordWrap(true);
    m_group = new QButtonGroup(m_content);
    m_group->setExclusive(true);
    auto* column = new QVBoxLayout(m_content);
    // The heading fills the light background's top band.
    column->setContentsMargins(16, 0, 16, 12);
    m_heading->setFixedHeight(42);
    m_heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(m_heading);
    column->addWidget(m_message);
    // The two middle titles contain the idle time and stay empty until setStopTitles() fills them.
    const QString titles[4] = {QObject::tr("   Continue the timer (count the idle time)"), QString(), QString(),
                               QObject::tr("   Stop the timer, assign the idle time to:")};
    for (int choice = 0; choice < 4; ++choice) {
        auto* button = new QRadioButton(titles[choice], m_content);
        button->setObjectName(QString::fromLatin1(kIdentifiers[choice]));
        m_group->addButton(button, choice);
        m_choices[choice] = button;
        column->addWidget(button);
        // clicked comes from a press, not from setChecked(), so setChoice() does not report back
        // to the controller as if the user had chosen.
        QObject::connect(button, &QRadioButton::clicked, m_content, [this, choice] {
            if (m_controller)
                m_controller->optionSelected(QString::fromLatin1(kIdentifiers[choice]));
        });
    }
    m_popUp = new QComboBox(m_content);
    m_popUp->setAccessibleName(QObject::tr("Task for the idle time"));
    column->addWidget(m_popUp);
    // activated is likewise sent only for a user's pick, even when the same entry is picked again.
    QObject::connect(m_popUp, &QComboBox::activated, m_content, [this](int index) {
        if (m_controller)
            m_controller->popupButtonSelected(index);
    });
    m_resolve = new QPushButton(QObject::tr("OK"), m_content);
    m_resolve->setAccessibleName(QObject::tr("Resolve idle time"));
    column->addWidget(m_resolve, 0, Qt::AlignRight);
    QObject::connect(m_resolve, &QPushButton::clicked, m_content, [this] {
        if (m_controller)
            m_controller->resolveButtonClicked();
    });
    m_panel = std::make_unique<HVMenuBarPanel>(QStringLiteral("idle"), m_content, kContentSize,
                                               std::move(itemGeometry));
    m_panel->setWindowTitle(QStringLiteral("Horavant idle time"));
}

HVIdleTimePanelView::~HVIdleTimePanelView() = default;

// Gives nullptr outside 0 to 3, which makes setChoice() ignore such a value.
QRadioButton* HVIdleTimePanelView::choiceButton(int choice) const
{
    return choice >= 0 && choice < 4 ? m_choices[choice] : nullptr;
}

void HVIdleTimePanelView::setMessage(const QString& message)
{
    m_message->setText(message);
}

void HVIdleTimePanelView::setStopTitles(const QString& stop, const QString& stopStart)
{
    m_choices[HVIdleTimePanelController::Stop]->setText(stop);
    m_choices[HVIdleTimePanelController::StopAndStart]->setText(stopStart);
}

// The group is exclusive, so checking one button clears the other three.
void HVIdleTimePanelView::setChoice(int choice)
{
    if (QRadioButton* button = choiceButton(choice))
        button->setChecked(true);
}

void HVIdleTimePanelView::setResolveEnabled(bool enabled)
{
    m_resolve->setEnabled(enabled);
}

// Adds one row per item, separators included, so a row's index equals the item's index in the
// controller's list. Skipping an item would make popupButtonSelected() take the wrong task.
void HVIdleTimePanelView::setPutAwayItems(const QList<IdlePutAwayItem>& items)
{
    m_popUp->clear();
    auto* model = qobject_cast<QStandardItemModel*>(m_popUp->model());
    for (const IdlePutAwayItem& item : items) {
        if (item.kind == IdlePutAwayItem::Kind::Separator) {
            m_popUp->insertSeparator(m_popUp->count());
            continue;
        }
        // Four spaces per level: indentation 2 puts 8 spaces before the title.
        m_popUp->addItem(QString(item.indentation * 4, QLatin1Char(' ')) + item.title, item.uuid);
        // A combo box has no call to disable a single row, so this goes through its standard item
        // model; the row just added is the last one.
        if (model && !item.enabled)
            model->item(m_popUp->count() - 1)->setEnabled(false);
    }
    // Shows the first entry, or none for an empty list.
    m_popUp->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

// Sends no activated signal; the controller calls popupButtonSelected() itself after this.
void HVIdleTimePanelView::showPutAwayItemChosen(int index)
{
    m_popUp->setCurrentIndex(index);
}

// Taking the focus as well sends key presses to the button instead of to a radio button or the
// pop-up.
void HVIdleTimePanelView::makeResolveButtonDefault()
{
    m_resolve->setDefault(true);
    m_resolve->setFocus(Qt::OtherFocusReason);
}
