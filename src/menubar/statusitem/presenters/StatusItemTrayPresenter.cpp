/*
 * Shows the item as a tray icon with a tip and keeps both in step with the model. The timer's tick
 * and other redraw requests end in redraw(), which compares the new state with what the tray
 * already holds before setting anything. Clicks and menu openings travel the other way, to the
 * model, its host or its menus. Since the icon's place becomes known late, show() starts a
 * repeating look that ends itself; close() and the destructor also stop it.
 */
#include "menubar/statusitem/presenters/StatusItemTrayPresenter.h"

#include "menubar/statusitem/StatusItemModel.h"
#include "menubar/statusitem/drawing/StatusItemDrawing.h"
#include "menubar/statusitem/menu/StatusItemMenuView.h"
#include "menubar/statusitem/presenters/StatusItemStripPresenter.h"

#include "model/tasks/HVCDTask.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "model/timings/HVCDTiming.h"
#include "platform/NotificationCenter.h"
#include "timer/TimerNames.h"
#include "util/dates/NumberAdditions.h"

#include <QCursor>
#include <QImage>
#include <QPainter>

namespace {
const QString kLookForPlaceKey = QStringLiteral("lookForPlace");
}

StatusItemTrayPresenter::StatusItemTrayPresenter(StatusItemModel& model)
    : m_model(model), m_menu(std::make_unique<StatusItemMenuView>(model.menus(), StatusItemMenuView::Form::Tray))
{
    // The appearance must reach the model before the first redraw() below, because dark mode is
    // part of the icon's key.
    m_model.handleInterfaceStyleChanged(StatusItemStripPresenter::desktopIsDark());
    m_tray.setContextMenu(m_menu.get());
    connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusItemTrayPresenter::menuAboutToShow);
    connect(&m_tray, &QSystemTrayIcon::activated, this, &StatusItemTrayPresenter::activated);
    // The tip's running time follows the tick also when the item shows no time itself.
    NotificationCenter::defaultCenter().addObserver(this, TimerNames::kTimeUpdateNotification, nullptr,
                                                    [this](const Notification&) { redraw(); });
    redraw();
}

// The menu is declared after the tray icon and so is destroyed before it; the tray does not own
// the menu and has to let go of it here.
StatusItemTrayPresenter::~StatusItemTrayPresenter()
{
    Scheduler::shared().cancelAll(this);
    NotificationCenter::defaultCenter().removeObserver(this);
    m_tray.hide();
    m_tray.setContextMenu(nullptr);
}

QString StatusItemTrayPresenter::toolTip(const StatusItemModel& model)
{
    QStringList lines;
    if (model.showTaskName() || !model.showTime())
        lines << model.fullTaskName();
    // When a time should show but the model has none, the tip gets no time line: the branch below
    // applies only while the item shows no time.
    if (model.showTime() && model.time())
        lines << *model.time();
    else if (const HVCDTiming* timing = model.currentTopmostRunningTiming(); timing && !model.showTime())
        // The item shows no time: the tip tells how long the shown timer has run.
        lines << NumberAdditions::getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundNearest(
            timing->duration());
    if (model.numberOfRunningTimings() >= 2)
        lines << QStringLiteral("%1 timers running").arg(model.numberOfRunningTimings());
    return lines.join(QLatin1Char('\n'));
}

QImage StatusItemTrayPresenter::iconImage(const StatusItemModel& model, int side, double pixelRatio)
{
    QImage image(QSize(side, side) * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    StatusItemDrawing::trayPicture(model, side).paint(painter);
    return image;
}

void StatusItemTrayPresenter::redraw()
{
    const QString tip = toolTip(m_model);
    // While this key stays equal, the pixmaps are not drawn again. Counts from 10 up share one
    // key, so going from 10 to 12 timers sets no new icon. The stored key starts empty, so the
    // first call sets one.
    const QString key = QStringLiteral("%1/%2/%3")
                            .arg(m_model.currentSelectedTaskIsRunning())
                            .arg(std::min<quint64>(m_model.numberOfRunningTimings(), 10))
                            .arg(m_model.isDarkMode());
    if (key != m_iconKey) {
        m_iconKey = key;
        QIcon icon;
        for (int side : {16, 22, 24, 32, 48})
            icon.addPixmap(QPixmap::fromImage(iconImage(m_model, side)));
        m_tray.setIcon(icon);
    }
    if (tip != m_tray.toolTip())
        m_tray.setToolTip(tip);
    // The tray tells no moves of its icons; the redraws (every second while a time shows, at
    // every change otherwise) look whether the icon is somewhere else.
    m_model.itemGeometryMayHaveChanged();
}

std::optional<QRect> StatusItemTrayPresenter::itemGeometry() const
{
    const QRect geometry = m_tray.geometry();
    if (!geometry.isValid() || geometry.isEmpty() || geometry.topLeft() == QPoint(0, 0))
        return std::nullopt;
    return geometry;
}

bool StatusItemTrayPresenter::itemPlaceIsComing() const
{
    // False before show() and after close(), when m_shownAt is unset, and as soon as the place is
    // known.
    return m_shownAt && !itemGeometry()
        && Clock::shared().now().timeIntervalSinceDate(*m_shownAt) < kPlaceWait;
}

void StatusItemTrayPresenter::show()
{
    m_tray.show();
    m_shownAt = Clock::shared().now();
    Scheduler::shared().cancel(this, kLookForPlaceKey);
    // The look that finds the place, or finds the wait over, cancels the repetition but still
    // tells the model, so the final place is not lost.
    Scheduler::shared().scheduleRepeating(this, kLookForPlaceKey, kPlaceLookInterval, [this] {
        if (!itemPlaceIsComing())
            Scheduler::shared().cancel(this, kLookForPlaceKey);
        m_model.itemGeometryMayHaveChanged();
    });
}

void StatusItemTrayPresenter::close()
{
    Scheduler::shared().cancel(this, kLookForPlaceKey);
    m_shownAt.reset();
    m_menu->close();
    m_tray.hide();
}

void StatusItemTrayPresenter::popUpRecentTasksMenu(const QList<StatusItemMenuItem>& items)
{
    m_menu->setItems(items);
    // popup() emits aboutToShow, which would replace these entries with a newly built list; the
    // flag makes menuAboutToShow() keep them once.
    m_itemsFresh = true;
    m_menu->popup(QCursor::pos());
}

void StatusItemTrayPresenter::menuAboutToShow()
{
    // The desktop opened the context menu itself: its entries as they are now.
    if (!m_itemsFresh)
        m_menu->setItems(m_model.menus().recentTasksMenuItems());
    m_itemsFresh = false;
}

void StatusItemTrayPresenter::activated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger: m_model.host().togglePanel(); break;
    case QSystemTrayIcon::MiddleClick: m_model.toggleShownTaskTimer(); break;
    // Nothing to do for the context click: the desktop opens the attached menu, and
    // menuAboutToShow() fills it.
    case QSystemTrayIcon::Context:
    case QSystemTrayIcon::DoubleClick:
    case QSystemTrayIcon::Unknown: break;
    }
}
