// The Cloud Sync pane: the service popup, the status bar and the force-sync button, drawn
// from HVSyncController's display. This program has no sync service: "None" is the only
// service offered (the others are shown disabled, "Not available in this version"), and
// the force-sync button stays off while nothing is connected. Main thread only.
#pragma once

#include "preferences/HVSyncController.h"

#include <QWidget>

class QComboBox;
class QPushButton;
class ThemedProgressIndicator;

class SyncPane : public QWidget
{
    Q_OBJECT
public:
    explicit SyncPane(const SyncStatusSource& source, QWidget* parent = nullptr);

    HVSyncController& controller() { return *m_controller; }
    QComboBox* popupButton() const { return m_popup; }
    ThemedProgressIndicator* progressIndicator() const { return m_progress; }
    QPushButton* forceSyncButton() const { return m_forceSync; }

private:
    void apply();

    HVSyncController* m_controller;
    QComboBox* m_popup;
    ThemedProgressIndicator* m_progress;
    QPushButton* m_forceSync;
};
