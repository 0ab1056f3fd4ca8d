/*
 * Shows the menu bar and status item preferences as a form and passes each change straight to
 * PreferenceSettings. The pane keeps no values of its own: load fills the controls from a
 * PreferenceValues, and the connections made in the constructor carry the user's choices the other
 * way. One rule ties two controls together: the chosen status item time decides whether the
 * seconds popup can be used, and the settings object gives that answer.
 */
#include "preferences/MenuBarPane.h"

#include "model/records/HVUserDefaults2.h"
#include "platform/UserDefaults.h"
#include "preferences/HVPreferencesLine.h"
#include "preferences/PaneControls.h"
#include "preferences/settings/PreferenceSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>

using namespace PaneControls;

// The settings are held by reference and must outlive the pane. The titles of both duration popups
// are in index order, and that index is what the settings receive: "This week" is 1 in the first,
// "All tasks all time" 11 in the second. Moving a title would change the meaning of a choice.
MenuBarPane::MenuBarPane(PreferenceSettings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings),
      m_customDuration(popup({QStringLiteral("Today"), QStringLiteral("This week"), QStringLiteral("This month"),
                              QStringLiteral("This year")},
                             QStringLiteral("Time column of the panel"), this)),
      m_showDescription(checkBox(QStringLiteral("Show the task description under the task name"), this)),
      m_showTaskName(checkBox(QStringLiteral("Show the task name in the status item"), this)),
      m_statusIconDuration(popup({QStringLiteral("No time"), QStringLiteral("Running timing"),
                                  QStringLiteral("Task today"), QStringLiteral("Task this week"),
                                  QStringLiteral("Task this month"), QStringLiteral("Task this year"),
                                  QStringLiteral("Task all time"), QStringLiteral("All tasks today"),
                                  QStringLiteral("All tasks this week"), QStringLiteral("All tasks this month"),
                                  QStringLiteral("All tasks this year"), QStringLiteral("All tasks all time")},
                                 QStringLiteral("Time in the status item"), this)),
      m_showSeconds(new QComboBox(this)), m_showSecondsLabel(new QLabel(QStringLiteral("Show seconds below:"), this)),
      m_simpleDesign(checkBox(QStringLiteral("Simple status item design"), this)),
      m_animate(checkBox(QStringLiteral("Animate the status item while a timer runs"), this)),
      m_strip(checkBox(QStringLiteral("Show the status item in a window of its own, not in the system tray"), this))
{
    static const QStringList secondsTitles{QStringLiteral("Never"),     QStringLiteral("1 minute"),
                                           QStringLiteral("2 minutes"), QStringLiteral("3 minutes"),
                                           QStringLiteral("5 minutes"), QStringLiteral("10 minutes")};
    const QList<int>& tags = PreferenceSettings::showSecondsTags();
    // Titles and tags are paired by position, so both lists must keep the same order. A tag beyond
    // the last title would get an empty text, as value doesn't fail out of range.
    for (int i = 0; i < tags.size(); ++i)
        m_showSeconds->addItem(secondsTitles.value(i), tags.at(i));
    m_showSeconds->setAccessibleName(QStringLiteral("Show seconds below"));
    m_showSecondsLabel->setBuddy(m_showSeconds);

    auto* form = new QFormLayout(this);
    form->setContentsMargins(24, 20, 24, 20);
    form->addRow(QStringLiteral("Time in the panel:"), m_customDuration);
    form->addRow(QString(), m_showDescription);
    form->addRow(new HVPreferencesLine(this));
    form->addRow(QStringLiteral("Time in the status item:"), m_statusIconDuration);
    form->addRow(m_showSecondsLabel, m_showSeconds);
    form->addRow(QString(), m_showTaskName);
    form->addRow(QString(), m_simpleDesign);
    form->addRow(QString(), m_animate);
    form->addRow(new HVPreferencesLine(this));
    form->addRow(QString(), m_strip);
    setMinimumWidth(560);

    // Qt sends activated only for a choice made by the user, so filling a popup from load doesn't
    // write back to the settings.
    connect(m_customDuration, &QComboBox::activated, this, [this](int index) { m_settings.changeCustomDuration(index); });
    // Unlike activated, toggled also fires when code changes the box, so a plain setChecked on it
    // would reach the settings like a click.
    connect(m_showDescription, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.toggleShowTaskDescriptionUnderTaskName(on); });
    connect(m_showTaskName, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.toggleShowTaskNameInStatusIcon(on); });
    // The call both stores the choice and returns whether seconds make sense for it, so the popup
    // below follows at once without a reload.
    connect(m_statusIconDuration, &QComboBox::activated, this,
            [this](int index) { applySecondsRule(m_settings.changeStatusItemDuration(index)); });
    // The tag goes to the settings, not the row: the item data carries the value, so the position
    // in the list doesn't matter here.
    connect(m_showSeconds, &QComboBox::activated, this,
            [this](int index) { m_settings.changeShowSecondsDuration(m_showSeconds->itemData(index).toInt()); });
    connect(m_simpleDesign, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.toggleSimpleStatusItemDesign(on); });
    connect(m_animate, &QCheckBox::toggled, this, [this](bool on) { m_settings.toggleAnimateStatusItem(on); });
    connect(m_strip, &QCheckBox::toggled, this, [this](bool on) { m_settings.toggleStatusItemStrip(on); });
}

// May be called again at any time, since it only sets the controls from the values given. Both
// duration indexes must follow the order of the titles in the constructor.
void MenuBarPane::load(const PreferenceValues& values)
{
    select(m_customDuration, values.customDurationIndex);
    setChecked(m_showTaskName, values.showTaskNameInStatusIcon);
    setChecked(m_showDescription, values.showTaskDescriptionUnderTaskName);
    setChecked(m_simpleDesign, values.simpleStatusItemDesign);
    setChecked(m_animate, values.animateStatusItem);
    setChecked(m_strip, values.statusItemStrip);
    select(m_statusIconDuration, values.statusIconDurationIndex);
    // findData gives -1 for a tag that isn't in the list; qMax turns that into row 0, "Never", so
    // the popup is not left blank.
    select(m_showSeconds, qMax(0, m_showSeconds->findData(values.showSecondsTag)));
    // Uses the answer that came with the values, so the popup's state fits the duration just
    // selected.
    applySecondsRule(values.secondsEnabled);
}

void MenuBarPane::showStoredCustomDuration()
{
    // Reads the default directly and converts the stored number to a row, leaving the other
    // controls as they are. The stored number is not assumed to be the row itself.
    select(m_customDuration, PreferenceSettings::customDurationIndexFor(
                                 UserDefaults::standard().integerForKey(HVDefaultsKey::MenuBarCustomDuration)));
}

void MenuBarPane::applySecondsRule(bool enabled)
{
    // A disabled label draws in the disabled text colour; the stored seconds stay.
    m_showSeconds->setEnabled(enabled);
    // Label and popup change together, so the row reads as one control; the selected entry is kept
    // and shows again once the popup is enabled.
    m_showSecondsLabel->setEnabled(enabled);
}
