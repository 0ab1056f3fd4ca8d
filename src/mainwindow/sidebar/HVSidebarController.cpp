/*
 * Builds the display column's content, swaps it when the sidebar reports a choice, and hides or
 * shows the column on notifications. A choice runs in two steps: sideBar_didSelectButton drops the
 * old display, and continueSelectButton, called later by the scheduler, ends in loadDisplay; the
 * first load and showing the column reach loadDisplay through initiallyLoadDataDisplay. The stored
 * "hidden" flag is the state that loading, hiding and showing all consult, so the moment it
 * changes matters. The widgets belong to Qt parents in the window and are therefore held through
 * QPointer. awakeFromNib has to run after construction, because it connects the sidebar's delegate
 * and the observers.
 */
#include "mainwindow/sidebar/HVSidebarController.h"

#include "mainwindow/sidebar/DataDisplayColumn.h"
#include "mainwindow/sidebar/HVDataDisplayViewController.h"
#include "mainwindow/sidebar/HVLogoView.h"
#include "mainwindow/chrome/HVMainWindowArtwork.h"
#include "mainwindow/sidebar/HVSideBarLook.h"
#include "mainwindow/chrome/bars/HVStatusbarButton.h"
#include "mainwindow/chrome/titlebar/HVTitleBarView.h"
#include "mainwindow/chrome/HVWindow.h"
#include "mainwindow/chrome/HVMainWindowChrome.h"
#include "mainwindow/chrome/MainWindowLayout.h"

#include "app/delegate/MissingViews.h"
#include "app/interfaces/MainWindowNotifications.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/FadeEffect.h"
#include "util/MainWindowKeys.h"

#include <QEvent>
#include <QVariantAnimation>

namespace {
const QString kInitialLoadKey = QStringLiteral("initiallyLoadDataDisplay");
const QString kAllowSelectKey = QStringLiteral("allowSelect");
const QString kContinueKey = QStringLiteral("continueSelectButton");
// Object names that removeDisplaySubviews spares. A direct child of the column under another name
// is deleted at the next switch, so a new permanent view has to be added here.
const QStringList kColumnViews{QStringLiteral("logo"), QStringLiteral("exportButton"), QStringLiteral("3")};
constexpr int kExportButtonSize = 24;
constexpr int kExportButtonRightMargin = 10;
} // namespace

// The earlier display width starts from a constant, because only hideDataDisplay measures one: a
// column already hidden at launch still has a width to come back with.
HVSidebarController::HVSidebarController(HVWindow& window, DisplayFactory factory, UserDefaults* defaults)
    : m_window(window),
      m_factory(std::move(factory)),
      m_defaults(defaults ? defaults : &UserDefaults::standard()),
      m_previousDataDisplayWidth(DataDisplayColumn::kInitialPreviousDisplayWidth)
{
    QWidget* column = window.sidebarColumn();
    m_sideBarContainer = new QWidget(column);
    m_sideBarContainer->setObjectName(QStringLiteral("sideBarContainer"));
    m_sideBarContainer->setGeometry(0, 0, HVSideBarChoice::kWidth, HVSideBarLook::kContainerHeight);
    m_sideBar = new HVSideBar(m_sideBarContainer);

    window.logoView()->setObjectName(QStringLiteral("logo"));
    QWidget* bar = window.dataDisplayBottomBarContainerView();
    m_exportButton = new HVStatusbarButton(bar);
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_exportButton->setIconName(HVMainWindowArtwork::kExportButton);
    m_exportButton->setAccessibleName(QStringLiteral("Export"));
    // Nothing to export until a display with data says so ("HideLogo").
    m_exportButton->setEnabled(false);
    // The target is looked up at each click, since the view controller is replaced at every switch
    // and is null between the two steps of one.
    connect(m_exportButton, &QAbstractButton::clicked, this, [this] {
        if (m_viewController && m_viewController->exportActionTarget())
            m_viewController->exportButtonPressed();
        else
            MissingViews::refuse(QStringLiteral("Export"), MissingViews::ExportSheet);
    });
    // No layout manages the display's view or the button, so eventFilter places them again when
    // the column or the bar is resized. The button is also placed once now, without waiting for a
    // resize.
    bar->installEventFilter(this);
    container()->installEventFilter(this);
    placeExportButton();
}

HVSidebarController::~HVSidebarController()
{
    // Pending calls go first, so that none of them can run on a controller that is being torn
    // down.
    Scheduler::shared().cancelAll(this);
    stopFadeIn();
    // The sidebar is a child of the window's column and outlives this controller, so it must not
    // keep the pointer to it.
    if (m_sideBar)
        m_sideBar->setSidebarDelegate(nullptr);
    // Read before releaseDisplay() resets the view controller. With no display loaded (column
    // hidden, or between the two steps of a switch) the stored choice stays as it was; a name
    // missing from the list gives -1 and stores nothing either.
    if (m_viewController) {
        const qsizetype shown = DataDisplayResources::all.indexOf(m_viewController->resourceName());
        if (shown >= 0)
            MainWindowKeys::setSelectedDataDisplay(*m_defaults, HVSelectedDataDisplay(shown));
    }
    if (container())
        container()->removeEventFilter(this);
    if (QWidget* bar = m_window.dataDisplayBottomBarContainerView())
        bar->removeEventFilter(this);
    releaseDisplay();
    NotificationCenter::defaultCenter().post(MainWindowNotifications::ReleaseHostingView, this);
}

QWidget* HVSidebarController::container() const
{
    return m_window.dataDisplayColumn();
}

void HVSidebarController::awakeFromNib()
{
    if (m_defaults->boolForKey(MainWindowKeys::HVDataDisplayHidden)) {
        // The window loaded with the column's widths at 0 (MainWindowLayout::loaded).
        if (m_sideBarContainer)
            m_sideBarContainer->hide();
        releaseDisplay();
    } else {
        // Nothing is scheduled for a hidden column: showDataDisplay() calls
        // initiallyLoadDataDisplay() itself.
        Scheduler::shared().scheduleAfter(this, kInitialLoadKey, kInitialLoadDelay, [this] { initiallyLoadDataDisplay(); });
    }
    m_sideBar->setSidebarDelegate(this);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, MainWindowNotifications::HideDataDisplay, nullptr,
                       [this](const Notification&) { hideDataDisplay(); });
    center.addObserver(this, MainWindowNotifications::ShowDataDisplay, nullptr,
                       [this](const Notification&) { showDataDisplay(); });
    // Nothing to export while the display shows the empty-display message.
    center.addObserver(this, MainWindowNotifications::ShowLogo, nullptr, [this](const Notification&) {
        if (m_exportButton)
            m_exportButton->setEnabled(false);
    });
    center.addObserver(this, MainWindowNotifications::HideLogo, nullptr, [this](const Notification&) {
        if (!m_exportButton)
            return;
        // A display may have data and still offer no export target; the button then stays disabled
        // and the gap is logged.
        const bool exports = m_viewController && m_viewController->exportActionTarget();
        if (!exports)
            MissingViews::logOnce(QStringLiteral("Export"), MissingViews::ExportSheet);
        m_exportButton->setEnabled(exports);
        // Above the bottom bar the display put into the same container since.
        m_exportButton->raise();
    });
}

// Loads the stored display unless the column is hidden or a display is already there; those cases
// only unlock the sidebar. The second check matters when the column is hidden 1.0 s after launch
// and shown at 1.2 s: showing loads the display, and the launch call at 1.5 s must not load
// another over it.
void HVSidebarController::initiallyLoadDataDisplay()
{
    if (m_defaults->boolForKey(MainWindowKeys::HVDataDisplayHidden) || m_viewController || !container()) {
        m_sideBar->setAllowSelectButton(true);
        return;
    }
    const HVSelectedDataDisplay value = MainWindowKeys::selectedDataDisplay(*m_defaults);
    m_sideBar->selectButtonAtRow(qint64(value));
    if (!MainWindowKeys::isDataDisplay(value)) {
        // Nothing to show: the user chooses.
        m_sideBar->setAllowSelectButton(true);
        return;
    }
    loadDisplay(int(value));
    Scheduler::shared().scheduleAfter(this, kAllowSelectKey, kAllowSelectDelay, [this] { allowSelect(); });
}

void HVSidebarController::allowSelect()
{
    if (m_sideBar)
        m_sideBar->setAllowSelectButton(true);
}

// The row indexes two lists through at(), so it must be 0 to 3; both callers check isDataDisplay()
// first. With an empty factory the view controller is still made, around a null display.
void HVSidebarController::loadDisplay(int row)
{
    const QString name = DataDisplayResources::all.at(row);
    DataDisplayHost host;
    host.container = container();
    host.titleBarView = m_window.titleBarView();
    host.bottomBarContainer = m_window.dataDisplayBottomBarContainerView();
    // The content view's fill, and the window-wide bottom bar over it under the column's
    // lowest points.
    if (HVMainWindowChrome::contentBackground().alpha() == 255) {
        // Set only for a fully opaque background; otherwise the host keeps its default underlay.
        // The inset is the height by which the window-wide bar exceeds the column's own bar.
        host.underlay = HVMainWindowChrome::contentBackground();
        host.underlayBottomInset = MainWindowLayout::kBottomBarHeight - MainWindowLayout::kColumnBarHeight;
    }
    std::unique_ptr<DataDisplayInterface> display = m_factory ? m_factory(name, host) : nullptr;
    m_viewController = std::make_unique<HVDataDisplayViewController>(name, std::move(display));
    if (m_exportButton)
        m_exportButton->setTooltipString(kExportToolTips.at(row));
    if (QWidget* view = m_viewController->view()) {
        // The parent comes first because stackUnder() works only among siblings. setParent() also
        // hides a widget, which is why show() follows.
        if (view->parentWidget() != container())
            view->setParent(container());
        view->stackUnder(m_window.logoView());
        view->show();
    }
    pinView();
}

void HVSidebarController::pinView()
{
    if (QWidget* view = m_viewController ? m_viewController->view() : nullptr)
        view->setGeometry(container()->rect());
}

void HVSidebarController::placeExportButton()
{
    QWidget* bar = m_window.dataDisplayBottomBarContainerView();
    if (!m_exportButton || !bar)
        return;
    // Measured from the bar's right end: in a bar 300 wide the button starts at x = 300 - 24 - 10
    // = 266. It is centred in the height of the column's bar, whatever the container's own height
    // is.
    m_exportButton->setGeometry(bar->width() - kExportButtonSize - kExportButtonRightMargin,
                                (MainWindowLayout::kColumnBarHeight - kExportButtonSize) / 2, kExportButtonSize,
                                kExportButtonSize);
    m_exportButton->raise();
}

bool HVSidebarController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == container())
            pinView();
        else if (watched == m_window.dataDisplayBottomBarContainerView())
            placeExportButton();
    }
    // The event is only observed, never consumed, so the watched widget still handles its own
    // resize.
    return QObject::eventFilter(watched, event);
}

void HVSidebarController::removeDisplaySubviews()
{
    QWidget* column = container();
    if (!column)
        return;
    // findChildren() returns a list of its own, so deleting children does not disturb the loop.
    // Only direct children are taken, as deeper widgets go with their parents.
    const QList<QWidget*> children = column->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (!kColumnViews.contains(child->objectName()))
            delete child;
    }
}

// Deletes the views, then has the display release its hosting view, and destroys the view
// controller last, since the display is reached through it. With nothing loaded it only sweeps the
// column, so repeated calls do no harm.
void HVSidebarController::releaseDisplay()
{
    removeDisplaySubviews();
    if (m_viewController && m_viewController->display())
        m_viewController->display()->releaseHostingView();
    m_viewController.reset();
}

// True when no child widget holds the window's focus. After releaseDisplay() this is how
// continueSelectButton() infers that the old display had it; it is equally true if nothing had the
// focus before.
bool HVSidebarController::focusIsOnWindowItself() const
{
    const QWidget* focus = m_window.focusWidget();
    return !focus || focus == &m_window;
}

void HVSidebarController::sideBar_didSelectButton(HVSideBar*, long long row)
{
    releaseDisplay();
    Scheduler::shared().scheduleAfter(this, kContinueKey, kContinueDelay, [this, row] { continueSelectButton(row); });
}

// For the pie the focus moves before loading. For the others it moves after loading, when there is
// a display to receive it, and the focus is checked afresh then. A row outside the displays loads
// and stores nothing, but the sidebar is unlocked all the same, or it would stay locked.
void HVSidebarController::continueSelectButton(long long row)
{
    const bool focusWasInDisplay = focusIsOnWindowItself();
    const auto display = HVSelectedDataDisplay(row);
    if (display == HVSelectedDataDisplay::PieChart && focusWasInDisplay)
        NotificationCenter::defaultCenter().post(MainWindowNotifications::MakeDataSelectionFirstResponder);
    if (MainWindowKeys::isDataDisplay(display)) {
        loadDisplay(int(row));
        MainWindowKeys::setSelectedDataDisplay(*m_defaults, display);
        if (display != HVSelectedDataDisplay::PieChart && focusIsOnWindowItself())
            NotificationCenter::defaultCenter().post(MainWindowNotifications::MakeDataDisplayFirstResponder);
    }
    m_defaults->synchronize();
    if (m_sideBar)
        m_sideBar->setAllowSelectButton(true);
}

bool HVSidebarController::hideDataDisplay()
{
    if (m_defaults->boolForKey(MainWindowKeys::HVDataDisplayHidden))
        return false;
    // Solved while the column is still in the layout: both the floor check and the remembered
    // width need the sizes from before hiding.
    const MainWindowLayout::Geometry g = m_window.layoutModel().solve(m_window.contentSize());
    // The floor first: a refused hide changes nothing, the full-screen behaviour included.
    const std::optional<double> width =
        DataDisplayColumn::widthAfterHiding(m_window.width(), g.display.width(), g.sidebar.width());
    if (!width)
        return false;
    m_previousDataDisplayWidth = g.display.width();

    stopFadeIn();
    releaseDisplay();
    if (m_sideBarContainer)
        m_sideBarContainer->hide();
    DataDisplayColumn::hide(m_window.layoutModel());
    // QWidget::resize() keeps within the widget's minimum and maximum size, so the new state's
    // limits must be in force before the new width is set.
    m_window.applySizeLimits(MainWindowSizeLimits::forState(MainWindowSizeState::AfterHidingDisplay));
    m_window.resize(qRound(*width), m_window.height());
    m_window.relayout();
    m_window.update();
    if (focusIsOnWindowItself())
        NotificationCenter::defaultCenter().post(MainWindowNotifications::MakeDataSelectionFirstResponder);
    m_defaults->setBool(true, MainWindowKeys::HVDataDisplayHidden);
    m_defaults->synchronize();
    return true;
}

bool HVSidebarController::showDataDisplay()
{
    if (!m_defaults->boolForKey(MainWindowKeys::HVDataDisplayHidden))
        return false;
    // Taken before the layout model changes, because both the model and the window's new width are
    // worked out from it.
    const double tree = m_window.dataSelectionWidth();
    removeDisplaySubviews();
    NotificationCenter::defaultCenter().post(MainWindowNotifications::ShowLogo, this);
    // Cleared before initiallyLoadDataDisplay() below, which loads nothing while the flag is set.
    m_defaults->setBool(false, MainWindowKeys::HVDataDisplayHidden);
    DataDisplayColumn::show(m_window.layoutModel(), tree);
    m_window.applySizeLimits(MainWindowSizeLimits::forState(MainWindowSizeState::AfterShowingDisplay));
    if (m_sideBarContainer)
        m_sideBarContainer->show();
    m_window.resize(qRound(DataDisplayColumn::widthAfterShowing(m_previousDataDisplayWidth, tree)), m_window.height());
    m_window.relayout();
    m_window.update();
    fadeInColumn();
    initiallyLoadDataDisplay();
    return true;
}

void HVSidebarController::fadeInColumn()
{
    QWidget* column = container();
    if (!column)
        return;
    // Ends a fade still running, so that two animations never drive the same column.
    stopFadeIn();
    // The whole column, the display made next included, comes up from transparent; the
    // effect goes once the column is fully shown, so it paints without it again.
    auto* fade = new FadeEffect(column);
    fade->setOpacity(0);
    column->setGraphicsEffect(fade);
    m_fade = fade;
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(kFadeInMs);
    // The default easing is linear: 50 ms into the 200 ms the opacity is 0.25.
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_fade)
            m_fade->setOpacity(value.toDouble());
    });
    // At the natural end the animation has already stopped, so stopFadeIn() has only the effect
    // left to remove.
    connect(animation, &QVariantAnimation::finished, this, [this] { stopFadeIn(); });
    m_fadeAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void HVSidebarController::stopFadeIn()
{
    if (m_fadeAnimation) {
        // The member is cleared before stop(), so a finished signal raised by that call would
        // re-enter this method with no animation left to stop.
        QVariantAnimation* animation = m_fadeAnimation;
        m_fadeAnimation = nullptr;
        animation->stop();  // deletes it
    }
    QWidget* column = container();
    // Compared first, so that an effect someone else has set on the column since is left in place.
    if (m_fade && column && column->graphicsEffect() == m_fade)
        column->setGraphicsEffect(nullptr);  // deletes the effect
    m_fade = nullptr;
}

double HVSidebarController::dataDisplayAlpha() const
{
    return m_fade ? m_fade->opacity() : 1.0;
}

void HVSidebarController::finishAnimations()
{
    // Setting the time to the end applies opacity 1 and stops the animation; its finished signal
    // then removes the effect before this returns.
    if (m_fadeAnimation)
        m_fadeAnimation->setCurrentTime(m_fadeAnimation->duration());
}
