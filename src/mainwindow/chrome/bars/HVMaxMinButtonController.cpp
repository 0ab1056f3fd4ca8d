/*
 * Drives a button that shows or hides the data display column without touching the column itself.
 * A click or a notification runs into one toggle, which posts a request, compares the stored
 * setting before and after it, brings the date picker in line if it changed, and then refuses
 * further toggles until a scheduled call lifts the lock. The button's icon and tool tip are
 * derived from that setting, so a change from elsewhere reaches them too. The constructor only
 * places the button; awakeFromNib() must follow to connect it.
 */
#include "mainwindow/chrome/bars/HVMaxMinButtonController.h"

#include "mainwindow/chrome/HVWindow.h"
#include "mainwindow/chrome/bars/HVStatusbarButton.h"

#include "app/interfaces/DataDisplayInterfaces.h"
#include "app/interfaces/MainWindowNotifications.h"
#include "model/records/HVUserDefaults2.h"
#include "model/services/HVDelegate.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "util/MainWindowKeys.h"

#include <QEvent>

namespace {
const QString kContinueKey = QStringLiteral("continueToggle");
constexpr int kButtonSize = 24;
constexpr int kButtonRightMargin = 8;
constexpr qint64 kAllTime = 2;
} // namespace

HVMaxMinButtonController::HVMaxMinButtonController(HVWindow& window, HVStatusbarButton* button, HVDelegate* app,
                                                   DatePickerViewInterface* datePicker, UserDefaults* defaults)
    : m_window(window),
      m_button(button),
      m_app(app),
      m_datePicker(datePicker),
      m_defaults(defaults ? defaults : &UserDefaults::standard())
{
    if (m_button) {
        m_button->setObjectName(QStringLiteral("toggleDataDisplayButton"));
        // The bar's resizes are followed only if the button already has its parent here; no filter
        // is installed for a later parent.
        if (QWidget* bar = m_button->parentWidget())
            bar->installEventFilter(this);
        place();
    }
}

HVMaxMinButtonController::~HVMaxMinButtonController()
{
    // The scheduled unlock captures this, so it must not outlive the controller.
    Scheduler::shared().cancelAll(this);
}

bool HVMaxMinButtonController::isMaximized() const
{
    return !m_defaults->boolForKey(MainWindowKeys::HVDataDisplayHidden);
}

// Brings the date picker in line with a column that is hidden from the start, then makes the
// connections. Call it once, since a second call would connect the signals again.
void HVMaxMinButtonController::awakeFromNib()
{
    m_currentlyToggeling = false;
    if (!isMaximized()) {
        if (HVDatePickerManagerService* manager = m_app ? m_app->datePickerManager() : nullptr)
            manager->setAllSelectedInDatePicker(true);
        if (m_datePicker)
            m_datePicker->reloadData();
    }
    showFace();
    connect(&m_window, &HVWindow::windowWillEnterFullScreen, this, &HVMaxMinButtonController::hideButton);
    connect(&m_window, &HVWindow::windowWillExitFullScreen, this, &HVMaxMinButtonController::showButton);
    connect(m_defaults, &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == MainWindowKeys::HVDataDisplayHidden)
            showFace();
    });
    if (m_button)
        connect(m_button, &QAbstractButton::clicked, this, &HVMaxMinButtonController::toggleDataDisplayClicked);
    NotificationCenter::defaultCenter().addObserver(this, MainWindowNotifications::ToggleDataDisplay, nullptr,
                                                    [this](const Notification&) { toggleDataDisplayClicked2(); });
}

void HVMaxMinButtonController::showFace()
{
    if (!m_button)
        return;
    if (isMaximized()) {
        m_button->setIconName(QStringLiteral("MinimizeButton"));
        m_button->setTooltipString(QStringLiteral("Hide extended view"));
    } else {
        m_button->setIconName(QStringLiteral("MaximizeButton"));
        m_button->setTooltipString(QStringLiteral("Show extended view"));
    }
    m_button->setAccessibleName(m_button->tooltipString());
}

void HVMaxMinButtonController::toggleDataDisplayClicked()
{
    toggle(kClickLockOut);
}

void HVMaxMinButtonController::toggleDataDisplayClicked2()
{
    toggle(kNotificationLockOut);
}

void HVMaxMinButtonController::toggle(double lockOut)
{
    if (m_currentlyToggeling)
        return;
    // Set before the post, so that a toggle asked for by one of the observers is dropped too.
    m_currentlyToggeling = true;
    // Read before the post: the comparison below counts on the observers having stored the new
    // state when post() returns.
    const bool wasMaximized = isMaximized();
    NotificationCenter::defaultCenter().post(wasMaximized ? MainWindowNotifications::HideDataDisplay
                                                          : MainWindowNotifications::ShowDataDisplay,
                                             this);
    // The column's state after the request decides, not the request: a refused hide
    // changes nothing here either.
    if (isMaximized() != wasMaximized) {
        HVDatePickerManagerService* manager = m_app ? m_app->datePickerManager() : nullptr;
        // wasMaximized is true when the column has just been hidden, so the range mode matters
        // only after showing.
        if (manager)
            manager->setAllSelectedInDatePicker(wasMaximized || HVUserDefaults2::timeIntervalDuration() == kAllTime);
        if (m_datePicker)
            m_datePicker->reloadVisibleTileViews();
    }
    showFace();
    // The lock holds for its full time after a refused request as well.
    Scheduler::shared().scheduleAfter(this, kContinueKey, lockOut, [this] { continueToggle(); });
}

void HVMaxMinButtonController::continueToggle()
{
    m_currentlyToggeling = false;
}

void HVMaxMinButtonController::hideButton()
{
    if (m_button)
        m_button->hide();
}

void HVMaxMinButtonController::showButton()
{
    if (m_button)
        m_button->show();
}

void HVMaxMinButtonController::place()
{
    QWidget* bar = m_button ? m_button->parentWidget() : nullptr;
    if (!bar)
        return;
    // In a bar 300 wide and 37 high the button lands at x = 300 - 24 - 8 = 268 and y = 13 / 2 = 6,
    // the half point being cut by the integer division.
    m_button->setGeometry(bar->width() - kButtonSize - kButtonRightMargin, (bar->height() - kButtonSize) / 2,
                          kButtonSize, kButtonSize);
    m_button->raise();
}

bool HVMaxMinButtonController::eventFilter(QObject* watched, QEvent* event)
{
    if (m_button && watched == m_button->parentWidget() && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}
