// Fixtures of the display column's tests: the main window opened with fake data displays
// (each records its making and its release), a fake date picker (its manager's
// all-selected flag and its table's reloads), and a recorder of the main window's
// notifications.
#pragma once

#include "MainWindowTestSupport.h"

#include "mainwindow/sidebar/HVSidebarController.h"

#include "app/interfaces/DataDisplayInterfaces.h"
#include "app/interfaces/MainWindowNotifications.h"
#include "platform/NotificationCenter.h"

#include <QPointer>

#include <memory>

// What the fakes did, in order: "make BarChart", "release BarChart", "reload tiles"...
struct DisplayLog
{
    QStringList entries;
    // What the last display made was given.
    DataDisplayHost host;
};

class FakeDataDisplay : public DataDisplayInterface
{
public:
    FakeDataDisplay(const QString& name, const DataDisplayHost& host, DisplayLog& log) : m_name(name), m_log(log)
    {
        m_log.entries << QStringLiteral("make ") + name;
        m_log.host = host;
        if (!host.container)
            return;
        m_view = new QWidget(host.container);
        m_view->setObjectName(name);
        m_view->setFocusPolicy(Qt::StrongFocus);
        // A stray view of the display's own in the container: it goes with the display.
        auto* overlay = new QWidget(host.container);
        overlay->setObjectName(name + QStringLiteral("Overlay"));
        QWidget* view = m_view;
        NotificationCenter::defaultCenter().addObserver(view, MainWindowNotifications::MakeDataDisplayFirstResponder,
                                                        nullptr, [view](const Notification&) { view->setFocus(); });
    }
    ~FakeDataDisplay() override
    {
        m_log.entries << QStringLiteral("drop ") + m_name;
        delete m_view.data();
    }
    QWidget* view() const override { return m_view; }
    void releaseHostingView() override { m_log.entries << QStringLiteral("release ") + m_name; }
    // Every fake display can export: it logs "export <name>".
    ExportControllerInterface* exportActionTarget() const override { return &m_export; }

private:
    class Export : public ExportControllerInterface
    {
    public:
        explicit Export(FakeDataDisplay& display) : m_display(display) {}
        void exportAction() override { m_display.m_log.entries << QStringLiteral("export ") + m_display.m_name; }

    private:
        FakeDataDisplay& m_display;
    };

    QString m_name;
    DisplayLog& m_log;
    QPointer<QWidget> m_view;
    mutable Export m_export{*this};
};

class RecordingDatePickerManager : public HVDatePickerManagerService
{
public:
    void setAllSelectedInDatePicker(bool allSelected) override { flags << allSelected; }
    QList<bool> flags;
};

class FakeDatePickerView : public DatePickerViewInterface
{
public:
    explicit FakeDatePickerView(DisplayLog& log) : m_log(log) {}
    void reloadData() override { m_log.entries << QStringLiteral("reload data"); }
    void reloadVisibleTileViews() override { m_log.entries << QStringLiteral("reload tiles"); }

private:
    DisplayLog& m_log;
};

// Records the names of the main window's notifications (focus, display column, logo).
class MainWindowNotificationRecorder : public QObject
{
public:
    MainWindowNotificationRecorder()
    {
        const QStringList watched{MainWindowNotifications::MakeDataSelectionFirstResponder,
                                  MainWindowNotifications::MakeDataDisplayFirstResponder,
                                  MainWindowNotifications::MakeSidebarFirstResponder,
                                  MainWindowNotifications::FirstResponderChanged,
                                  MainWindowNotifications::HideDataDisplay,
                                  MainWindowNotifications::ShowDataDisplay,
                                  MainWindowNotifications::ShowLogo,
                                  MainWindowNotifications::ReleaseHostingView};
        NotificationCenter::defaultCenter().addObserver(this, QString(), nullptr, [this, watched](const Notification& n) {
            if (!watched.contains(n.name))
                return;
            QString entry = n.name;
            if (n.userInfo.contains(MainWindowNotifications::FirstResponderSenderKey))
                entry += QStringLiteral(" %1").arg(n.userInfo.value(MainWindowNotifications::FirstResponderSenderKey).toInt());
            names << entry;
        });
    }
    QStringList names;
};

class DisplayColumnFixture : public MainWindowFixture
{
public:
    DisplayColumnFixture()
    {
        ViewFactories factories;
        factories.mainWindowController = [](AppDelegate& app) { return std::make_unique<HVMainWindowController>(app); };
        DisplayLog* log = &displays;
        factories.dataDisplay = [log](AppDelegate&, const QString& name, const DataDisplayHost& host) {
            return std::make_unique<FakeDataDisplay>(name, host, *log);
        };
        factories.datePickerView = [log](AppDelegate&, const DatePickerHost&) { return std::make_unique<FakeDatePickerView>(*log); };
        delegate->setViewFactories(factories);
        delegate->setDatePickerManager(&datePickerManager);
    }
    ~DisplayColumnFixture() override
    {
        if (delegate && delegate->mainWindowIsOpen()) {
            delegate->windows().setAllowCloseMainWindow(true);
            delegate->closeMainWindow();
        }
        delegate->setDatePickerManager(nullptr);
    }

    // Opens the main window, lets the first display load (1.5 s) and the sidebar take
    // choices (0.75 s later).
    HVMainWindowController* openWithDisplay()
    {
        HVMainWindowController* controller = openMainWindow();
        if (!controller)
            return nullptr;
        clock().advance(HVSidebarController::kInitialLoadDelay);
        clock().advance(HVSidebarController::kAllowSelectDelay);
        turn();
        return controller;
    }
    // The sidebar's choice runs after the current event; the display comes 0.1 s later.
    void finishChoice()
    {
        turn();
        clock().advance(HVSidebarController::kContinueDelay);
        turn();
    }
    QStringList containerViews(HVWindow* window) const
    {
        QStringList names;
        for (QWidget* child : window->dataDisplayColumn()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            names << child->objectName();
        names.sort();
        return names;
    }

    DisplayLog displays;
    RecordingDatePickerManager datePickerManager;
};
