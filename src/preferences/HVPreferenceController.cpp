/*
 * Builds the preferences window's panes, ties them to the settings store and forwards window and
 * application events to the panel delegate. The constructor makes all seven panes in one
 * container, with placeholders for those the caller supplies no factory for, wires undo, redo,
 * close and focus, and then awakeFromNib fills the controls. setupToolbar later registers the same
 * panes under their labels, and their position there is the number showPane and setFirstID take.
 * Focus changes go through hasModalChild first, so the delegate learns of an open child dialog
 * before it is told where the focus went.
 */
#include "preferences/HVPreferenceController.h"

#include "app/interfaces/PreferencesNames.h"
#include "platform/NotificationCenter.h"
#include "preferences/GeneralPane.h"
#include "preferences/HotKeysPane.h"
#include "preferences/MenuBarPane.h"
#include "preferences/settings/PreferencesHost.h"
#include "preferences/PreferencesPlaceholderPane.h"
#include "preferences/SyncPane.h"
#include "platform/widgets/WindowShowing.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QWindow>

namespace {

// Joins the spacing characters and the word into one label. The spacing is part of the string:
// "CSV" with four characters on each side gives a label of 11 characters, so comparing it with
// plain "CSV" fails.
QString spaced(std::initializer_list<char16_t> before, const char* word, std::initializer_list<char16_t> after)
{
    QString label;
    for (char16_t c : before)
        label += QChar(c);
    label += QLatin1String(word);
    for (char16_t c : after)
        label += QChar(c);
    return label;
}

constexpr char16_t kNoBreak = 0x00A0;
constexpr char16_t kThin = 0x2009;
constexpr char16_t kHair = 0x200A;

QString notice(const QString& what) { return what + QStringLiteral(" is not in this version of Horavant."); }

} // namespace

QStringList HVPreferenceController::paneLabels()
{
    return {
        QStringLiteral("Menu Bar"),
        QStringLiteral("Hotkeys"),
        QStringLiteral("General"),
        spaced({kNoBreak, kNoBreak, kThin, kThin, kHair}, "Sync", {kThin, kThin, kHair, kNoBreak, kNoBreak}),
        QStringLiteral("Backup"),
        spaced({kNoBreak, kThin, kHair}, "Import", {kHair, kThin, kNoBreak}),
        spaced({kNoBreak, kNoBreak, kThin, kThin}, "CSV", {kThin, kThin, kNoBreak, kNoBreak}),
    };
}

// Only builds the request; toggleStartAtLogin runs it. The reason goes into the detail text, so
// the visible wording depends on `enabling` alone.
AlertRequest HVPreferenceController::startAtLoginAlert(bool enabling, const QString& reason)
{
    AlertRequest alert;
    alert.title = QStringLiteral("Horavant");
    alert.message = QStringLiteral("An error occurred");
    alert.informativeText =
        enabling ? QStringLiteral("Couldn't add Helper App to launch at login item list. Please add Horavant to "
                                  "the startup applications of your desktop yourself.")
                 : QStringLiteral("Couldn't remove Helper App from launch at login item list.");
    alert.detail = reason;
    alert.buttons = {QStringLiteral("OK")};
    return alert;
}

// Members are initialised in the order the class declares them: m_host has to come first because
// m_settings and m_panelDelegate are built from it. m_didClose comes after the delegate, which is
// why the callback reads the member when it runs and does not copy it here.
HVPreferenceController::HVPreferenceController(std::unique_ptr<PreferencesHost> host, const PreferencePanes& panes,
                                               StartAtLogin startAtLogin, std::function<bool()> shiftHeld,
                                               std::function<void()> didClose)
    : PrefsWindowController(std::move(shiftHeld)), m_host(std::move(host)), m_settings(*m_host, this),
      m_startAtLogin(std::move(startAtLogin)),
      m_panelDelegate(
          *m_host, [this] { close(); },
          [this] {
              if (m_didClose)
                  m_didClose();
          }),
      m_didClose(std::move(didClose))
{
    QWidget* container = contentSubview();
    m_menuBar = new MenuBarPane(m_settings, container);
    // Whichever way the Hotkeys pane comes about, a label for the toggle-timer shortcut is
    // assigned, because the General pane's callback and awakeFromNib set its text without a null
    // check. A pane of another type gets a label that is its child but is in no layout.
    if (panes.hotKeysPane)
        if (std::unique_ptr<QWidget> hotKeys = panes.hotKeysPane(window())) {
            // The factory hands over ownership; after release() the container, as Qt parent,
            // deletes the pane.
            m_hotkeys = hotKeys.release();
            m_hotkeys->setParent(container);
            if (auto* recording = qobject_cast<HotKeysPane*>(m_hotkeys))
                m_advToggleTimerLabel = recording->toggleTimerAndAddNoteLabel();
            else
                m_advToggleTimerLabel = new QLabel(m_hotkeys); // kept up to date, not shown
        }
    // Reached both when there is no factory and when the factory returned null.
    if (!m_hotkeys) {
        auto* placeholder = new PreferencesPlaceholderPane(notice(QStringLiteral("Recording hot keys")), container);
        m_advToggleTimerLabel = placeholder->addLine(QString());
        m_hotkeys = placeholder;
    }
    m_general = new GeneralPane(
        m_settings, [this](bool on) { return toggleStartAtLogin(on); },
        [this](const QString& label) { m_advToggleTimerLabel->setText(label); }, container);
    // Without a source from the caller the controller makes and owns a NoSyncEngine, so the Sync
    // pane has a source to read either way.
    const SyncStatusSource* syncStatus = panes.syncStatus;
    if (!syncStatus) {
        m_ownSyncStatus = std::make_unique<NoSyncEngine>();
        syncStatus = m_ownSyncStatus.get();
    }
    m_sync = new SyncPane(*syncStatus, container);
    // This pane and the two after it follow one pattern: the factory's widget if it gives one,
    // else a placeholder, and then setParent for both cases, so the container owns the result.
    if (panes.backupPane)
        if (std::unique_ptr<QWidget> backup = panes.backupPane(window()))
            m_backup = backup.release();
    if (!m_backup)
        m_backup = new PreferencesPlaceholderPane(notice(QStringLiteral("Backup and restore")), container);
    m_backup->setParent(container);
    if (panes.importPane)
        if (std::unique_ptr<QWidget> import = panes.importPane(window()))
            m_import = import.release();
    if (!m_import)
        m_import = new PreferencesPlaceholderPane(notice(QStringLiteral("Importing Horavant data files")), container);
    m_import->setParent(container);
    if (panes.csvPane)
        if (std::unique_ptr<QWidget> csv = panes.csvPane(window()))
            m_csv = csv.release();
    if (!m_csv)
        m_csv = new PreferencesPlaceholderPane(notice(QStringLiteral("Importing CSV files")), container);
    m_csv->setParent(container);
    // The panes share one container. A child that is not hidden explicitly appears together with
    // its parent, so without this they would show on top of each other.
    for (QWidget* pane : {static_cast<QWidget*>(m_menuBar), static_cast<QWidget*>(m_hotkeys),
                          static_cast<QWidget*>(m_general), static_cast<QWidget*>(m_sync), m_backup,
                          m_import, m_csv})
        pane->hide();

    window()->setObjectName(QStringLiteral("PreferencePanel"));
    // The actions belong to the window itself, so their shortcuts work whichever pane is showing,
    // and both act through the host.
    auto* undo = new QAction(QStringLiteral("Undo"), window());
    undo->setShortcut(QKeySequence::Undo);
    connect(undo, &QAction::triggered, this, [this] { m_host->undo(); });
    auto* redo = new QAction(QStringLiteral("Redo"), window());
    redo->setShortcut(QKeySequence::Redo);
    connect(redo, &QAction::triggered, this, [this] { m_host->redo(); });
    window()->addActions({undo, redo});

    connect(this, &PrefsWindowController::windowClosed, this, [this] { m_panelDelegate.windowWillClose(); });
    // Handles the whole application losing the focus; a move between its own windows arrives
    // through focusWindowChanged. The modal-child flag is refreshed first, so the delegate does
    // not act on the value of an earlier event.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && isWindowVisible()) {
            m_panelDelegate.setShowsModalChild(hasModalChild());
            m_panelDelegate.applicationDidResignActive();
        }
    });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) { focusWindowChanged(focused); });
    // Comes last because it uses the panes and the shortcut label made above.
    awakeFromNib();
}

// The observer added in awakeFromNib captures `this`; left registered, a later notification would
// call into a destroyed controller.
HVPreferenceController::~HVPreferenceController() { NotificationCenter::defaultCenter().removeObserver(this); }

void HVPreferenceController::awakeFromNib()
{
    // The panel changes the period too: the popup follows.
    NotificationCenter::defaultCenter().addObserver(this, PreferencesNames::kMenuBarCustomDurationChanged, nullptr,
                                                    [this](const auto&) { m_menuBar->showStoredCustomDuration(); });
    const PreferenceValues values = m_settings.load();
    m_menuBar->load(values);
    // The start-at-login state is asked of the entry itself and is not part of the stored values.
    m_general->load(values, m_startAtLogin.isEnabled());
    m_advToggleTimerLabel->setText(values.advToggleTimerLabel);
}

// Labels, icons and views are three parallel lists joined by index, in the order of the
// PreferencePane numbers. A new pane needs an entry at the same place in each of them, or labels
// end up on the wrong panes and showPane opens another one.
void HVPreferenceController::setupToolbar()
{
    static const QStringList icons{
        QStringLiteral("preferences-desktop"), QStringLiteral("input-keyboard"),  QStringLiteral("preferences-system"),
        QStringLiteral("view-refresh"),        QStringLiteral("document-save"),   QStringLiteral("document-open"),
        QStringLiteral("text-csv"),
    };
    const QStringList labels = paneLabels();
    const QList<QWidget*> views{m_menuBar, m_hotkeys, m_general, m_sync, m_backup, m_import, m_csv};
    for (int i = 0; i < labels.size(); ++i)
        addView(views.at(i), labels.at(i), icons.at(i));
    setCrossFade(true);
    setShiftSlowsAnimation(true);
}

bool HVPreferenceController::toggleStartAtLogin(bool on)
{
    // setEnabled returns a reason only on failure; an empty optional means the switch worked.
    if (const std::optional<QString> failure = m_startAtLogin.setEnabled(on)) {
        qWarning().noquote() << "Start at login was not switched:" << *failure;
        Alerts::shared().runModal(startAtLoginAlert(on, *failure));
    }
    // Asks again instead of returning `on`: if switching on failed and the entry is still off, the
    // result is false.
    return m_startAtLogin.isEnabled();
}

void HVPreferenceController::reloadCoreDataPreferences() { m_general->reloadCoreDataPreferences(); }

bool HVPreferenceController::isWindowVisible() const { return window()->isVisible(); }

void HVPreferenceController::bringToFront()
{
    WindowShowing::showInFront(window());
}

void HVPreferenceController::showPane(PreferencePane pane, bool animate)
{
    const int index = int(pane);
    // A number without a registered view is ignored; with the seven panes, 0 to 6 are accepted.
    if (index >= 0 && index < toolbarIdentifiers().size())
        displayViewForIdentifier(toolbarIdentifiers().at(index), animate);
}

// The qualification is needed: this override hides the base class's function of the same name,
// which takes the plain index.
void HVPreferenceController::setFirstID(PreferencePane pane) { PrefsWindowController::setFirstID(int(pane)); }

void HVPreferenceController::showWindow()
{
    // The controller outlives a close, so the same delegate can serve a second showing. It is
    // reset before the window appears, because showing can move the focus and reach
    // focusWindowChanged.
    m_panelDelegate.reset();
    PrefsWindowController::showWindow();
}

// Climbs from the active modal widget through its parents until one belongs to this window. A
// dialog opened from another dialog on a pane is found on the second round, through the first
// dialog. With no modal widget, or one without a parent chain to this window, the result is false.
bool HVPreferenceController::hasModalChild() const
{
    const QWidget* modal = QApplication::activeModalWidget();
    for (const QWidget* w = modal; w; w = w->parentWidget())
        if (w->parentWidget() && w->parentWidget()->window() == window())
            return true;
    return false;
}

void HVPreferenceController::focusWindowChanged(QWindow* focused)
{
    // A null focus window means no window of this application has the focus; the application state
    // handler deals with that case.
    if (!focused || !isWindowVisible() || focused == window()->windowHandle())
        return;
    // The window's own sheets and dialogs, and their children.
    for (QWindow* w = focused; w; w = w->transientParent())
        if (w == window()->windowHandle())
            return;
    // Popups, tool windows and tooltips have other types, so they are reported as not ordinary.
    const Qt::WindowType type = focused->type();
    const bool ordinary = type == Qt::Window || type == Qt::Dialog;
    bool syncAlert = focused->property(HVPreferencePanelDelegate::kSyncAlertProperty).toBool();
    // The sync-alert mark may sit on the QWindow or on the widget it belongs to, so the top-level
    // widget with this handle is checked as well.
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == focused)
            syncAlert = syncAlert || w->property(HVPreferencePanelDelegate::kSyncAlertProperty).toBool();
    m_panelDelegate.setShowsModalChild(hasModalChild());
    m_panelDelegate.focusMovedToWindow(ordinary, syncAlert);
}
