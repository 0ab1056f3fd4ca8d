// The Menu Bar pane: the status item's and the menu-bar panel's settings. Each control
// writes through PreferenceSettings the moment it changes. Main thread only.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class PreferenceSettings;
struct PreferenceValues;

class MenuBarPane : public QWidget
{
    Q_OBJECT
public:
    MenuBarPane(PreferenceSettings& settings, QWidget* parent = nullptr);

    // Shows `values` without writing anything.
    void load(const PreferenceValues& values);
    // Selects the period stored in "HVMenuBarCustomDuration" (the panel changed it).
    void showStoredCustomDuration();

    QComboBox* customDuration() const { return m_customDuration; }
    QCheckBox* showTaskDescriptionUnderTaskName() const { return m_showDescription; }
    QCheckBox* showTaskNameInStatusIcon() const { return m_showTaskName; }
    QComboBox* statusIconDuration() const { return m_statusIconDuration; }
    QComboBox* showSecondsInStatusItem() const { return m_showSeconds; }
    QLabel* showSecondsInStatusItemLabel() const { return m_showSecondsLabel; }
    QCheckBox* simpleStatusItemDesign() const { return m_simpleDesign; }
    QCheckBox* animateStatusItem() const { return m_animate; }
    QCheckBox* statusItemStrip() const { return m_strip; }

private:
    void applySecondsRule(bool enabled);

    PreferenceSettings& m_settings;
    QComboBox* m_customDuration;
    QCheckBox* m_showDescription;
    QCheckBox* m_showTaskName;
    QComboBox* m_statusIconDuration;
    QComboBox* m_showSeconds;
    QLabel* m_showSecondsLabel;
    QCheckBox* m_simpleDesign;
    QCheckBox* m_animate;
    QCheckBox* m_strip;
};
