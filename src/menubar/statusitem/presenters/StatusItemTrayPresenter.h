// The status item as an icon in the desktop's system tray, which shows only a square
// icon: the clock is drawn from the model (running or not, with the count badge while
// several timers run), the tool tip reads the shown task and its time (the running timer's
// elapsed time where the item is set to show no time), a left click opens
// or closes the menu-bar panel, a middle click toggles the shown task's timer, and the
// context menu is the menu of running timings and recent tasks (rebuilt each time it
// shows, with the alternates in a plain submenu). The tray has no width to fit and no
// hovering: the item is always listed and the additional-timers panel opens only by itself.
//
// The icon and the tool tip are rebuilt only when what they show changes, so the time's
// update every second costs little. The tray tells the icon's place only once it has docked
// it, a moment after it shows: until then the presenter looks for it every 0.1 s (for 5 s at
// most) and tells the model when it is known, so a panel already open moves under the icon. Main thread only; owned by HVMenubarController, it goes
// before the model.
#pragma once

#include "menubar/statusitem/presenters/StatusItemPresenter.h"

#include "platform/Date.h"

#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

class StatusItemMenuView;
class StatusItemModel;

class StatusItemTrayPresenter : public QObject, public StatusItemPresenter
{
    Q_OBJECT

public:
    // How long after showing the icon its place is looked for (the tray docks it shortly
    // after it shows; until then its geometry is relative to nothing), and how often.
    static constexpr double kPlaceWait = 5.0;
    static constexpr double kPlaceLookInterval = 0.1;

    explicit StatusItemTrayPresenter(StatusItemModel& model);
    ~StatusItemTrayPresenter() override;

    // ---- StatusItemPresenter ----------------------------------------------------------------
    void setLength(double) override {}
    void redraw() override;
    bool isListed() const override { return true; }
    void show() override;
    void close() override;
    // The tray's word for where the icon is; an icon embedded in an XEmbed tray reports a
    // place relative to its tray (at the screen's origin), which counts as unknown.
    std::optional<QRect> itemGeometry() const override;
    // For kPlaceWait seconds after the icon showed, while the tray has not told its place.
    bool itemPlaceIsComing() const override;
    void popUpRecentTasksMenu(const QList<StatusItemMenuItem>& items) override;

    QSystemTrayIcon& trayIcon() { return m_tray; }
    StatusItemMenuView* menuView() const { return m_menu.get(); }
    // The tool tip the model's state gives.
    static QString toolTip(const StatusItemModel& model);
    // The icon's pixels at `side` pixels (and a pixel ratio), as the tray shows them.
    static QImage iconImage(const StatusItemModel& model, int side, double pixelRatio = 1.0);

private:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void menuAboutToShow();

    StatusItemModel& m_model;
    QSystemTrayIcon m_tray;
    std::unique_ptr<StatusItemMenuView> m_menu;
    QString m_iconKey;
    bool m_itemsFresh = false;
    std::optional<Date> m_shownAt;
};
