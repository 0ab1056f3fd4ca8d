// The five global hot keys and the calendar lock.
//
// Hot keys: each is a user default holding a key combination as portable QKeySequence text
// ("Ctrl+Alt+T"); an absent, empty or unreadable value means no hot key. Each is registered
// in the global hot-key centre under "values." + its key and runs its action, which is also
// a named action of the registry (so the command-line options and the D-Bus Actions
// interface reach the same five):
//
//   "HVToggleTimerHotKey"           hitToggleTimerHotKey           the task the status item shows
//   "HVAddNoteHotKey"               hitAddNoteHotKey               the add-note panel
//   "HVToggleMenuBarPanelHotKey"    hitToggleMenuBarPanelHotKey    the panel
//   "HVToggleTimerAndAddNoteHotKey" hitToggleTimerAndAddNoteHotKey the task used last, with a note
//   "HVShowRecentTasksHotKey"       hitShowRecentTasksHotKey       the recent-tasks menu
//
// A combination the centre cannot register (another application holds it) stays
// unregistered; the log says so and nothing else is shown.
//
// The calendar lock: while the current calendar is not the Gregorian one the application
// is locked (the delegate's codds): the main window closes, timers neither start nor stop,
// and 0.5 s later an alert window says that the application works fully again after a
// switch to the Gregorian calendar. Checked at launch (mode 0) and at every locale change
// (mode 1); switching back lifts the lock at once and closes the alert.
//
// Main thread only; delayed calls go to the Scheduler.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class ActionRegistry;
class AppDelegate;
class CalendarLockAlert;
class CalendarProvider;
class GlobalHotKeyCenter;

class AppController : public QObject
{
    Q_OBJECT
public:
    struct HotKey
    {
        QString defaultsKey;      // "HVToggleTimerHotKey"
        QString action;           // "hitToggleTimerHotKey"
        QString title;            // the action's title in menus and help
    };
    // The five, in registration order.
    static const QList<HotKey>& hotKeys();
    // "values." + the key: the identifier in the hot-key centre.
    static QString identifierForKey(const QString& defaultsKey);

    static constexpr double kShowAlertDelay = 0.5;
    // The alert's additional text at launch (mode 0) and after a locale change (mode 1).
    static QString gregorianAlertText(int mode);

    // Every argument but the delegate may be nullptr (no hot keys, the system calendar, no
    // alert window, no registry). Not owned; all must outlive the controller.
    AppController(AppDelegate& delegate, GlobalHotKeyCenter* hotKeyCenter, const CalendarProvider* calendar,
                  CalendarLockAlert* alert, ActionRegistry* registry, QObject* parent = nullptr);
    ~AppController() override;

    // Registers the five hot keys from the user defaults, adds their actions to the
    // registry, and starts following locale changes.
    void awakeFromNib();
    // Registers one hot key from its user default (again): true when it is registered now.
    bool registerHotKey(const QString& defaultsKey);

    // ---- The hot keys' actions ----------------------------------------------------------------
    void hitToggleTimerHotKey();
    void hitAddNoteHotKey();
    void hitToggleMenuBarPanelHotKey();
    void hitToggleTimerAndAddNoteHotKey();
    void hitShowRecentTasksHotKey();

    // ---- The calendar lock -------------------------------------------------------------------
    void currentLocaleDidChange();
    void handleGregorianAlertWithMode(int mode);
    void showGregorianAlert();
    void closeGregorianAlertWindow();
    bool appIsInNonGregorianMode() const { return m_appIsInNonGregorianMode; }
    QString gregorianAlertAddtlText() const { return m_gregorianAlertAddtlText; }
    bool calendarIsGregorian() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The action of a hot key, by its action name or its user-default key.
    std::function<void()> actionFor(const QString& action);

    AppDelegate& m_delegate;
    GlobalHotKeyCenter* m_hotKeys;
    const CalendarProvider* m_calendar;
    CalendarLockAlert* m_alert;
    ActionRegistry* m_registry;
    bool m_appIsInNonGregorianMode = false;
    QString m_gregorianAlertAddtlText;
};
