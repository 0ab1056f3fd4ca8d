// The preferences window: seven panes in toolbar order (Menu Bar, Hotkeys, General, Sync,
// Backup, Import, CSV; the pane numbers of PreferencePane). Every setting is read into its
// control when the controller is made, and written back the moment a control changes
// (PreferenceSettings); the panes that later work brings (hot keys, sync, import, CSV) are
// placeholders that say so, the backup pane comes from the composition root. The shell
// owns the controller while the window is open and 10 s after it closed
// (HVPreferencePanelDelegate), and drops it when `didClose` is called. Main thread only.
#pragma once

#include "app/interfaces/PreferencePanes.h"
#include "app/interfaces/PreferencesControllerInterface.h"
#include "platform/Alerts.h"
#include "preferences/settings/HVPreferencePanelDelegate.h"
#include "preferences/settings/PreferencesHost.h"
#include "preferences/settings/PreferenceSettings.h"
#include "preferences/PrefsWindowController.h"
#include "preferences/settings/StartAtLogin.h"

class GeneralPane;
class MenuBarPane;
class PreferencesPlaceholderPane;
class SyncPane;
class SyncStatusSource;
class QLabel;
class QWindow;

class HVPreferenceController : public PrefsWindowController, public PreferencesControllerInterface
{
    Q_OBJECT
public:
    // The pane labels, as the toolbar shows them (three carry spacing characters).
    static QStringList paneLabels();
    // The alert of a failed start-at-login switch (`enabling` or disabling), with `reason`
    // behind its details button.
    static AlertRequest startAtLoginAlert(bool enabling, const QString& reason);

    // `shiftHeld`: whether the input event being handled holds Shift.
    HVPreferenceController(std::unique_ptr<PreferencesHost> host, const PreferencePanes& panes,
                           StartAtLogin startAtLogin, std::function<bool()> shiftHeld, std::function<void()> didClose);
    ~HVPreferenceController() override;

    // PreferencesControllerInterface
    void reloadCoreDataPreferences() override;
    bool isWindowVisible() const override;
    void bringToFront() override;
    void showPane(PreferencePane pane, bool animate) override;
    void setFirstID(PreferencePane pane) override;
    void showWindow() override;
    void setFloatsAbovePanel(bool floats) override { m_floatsAbovePanel = floats; }
    bool floatsAbovePanel() const { return m_floatsAbovePanel; }

    // Switches start at login; a failure shows the alert. Returns what the entry shows now.
    bool toggleStartAtLogin(bool on);

    MenuBarPane* menuBarPane() const { return m_menuBar; }
    // The Hotkeys pane as the composition root made it (a HotKeysPane), or the placeholder.
    QWidget* hotKeysPane() const { return m_hotkeys; }
    SyncPane* syncPane() const { return m_sync; }
    GeneralPane* generalPane() const { return m_general; }
    QLabel* advToggleTimerShortcutTextField() const { return m_advToggleTimerLabel; }
    HVPreferencePanelDelegate& panelDelegate() { return m_panelDelegate; }

protected:
    void setupToolbar() override;

private:
    void awakeFromNib();
    bool hasModalChild() const;
    void focusWindowChanged(QWindow* window);

    std::unique_ptr<PreferencesHost> m_host;
    PreferenceSettings m_settings;
    StartAtLogin m_startAtLogin;
    HVPreferencePanelDelegate m_panelDelegate;
    std::function<void()> m_didClose;
    bool m_floatsAbovePanel = false;
    MenuBarPane* m_menuBar = nullptr;
    QWidget* m_hotkeys = nullptr;
    GeneralPane* m_general = nullptr;
    std::unique_ptr<SyncStatusSource> m_ownSyncStatus;
    SyncPane* m_sync = nullptr;
    QWidget* m_backup = nullptr;
    QWidget* m_import = nullptr;
    QWidget* m_csv = nullptr;
    QLabel* m_advToggleTimerLabel = nullptr;
};
