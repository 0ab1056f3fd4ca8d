// The windows the application delegate opens and closes: the main window (made when it
// opens, with the date range picker's state, dropped when it closes), the preferences
// window on a chosen pane, the about window, and the menu-bar panel's toggle. The windows
// themselves come from the view factories; a window whose factory is empty does not exist
// yet, and asking for it only logs that.
//
// The Dock icon and the activation policy have no counterpart on this desktop: the policy
// the original would switch to is kept as state only. Main thread only.
#pragma once

#include "app/interfaces/PreferencesNames.h"

#include <QRect>
#include <QString>

#include <memory>
#include <optional>

class AboutWindowInterface;
class AppDelegate;
class HVDatePickerManagerService;
class MainWindowControllerInterface;
class PreferencesControllerInterface;

class AppWindows
{
public:
    enum class ActivationPolicy { Accessory, Regular };

    // The user default that keeps the main window's frame: "x y width height ..." (the
    // first four numbers count).
    static inline const QString kMainWindowFrameKey = QStringLiteral("NSWindow Frame MainWindow");

    explicit AppWindows(AppDelegate& delegate);
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    // Opens the preferences window on `pane`, or switches an open one to it (any pane but
    // the first).
    void launchPreferencePanelWithFirstID(PreferencePane pane);
    void showAboutWindow();
    // Opens or closes the menu-bar panel; refused with the refusal sound while the launch
    // runs.
    void togglePanel();
    // Refused with the refusal sound while the calendar lock holds.
    void openMainWindow();
    // Refused with the refusal sound while a new main window builds up.
    void closeMainWindow();

    bool allowCloseMainWindow() const { return m_allowCloseMainWindow; }
    void setAllowCloseMainWindow(bool allow) { m_allowCloseMainWindow = allow; }
    ActivationPolicy activationPolicy() const { return m_policy; }

    MainWindowControllerInterface* mainWindowController() const { return m_mainWindow.get(); }
    PreferencesControllerInterface* preferenceController() const { return m_preferences.get(); }
    // Drops the preferences window now (at the end of the run, before the objects its panes
    // use go).
    void dropPreferenceController();
    HVDatePickerManagerService* datePickerManager() const { return m_datePickerManager.get(); }

    // The frame stored under kMainWindowFrameKey, when it holds four numbers.
    static std::optional<QRect> savedMainWindowFrame(const QString& stored);

private:
    void preferencesWindowDidClose();

    AppDelegate& m_delegate;
    std::unique_ptr<MainWindowControllerInterface> m_mainWindow;
    std::unique_ptr<HVDatePickerManagerService> m_datePickerManager;
    std::unique_ptr<PreferencesControllerInterface> m_preferences;
    std::unique_ptr<AboutWindowInterface> m_about;
    bool m_allowCloseMainWindow = true;
    ActivationPolicy m_policy = ActivationPolicy::Accessory;
};
