/*
 * Builds the form of general settings and passes each change by the user straight on, so there is
 * no apply step. The constructor creates the controls, lays them out and then connects them; load
 * fills them from a set of values, and reloadCoreDataPreferences reads two of them again from the
 * settings. Combo boxes report through activated, which Qt emits only for a choice by the user.
 * Check boxes report through toggled, which Qt also emits for changes made in code, so the code
 * here sets them through the setChecked helper and not through QCheckBox directly.
 */
#include "preferences/GeneralPane.h"

#include "preferences/HVPreferencesLine.h"
#include "preferences/PaneControls.h"
#include "preferences/settings/PreferenceSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

using namespace PaneControls;

// The limit of 200 characters holds for text set by code as well as for typing: QLineEdit cuts a
// longer string to fit.
QLineEdit* nameField(const QString& name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(name);
    field->setMaxLength(200);
    return field;
}

} // namespace

// The settings are kept by reference and must outlive the pane; both callbacks may be empty. The
// order of the titles in each popup matters, because the handlers pass on the position and not the
// text: "10 minutes" of idle time is sent as 2. Adding or moving a title therefore changes what
// the later positions mean to PreferenceSettings.
GeneralPane::GeneralPane(PreferenceSettings& settings, std::function<bool(bool)> toggleStartAtLogin,
                         std::function<void(const QString&)> addNoteLabelChanged, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_toggleStartAtLogin(std::move(toggleStartAtLogin)),
      m_addNoteLabelChanged(std::move(addNoteLabelChanged)),
      m_openMainWindowAtStart(checkBox(QStringLiteral("Open the main window at start"), this)),
      m_startAtLogin(checkBox(QStringLiteral("Start Horavant at login"), this)),
      m_timingWhenSleeping(checkBox(QStringLiteral("Keep timers running while the computer sleeps"), this)),
      m_allowSimultaneousTimers(checkBox(QStringLiteral("Allow simultaneous timers"), this)),
      m_showAddNoteToTiming(popup({QStringLiteral("Never"), QStringLiteral("After stopping a timer"),
                                   QStringLiteral("After starting a timer"),
                                   QStringLiteral("After starting and stopping a timer")},
                                  QStringLiteral("Show the add-note panel"), this)),
      m_idleTime(popup({QStringLiteral("Off"), QStringLiteral("5 minutes"), QStringLiteral("10 minutes"),
                        QStringLiteral("15 minutes"), QStringLiteral("20 minutes"), QStringLiteral("30 minutes"),
                        QStringLiteral("45 minutes"), QStringLiteral("60 minutes")},
                       QStringLiteral("Idle time"), this)),
      m_includeArchivedTimes(checkBox(QStringLiteral("Include archived tasks in the menu-bar times"), this)),
      m_numberOfRecentTasks(popup({QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20")},
                                  QStringLiteral("Number of recent tasks"), this)),
      m_newDay(popup(PreferenceSettings::newDayTitles(), QStringLiteral("A new day begins at"), this)),
      m_deviceName(nameField(QStringLiteral("Device name"), this)),
      m_userName(nameField(QStringLiteral("User name"), this))
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(24, 20, 24, 20);
    // With an empty label the check box goes into the field column, in line with the popups below.
    form->addRow(QString(), m_startAtLogin);
    form->addRow(QString(), m_openMainWindowAtStart);
    form->addRow(QString(), m_timingWhenSleeping);
    form->addRow(QString(), m_allowSimultaneousTimers);
    form->addRow(new HVPreferencesLine(this));
    form->addRow(QStringLiteral("Show the add-note panel:"), m_showAddNoteToTiming);
    form->addRow(QStringLiteral("Idle time:"), m_idleTime);
    form->addRow(QString(), m_includeArchivedTimes);
    form->addRow(QStringLiteral("Recent tasks:"), m_numberOfRecentTasks);
    form->addRow(QStringLiteral("A new day begins at:"), m_newDay);
    form->addRow(new HVPreferencesLine(this));
    form->addRow(QStringLiteral("Device name:"), m_deviceName);
    form->addRow(QStringLiteral("User name:"), m_userName);
    setMinimumWidth(560);

    connect(m_openMainWindowAtStart, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.toggleOpenMainWindowAtStart(on); });
    // The box ends up showing the callback's answer, not the click: if switching on is answered
    // with false, the tick goes away again. Without a callback the box stays as clicked and
    // nothing else happens.
    connect(m_startAtLogin, &QCheckBox::toggled, this, [this](bool on) {
        if (m_toggleStartAtLogin)
            setChecked(m_startAtLogin, m_toggleStartAtLogin(on));
    });
    connect(m_timingWhenSleeping, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.toggleTimingWhenSleeping(on); });
    connect(m_allowSimultaneousTimers, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.toggleAllowSimultaneousTimers(on); });
    // The settings store the choice first and return the label that belongs to it, which then goes
    // to the callback. Qt emits activated even when the same entry is picked again, so this can
    // run without a real change.
    connect(m_showAddNoteToTiming, &QComboBox::activated, this, [this](int index) {
        const QString label = m_settings.toggleShowAddNoteToTiming(index);
        if (m_addNoteLabelChanged)
            m_addNoteLabelChanged(label);
    });
    connect(m_idleTime, &QComboBox::activated, this, [this](int index) { m_settings.idleTimeChanged(index); });
    connect(m_includeArchivedTimes, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.toggleIncludeArchivedTimes(on); });
    // The index is sent, not the number shown: choosing 15 sends 1.
    connect(m_numberOfRecentTasks, &QComboBox::activated, this,
            [this](int index) { m_settings.changeNumberOfRecentTasks(index); });
    connect(m_newDay, &QComboBox::activated, this, [this](int index) { m_settings.newDayChanged(index); });
    // Runs when Return is pressed or the focus leaves, so half-typed names are not written. The
    // field then shows the name the settings returned, which may differ from the typed one.
    // setText does not emit editingFinished, so putting it back starts no second round.
    connect(m_deviceName, &QLineEdit::editingFinished, this,
            [this] { m_deviceName->setText(m_settings.deviceNameChanged(m_deviceName->text())); });
    connect(m_userName, &QLineEdit::editingFinished, this,
            [this] { m_userName->setText(m_settings.userNameChanged(m_userName->text())); });
}

// Start at login comes as its own argument because it is not part of PreferenceValues. The
// placeholders are seen only while the name fields are empty. Setting the names here writes
// nothing back, as editingFinished does not follow from setText.
void GeneralPane::load(const PreferenceValues& values, bool startAtLogin)
{
    setChecked(m_startAtLogin, startAtLogin);
    select(m_numberOfRecentTasks, values.recentTasksIndex);
    select(m_showAddNoteToTiming, values.showAddNoteIndex);
    setChecked(m_includeArchivedTimes, values.includeArchivedTimes);
    setChecked(m_openMainWindowAtStart, values.openMainWindowAtStart);
    setChecked(m_timingWhenSleeping, values.timingWhenSleeping);
    setChecked(m_allowSimultaneousTimers, values.allowSimultaneousTimers);
    select(m_idleTime, values.idleTimeIndex);
    select(m_newDay, values.newDayIndex);
    m_deviceName->setPlaceholderText(values.devicePlaceholder);
    m_deviceName->setText(values.deviceName);
    m_userName->setPlaceholderText(values.userPlaceholder);
    m_userName->setText(values.userName);
}

// Touches only these two controls, so a name being typed in the same pane is left alone.
void GeneralPane::reloadCoreDataPreferences()
{
    // The box is set only when it differs from the stored value.
    if (m_allowSimultaneousTimers->isChecked() != m_settings.allowSimultaneousTimers())
        setChecked(m_allowSimultaneousTimers, m_settings.allowSimultaneousTimers());
    select(m_newDay, m_settings.newDayIndex());
}
