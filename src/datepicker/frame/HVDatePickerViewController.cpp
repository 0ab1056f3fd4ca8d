/*
 * Builds the date picker's widgets inside the host's column, bottom bar and title bar, and keeps
 * them in step with the stored date range and the manager's snapshots. refetch asks the manager
 * for data; its redrawTrigger leads to showSnapshot, which reloads the list at the same months and
 * schedules fadeInTableView to end the wait. Range changes arrive as notifications and redraw the
 * bands and the range text. The year labels follow scrolling through boundsDidChange, which is
 * held back between a rebuild and its showing. Delayed calls are scheduled under this object and
 * cancelled in the destructor.
 */
#include "datepicker/frame/HVDatePickerViewController.h"

#include "datepicker/frame/HVDatePickerBottomBarView.h"
#include "datepicker/frame/HVDatePickerContainerView.h"
#include "datepicker/frame/HVDatePickerTopView.h"
#include "datepicker/monthlist/DayTaskRows.h"
#include "datepicker/monthlist/DayTasksList.h"
#include "datepicker/monthlist/HVDatePickerTableCellView.h"
#include "datepicker/monthlist/HVDatePickerTableView.h"
#include "datepicker/monthlist/StaticYearLabel.h"
#include "datepicker/monthlist/YearLabels.h"
#include "datepicker/selection/CapsLock.h"
#include "datepicker/selection/RangeModes.h"
#include "datepicker/selection/RangeText.h"
#include "datepicker/state/HVDatePickerManager.h"
#include "datepicker/tiles/CalendarMonthView.h"

#include "app/delegate/AppDelegate.h"
#include "app/interfaces/AddTimingPopoverInterface.h"
#include "app/interfaces/MainWindowNotifications.h"
#include "app/store/AppNotifications.h"
#include "controls/buttons/HVSegmentedControl.h"
#include "controls/popover/ArrowPopoverController.h"
#include "controls/popover/ArrowPopoverGeometry.h"
#include "controls/scroll/HVScroller.h"
#include "controls/views/ThemedProgressIndicator.h"
#include "model/records/HVUserDefaults2.h"
#include "model/services/HVDelegate.h"
#include "util/MainWindowKeys.h"
#include "util/dates/DateAdditions.h"
#include "util/dates/HVCalendar.h"

#include "platform/Clock.h"
#include "platform/Feedback.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/TextMeasurer.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/FadeEffect.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kListLeft = 15;
// Centres the control in a title strip 37 points high; the range text is centred by the same 37 in
// layout() and rangeTextRoom().
constexpr int kModeControlTop = (37 - HVSegmentedControl::kHeight) / 2;
constexpr int kRangeTextWidth = 300;
constexpr int kRangeTextHeight = 17;
constexpr int kRangeTextGap = 12;
// Keys under which the delayed calls are scheduled, together with the controller as their owner.
// Two different jobs must not share a key, since isScheduled is asked by key.
const QString kRangeTextFitKey = QStringLiteral("rangeTextFit");
const QString kModeChange = QStringLiteral("timeIntervalDurationSelected");
const QString kFadeIn = QStringLiteral("fadeInTableView");
const QString kScrollToSelected = QStringLiteral("scrollToEarliestSelectedDate");
const QString kUnhideYearLabel = QStringLiteral("unhideStaticYearLabel");
constexpr int kSpinWheelSize = 16;
constexpr int kSpinWheelLeft = 20;

// Puts `lower`, then `upper` (either may be null) on top of their parent's other widgets.
// A raise repaints the widget unless it is its parent's last child already, and of a pair the
// first is never last after the second's raise: so every layout of the header repainted
// the range text and the mode control (the label, the segments, their knob and what lies
// under them) though they stood in that order already. A pair that stands so is left.
void raiseAboveTheOthers(QWidget* lower, QWidget* upper)
{
    QWidget* top = upper ? upper : lower;
    if (!top || !top->parentWidget())
        return;
    // Qt keeps a parent's children in stacking order with the topmost last, so reading the list
    // backwards gives the top widgets first. Children that are no widgets, such as layouts or
    // animations, are passed over.
    QList<QWidget*> last; // the parent's topmost widgets, the topmost first
    const QObjectList& children = top->parentWidget()->children();
    for (auto it = children.crbegin(); it != children.crend() && last.size() < 2; ++it)
        if ((*it)->isWidgetType())
            last.append(static_cast<QWidget*>(*it));
    // For a pair the list has to read upper, then lower. With one widget alone it is enough that
    // it is the topmost; value(0) gives null when there is none, which never equals top.
    const bool stands = lower && upper ? last == QList<QWidget*>{upper, lower} : last.value(0) == top;
    // A widget that has not been created in the window system yet is raised even when the order
    // already stands.
    if (stands && top->testAttribute(Qt::WA_WState_Created))
        return;
    // The lower widget goes first, so that the second raise puts the upper one over it.
    if (lower && upper)
        lower->raise();
    top->raise();
}

// The range-mode segments' images, 16 × 16: one day, a run of days, every day.
QImage modeImage(int segment, qreal ratio)
{
    // The pixel buffer is scaled while the drawing below stays in a 16 × 16 space: at ratio 2 the
    // image has 32 × 32 pixels and the same coordinates.
    QImage image(QSize(16, 16) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 70, 70));
    if (segment == 0) {
        p.drawRoundedRect(QRectF(5, 5, 6, 6), 1.5, 1.5);
    } else if (segment == 1) {
        p.drawRoundedRect(QRectF(2, 6, 12, 4), 2, 2);
        p.drawRect(QRectF(2, 3, 1.5, 10));
        p.drawRect(QRectF(12.5, 3, 1.5, 10));
    } else {
        // Squares of 3 at steps of 4.5 start at 2, 6.5 and 11 and end at 14, which leaves 2 points
        // free on both sides.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(QRectF(2 + c * 4.5, 2 + r * 4.5, 3, 3));
    }
    return image;
}

bool dataDisplayHidden() { return UserDefaults::standard().boolForKey(MainWindowKeys::HVDataDisplayHidden); }

qint64 newDayHour() { return hvNewDayHour(HVDelegate::applicationDelegate()); }

AddTimingPopoverInterface* addTimingPopover()
{
    // Null when the application delegate is absent or of another class, so the callers test the
    // result before using it.
    auto* app = dynamic_cast<AppDelegate*>(HVDelegate::applicationDelegate());
    return app ? app->addTimingPopover() : nullptr;
}

} // namespace

// The order of the steps matters here: the widgets are made first, then watched and laid out, then
// the observers are added, and the first refetch comes last, when there is something to show its
// result. The host's bottom bar and title bar are optional, and the members made for them are
// tested before use elsewhere.
HVDatePickerViewController::HVDatePickerViewController(const DatePickerHost& host, HVDatePickerManager* manager,
                                                       std::function<void()> allowClose, const TextMeasurer& measurer)
    : m_column(host.column),
      m_titleBar(host.titleBarView),
      m_manager(manager),
      m_allowClose(std::move(allowClose)),
      m_measurer(measurer),
      m_delegate(m_logic, measurer)
{
    // Without a column there is nothing to build. The close permission is still given, as whoever
    // waits for it would otherwise wait for a picker that does not exist.
    if (!m_column) {
        allowCloseOnce();
        return;
    }
    m_rangeText = std::make_unique<RangeText>(QLocale(), HVCalendar::hvCalendar());
    m_container = new HVDatePickerContainerView(m_column);
    m_container->setUnderlay(host.underlay);
    m_top = new HVDatePickerTopView(m_column);
    m_table = new HVDatePickerTableView(m_column);
    m_table->setObjectName(QStringLiteral("datePickerMonthList"));
    m_table->setAccessibleName(QStringLiteral("Months"));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->viewport()->setAutoFillBackground(false);
    m_table->setAutoFillBackground(false);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setLineScrollStep(26);
    m_table->setPickerDelegate(&m_delegate);
    m_table->selectModeSegment = [this](int segment) {
        // The stored accessor sets the flag through the delegate's manager; the picker's own
        // manager follows here too, so the bands show whoever holds it.
        if (m_manager)
            m_manager->setAllSelectedInDatePicker(segment == 2);
        if (m_modeControl)
            m_modeControl->setSelectedSegment(segment);
    };
    m_table->refreshOverlays = [this] { refreshOverlays(); };
    m_table->reloadVisibleTileViews = [this] { reloadVisibleTileViews(); };
    m_table->refuse = [] { Feedback::shared().playRefusalSound(); };
    m_table->capsLockProbe = [] { return CapsLock::isOn(); };
    m_table->showTasks = [this](HVDate day, CalendarMonthView* month, QRect rect) { showDayTasks(day, month, rect); };
    m_table->closePopovers = [this] { closePopovers(); };
    m_table->addTimingShown = [] {
        AddTimingPopoverInterface* popover = addTimingPopover();
        return popover && popover->isShown();
    };
    // False when no opener has been set, so the table learns that nothing was opened.
    m_table->openAddTiming = [this](const QString& uuid, HVDate day, CalendarMonthView* month, QRect rect) {
        return m_addTimingOpener && m_addTimingOpener(uuid, day, month, rect);
    };
    // The knob is laid over the grid's right edge: a scroll bar beside it would take the
    // last day column's width from the 270-point month cells.
    new HVScroller(m_table);
    // The list starts transparent and fades in once its first rebuild is shown.
    m_listOpacity = new FadeEffect(m_table);
    m_listOpacity->setOpacity(0);
    m_table->setGraphicsEffect(m_listOpacity);
    // Both the user's scrolling and the scrollToPoint calls of this class that change the bar's
    // value come through here to the year labels.
    QObject::connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { boundsDidChange(); });
    // The year of the topmost months, shown two seconds after the picker is made.
    m_staticYearLabel = new StaticYearLabel(m_column);
    m_staticYearLabel->hide();
    {
        QPointer<HVDatePickerViewController> self(this);
        Scheduler::shared().scheduleAfter(this, kUnhideYearLabel, kUnhideYearLabelSeconds, [self] {
            if (!self || !self->m_staticYearLabel)
                return;
            // Made fully transparent before it is shown, so that it fades in and does not flash up
            // at full strength.
            self->m_staticYearLabel->setOpacity(0);
            self->m_staticYearLabel->show();
            self->m_staticYearLabel->raise();
            self->m_staticYearLabel->fadeTo(1);
            // The list need not have moved in these two seconds, and boundsDidChange skips a pass
            // without movement unless this flag is set. While a rebuild waits to be shown the pass
            // is held back, but the flag stays set for the later one.
            self->m_didRedraw = true;
            self->boundsDidChange();
        });
    }
    if (host.bottomBarContainer) {
        m_bottomBar = new HVDatePickerBottomBarView(host.bottomBarContainer);
        m_bottomBar->setGeometry(host.bottomBarContainer->rect());
        // Behind whatever else the host has put into the container, so those widgets stay visible
        // over it.
        m_bottomBar->lower();
        m_bottomBar->show();
        // Turns while the picker's data is computed.
        m_spinWheel = new ThemedProgressIndicator(host.bottomBarContainer);
        m_spinWheel->setObjectName(QStringLiteral("datePickerSpinWheel"));
        m_spinWheel->setFixedSize(kSpinWheelSize, kSpinWheelSize);
        m_spinWheel->setIndeterminate(true);
        m_spinWheel->hide();
        placeSpinWheel();
        // The bar's background and the spin wheel are in no Qt layout; the filter moves them when
        // the container is resized.
        host.bottomBarContainer->installEventFilter(this);
    }
    if (m_titleBar) {
        m_modeControl = new HVSegmentedControl(3, m_titleBar);
        m_modeControl->setObjectName(QStringLiteral("timeIntervalDurationSelector"));
        for (int segment = 0; segment < 3; ++segment)
            m_modeControl->setSegmentImage(segment, modeImage(segment, m_titleBar->devicePixelRatioF()));
        m_modeControl->setIdentifier(QStringLiteral("TimeIntervalDuration"));
        m_modeControl->setAccessibleName(QStringLiteral("Range mode"));
        // Shown before the signal is connected, so that showing the stored mode cannot be taken
        // for a choice by the user.
        showStoredMode();
        QObject::connect(m_modeControl, &HVSegmentedControl::segmentActivated, this,
                         [this](int segment) { timeIntervalDurationSelected(segment); });
        m_rangeLabel = new QLabel(m_titleBar);
        m_rangeLabel->setObjectName(QStringLiteral("timeIntervalDisplay"));
        // Its accessible name is its text, which a screen reader reads.
        m_rangeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_rangeLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Runs after both controls exist, because the watch leaves them out by comparing pointers.
        // If they were watched, the geometry set by layout() would schedule another fit, which
        // would call layout() again.
        watchTitleBarControls(m_titleBar);
        m_modeControl->show();
        m_rangeLabel->show();
        // The starting state comes from the defaults; later changes arrive through the two data
        // display notifications observed below.
        setDataDisplayShown(!dataDisplayHidden());
    }
    m_column->installEventFilter(this);
    m_container->show();
    m_top->show();
    m_table->show();
    // The header's names and the first weekday have to be known before any month row is asked for
    // its settings.
    rebuildHeader();
    layout();
    updateRangeText();

    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Both notifications mean that the tasks behind the dots may differ, so the data is computed
    // anew. A mere change of range, below, redraws bands from the data at hand.
    center.addObserver(this, AppNotifications::HVRedrawDatePicker, nullptr, [this](const auto&) { refetch(); });
    center.addObserver(this, AppNotifications::ConsideredTasksChanged, nullptr, [this](const auto&) { refetch(); });
    center.addObserver(this, MainWindowNotifications::TimeIntervalChanged, nullptr, [this](const auto&) {
        // Only the tiles whose band changed are drawn again (a click or drag of the list
        // has drawn them already).
        refreshOverlays();
        updateRangeText();
    });
    center.addObserver(this, MainWindowNotifications::HideDataDisplay, nullptr,
                       [this](const auto&) { setDataDisplayShown(false); });
    center.addObserver(this, MainWindowNotifications::ShowDataDisplay, nullptr,
                       [this](const auto&) { setDataDisplayShown(true); });
    center.addObserver(this, MainWindowNotifications::SetTimeIntervalDurationSelectorToAll, nullptr,
                       [this](const auto&) {
                           if (m_modeControl)
                               m_modeControl->setSelectedSegment(2);
                           reloadVisibleTileViews();
                       });
    center.addObserver(this, MainWindowNotifications::ReloadDatePickerTimeIntervalSelector, nullptr,
                       [this](const auto&) { showStoredMode(); });
    if (m_manager) {
        connect(m_manager, &HVDatePickerManager::redrawTrigger, this, [this] { showSnapshot(); });
        // A manager that has computed data before this picker was made is shown at once; the
        // refetch below then brings it up to date.
        if (m_manager->snapshot()->generation() > 0)
            showSnapshot();
    }
    refetch();
    // With no manager no snapshot will ever come, so closing is allowed right away. Otherwise
    // fadeInTableView allows it after the first snapshot, and the timer does so if that takes
    // longer than the limit.
    if (!m_manager)
        allowCloseOnce();
    else
        QTimer::singleShot(kAllowCloseLimitMs, this, [this] { allowCloseOnce(); });
}

void HVDatePickerViewController::allowCloseOnce()
{
    if (!m_allowClose)
        return;
    // The callback is taken out and the member cleared before the call, so a second call, even one
    // made from inside the callback, finds nothing to run. The explicit nullptr is needed because
    // a moved-from std::function may still hold a target.
    auto allow = std::move(m_allowClose);
    m_allowClose = nullptr;
    allow();
}

HVDatePickerViewController::~HVDatePickerViewController()
{
    // Delayed calls and observers go first, so that none of them reaches the controller while its
    // widgets are being deleted.
    Scheduler::shared().cancelAll(this);
    NotificationCenter::defaultCenter().removeObserver(this);
    // The delegate is a member of this object. The table lets go of it before being deleted, so
    // its teardown has no rows to ask for.
    if (m_table)
        m_table->setPickerDelegate(nullptr);
    // These widgets are children of the host's widgets, not of this controller, so they would stay
    // on screen after it if they were not deleted here.
    delete m_table.data();
    delete m_top.data();
    delete m_container.data();
    delete m_bottomBar.data();
    delete m_spinWheel.data();
    delete m_staticYearLabel.data();
    delete m_modeControl.data();
    delete m_rangeLabel.data();
    delete m_dayTasksPopover.data();
}

HVDatePickerTableView* HVDatePickerViewController::tableView() const { return m_table.data(); }
HVDatePickerTopView* HVDatePickerViewController::topView() const { return m_top.data(); }
StaticYearLabel* HVDatePickerViewController::staticYearLabel() const { return m_staticYearLabel.data(); }
ThemedProgressIndicator* HVDatePickerViewController::spinWheel() const { return m_spinWheel.data(); }
HVDatePickerContainerView* HVDatePickerViewController::containerView() const { return m_container.data(); }

void HVDatePickerViewController::refetch()
{
    if (!m_manager)
        return;
    // New data can change which years are in view without any scrolling, so the next year label
    // pass must not be skipped for lack of movement.
    m_didRedraw = true;
    if (m_spinWheel) {
        // The wheel turns until fadeInTableView stops it, once the snapshot that answers this
        // refetch has been laid into the list.
        m_spinWheel->startAnimation();
        m_spinWheel->show();
    }
    m_manager->refetch();
}

HVDate HVDatePickerViewController::today() { return DateAdditions::hvDateTodayWithHourCutoff(newDayHour()); }

std::pair<HVDate, HVDate> HVDatePickerViewController::storedRange() const
{
    const HVDate start = HVUserDefaults2::generalStartDate();
    const HVDate end = HVUserDefaults2::generalEndDate();
    // A stored range whose start lies after its end is replaced by today for both ends, in the
    // result only: the defaults are not written. A range of a single day, start equal to end,
    // passes unchanged.
    if (start > end) {
        const HVDate day = today();
        return {day, day};
    }
    return {start, end};
}

void HVDatePickerViewController::readRange()
{
    // Hands the stored range and the "all" flag to the delegate, from which the rows take their
    // settings. It has to run before rows are built or asked for settings, or they would show the
    // former range.
    const bool all = m_manager ? m_manager->allSelectedInDatePicker() : false;
    const auto [start, end] = storedRange();
    m_delegate.setRange(start, end, all);
}

// Replaces the list's content by the manager's current snapshot while keeping the months in view
// where they were. The old geometry is read first, then the logic and delegate are switched, the
// table is reloaded and the offset is corrected for months that came or went at the top. Finally
// the stored day may follow the data, and the end of the wait is scheduled.
void HVDatePickerViewController::showSnapshot()
{
    if (!m_manager || !m_table)
        return;
    const std::shared_ptr<const DatePickerSnapshot> snapshot = m_manager->snapshot();
    const bool first = m_snapshotsShown == 0;
    // The year labels wait until the rebuild is shown.
    m_dontExecuteBoundsDidChange = true;
    // Keeping the months in view: the rows that come or go above the first month shown.
    const qint64 oldRows = m_logic.numberOfRows();
    const QDate oldFirst = m_logic.earliestDate();
    const int offset = m_table->visibleRect().top();
    const QDate newFirst = snapshot->earliestDate();
    double removedAbove = 0;
    qint64 removedMonths = 0;
    if (oldRows > 0 && oldFirst.isValid() && newFirst.isValid()) {
        // Counts months between the two first months: from March to May 2024 it gives 24293 -
        // 24291 = 2, so rows 0 and 1 disappear. A negative result means earlier months were added
        // at the top.
        removedMonths = (qint64(newFirst.year()) * 12 + newFirst.month()) - (qint64(oldFirst.year()) * 12 + oldFirst.month());
        // The heights of the vanishing rows have to be summed here, while the logic and the
        // delegate still describe the old list. The second condition stops at the old list's end
        // when it is replaced entirely.
        for (qint64 row = 0; row < removedMonths && row < oldRows; ++row)
            removedAbove += m_delegate.rowHeight(row);
    }
    // Both the month span and the snapshot are in place before the reload, so that the rows are
    // built from one and the same data.
    m_logic.setEarliestDate(snapshot->earliestDate(), snapshot->latestDate());
    m_delegate.setSnapshot(snapshot);
    reloadData();
    ++m_snapshotsShown;
    // There is no earlier position to keep. Mode 1 opens at the start of the stored range, the
    // others at the newest months.
    if (first || oldRows == 0) {
        if (HVUserDefaults2::timeIntervalDuration() == 1)
            scrollToEarliestSelectedDate();
        else
            scrollToBottom();
    } else if (removedMonths > 0) {
        // With 500 points scrolled and 300 removed above, the same month now stands at 200. If the
        // month in view was itself removed, the list goes to its top.
        m_table->scrollToPoint(QPoint(0, std::max(0, offset - int(removedAbove))));
    } else if (removedMonths < 0) {
        // The mirror case: the added rows exist only in the new list, so their heights are read
        // after the reload and push the offset down.
        double added = 0;
        for (qint64 row = 0; row < -removedMonths && row < m_logic.numberOfRows(); ++row)
            added += m_delegate.rowHeight(row);
        m_table->scrollToPoint(QPoint(0, offset + int(added)));
    } else {
        m_table->scrollToPoint(QPoint(0, offset));
    }
    // The last day follows the data while that mode is stored.
    if (HVUserDefaults2::timeIntervalDuration() == 0) {
        const HVDate day = m_logic.numberOfRows() > 0 ? m_logic.latestCalendarDate().hvDate() : today();
        // Written and posted only on a difference, so a refetch that ends on the same day causes
        // no further round of redrawing in the observers.
        if (HVUserDefaults2::generalStartDate() != day || HVUserDefaults2::generalEndDate() != day) {
            HVUserDefaults2::setGeneralStartAndEndDate(day, day);
            UserDefaults::standard().synchronize();
            NotificationCenter::defaultCenter().post(MainWindowNotifications::TimeIntervalChanged);
        }
    }
    QPointer<HVDatePickerViewController> self(this);
    // Goes through the scheduler instead of a direct call, so that this method returns with the
    // new rows in place before the labels are worked out. The guard covers a controller deleted in
    // between.
    Scheduler::shared().scheduleAfter(this, kFadeIn, 0, [self] {
        if (self)
            self->fadeInTableView();
    });
}

// The end of every rebuild, not just the first: the wheel stops and the year labels are worked out
// again. The fade and the close permission take effect once.
void HVDatePickerViewController::fadeInTableView()
{
    if (m_spinWheel) {
        m_spinWheel->stopAnimation();
        m_spinWheel->hide();
    }
    // Has to be cleared before the call below, which returns at once while it is set; m_didRedraw
    // makes the pass run even at an unchanged offset.
    m_dontExecuteBoundsDidChange = false;
    m_didRedraw = true;
    boundsDidChange();
    if (!m_listShown) {
        m_listShown = true;
        fadeListIn();
    }
    allowCloseOnce();
}

void HVDatePickerViewController::fadeListIn()
{
    if (!m_table || !m_listOpacity)
        return;
    // The animation is a child of the effect it drives, so it cannot outlive it. It starts from
    // the opacity of the moment, not from a fixed 0.
    auto* fade = new QPropertyAnimation(m_listOpacity, "opacity", m_listOpacity);
    fade->setDuration(kListFadeMs);
    fade->setStartValue(m_listOpacity->opacity());
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    QPointer<HVDatePickerTableView> table(m_table);
    QObject::connect(fade, &QPropertyAnimation::finished, this, [table] {
        // Drawn without the effect from now on: it would render the list off screen first.
        if (table)
            table->setGraphicsEffect(nullptr);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

double HVDatePickerViewController::listOpacity() const
{
    if (!m_table)
        return 0;
    // Once the fade has ended the effect is gone and the list is painted directly, which counts as
    // fully opaque.
    return m_listOpacity ? m_listOpacity->opacity() : 1.0;
}

// ---- The year labels ----------------------------------------------------------------------------

struct HVDatePickerViewController::JanuaryRow
{
    // A January month cell with the numbers YearLabels works on, kept together so that the answer
    // for a row can be given back to its cell.
    HVDatePickerTableCellView* cell = nullptr;
    YearLabels::Row row;
};

int HVDatePickerViewController::yearOfRow(qint64 row) const
{
    // Row 0 is the first month of the data and each row is one month further: with data from
    // November 2023, row 2 is January 2024. The result is 0 while there is no valid first date,
    // which boundsDidChange takes as "no year to write".
    const QDate earliest = m_logic.earliestDate();
    if (!earliest.isValid())
        return 0;
    return QDate(earliest.year(), earliest.month(), 1).addMonths(int(row)).year();
}

std::vector<HVDatePickerViewController::JanuaryRow> HVDatePickerViewController::januaryRowsInView() const
{
    std::vector<JanuaryRow> januaries;
    if (!m_table)
        return januaries;
    // Goes through the rows that have widgets at the moment, keeps the January cells that touch
    // the visible part and returns them from top to bottom.
    const QRect visible = m_table->visibleRect();
    std::vector<std::pair<int, HVDatePickerTableCellView*>> cells;
    for (QWidget* rowWidget : m_table->liveRowWidgets()) {
        const int row = m_table->rowForWidget(rowWidget);
        auto* cell = dynamic_cast<HVDatePickerTableCellView*>(m_table->viewAtRow(row, false));
        if (cell && cell->isJanuary() && m_table->rectOfRow(row).intersects(visible))
            cells.emplace_back(row, cell);
    }
    // Sorted by row, so that the labels are handed on in the order in which they stand on screen,
    // whatever the order of the live widgets.
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [row, cell] : cells) {
        const int year = yearOfRow(row);
        // The row's top in the list's content plus the cell's offset inside its row widget. Taking
        // off the visible top below makes it a distance from the list's upper edge: a top of 900,
        // a label bottom of 40 and a scroll of 850 give 90.
        const double top = m_table->rectOfRow(row).top() + cell->mapTo(m_table->rowWidgetAtRow(row, false), QPoint()).y();
        januaries.push_back(JanuaryRow{cell, YearLabels::Row{year, top + cell->yearLabelBottom() - visible.top()}});
    }
    return januaries;
}

// Decides which year labels are seen after a scroll or a rebuild: those in the January rows and
// the fixed one over the list's top. The positions are gathered here, YearLabels::pass makes the
// decision and the rest applies it.
void HVDatePickerViewController::boundsDidChange()
{
    if (m_table)
        m_table->setLineScrollStep(26);
    if (m_dontExecuteBoundsDidChange || !m_table || !m_staticYearLabel || !m_column || !m_column->window())
        return;
    const double y = m_table->visibleRect().top();
    // Movements under the threshold are skipped and not recorded, so several small ones add up
    // against the last position used until they are enough.
    if (std::abs(y - m_previousBoundsY) < YearLabels::kMinMove && !m_didRedraw)
        return;
    m_previousBoundsY = y;
    m_didRedraw = false;
    if (m_table->liveRowWidgets().isEmpty())
        return;
    const std::vector<JanuaryRow> januaries = januaryRowsInView();
    std::vector<YearLabels::Row> rows;
    rows.reserve(januaries.size());
    for (const JanuaryRow& january : januaries)
        rows.push_back(january.row);
    // Stays empty when no row lies at the top edge, which is something else than the year 0 of an
    // invalid first date.
    std::optional<int> firstVisibleYear;
    const int firstRow = m_table->rowAtPoint(QPoint(0, int(y)));
    if (firstRow >= 0 && firstRow < m_logic.numberOfRows())
        firstVisibleYear = yearOfRow(firstRow);
    const YearLabels::Pass pass = YearLabels::pass(rows, firstVisibleYear);
    // The answers stand in the order of the rows passed in, so both vectors must keep the same
    // length and order.
    for (size_t i = 0; i < januaries.size(); ++i)
        januaries[i].cell->setYearLabelShown(pass.rowLabelShown[i]);
    // Without a year to show, the fixed label keeps its text, place and opacity; the row labels
    // have been set already.
    if (!pass.shownYear)
        return;
    // A year of 0 stands for an unknown one: the former text is kept, while the fade below still
    // applies.
    if (*pass.shownYear > 0)
        m_staticYearLabel->setText(QString::number(*pass.shownYear));
    placeStaticYearLabel();
    switch (pass.staticFade) {
    case YearLabels::Fade::None: break;
    case YearLabels::Fade::In: m_staticYearLabel->fadeTo(1); break;
    case YearLabels::Fade::InAtOnce: m_staticYearLabel->setOpacity(1); break;
    case YearLabels::Fade::Out: m_staticYearLabel->fadeTo(0); break;
    case YearLabels::Fade::OutAtOnce: m_staticYearLabel->setOpacity(0); break;
    }
}

void HVDatePickerViewController::recalculateMovingYearLabelVisibility()
{
    // Works out the January rows' own labels alone. Unlike boundsDidChange it heeds neither the
    // movement threshold nor the hold during a rebuild, and it leaves the fixed label as it is.
    if (!m_table || !m_column || !m_column->window())
        return;
    const std::vector<JanuaryRow> januaries = januaryRowsInView();
    std::vector<YearLabels::Row> rows;
    for (const JanuaryRow& january : januaries)
        rows.push_back(january.row);
    const std::vector<bool> shown = YearLabels::rowLabelsShown(rows);
    for (size_t i = 0; i < januaries.size(); ++i)
        januaries[i].cell->setYearLabelShown(shown[i]);
}

void HVDatePickerViewController::placeStaticYearLabel()
{
    if (!m_staticYearLabel || !m_table)
        return;
    // In the label column, where a January row's year label stands when it reaches the line.
    const int left = m_table->x() + int(MonthCellLayout::yearLabelLeft());
    // Measured from the table's position, so the label moves along when layout() narrows the left
    // margin.
    m_staticYearLabel->place(left, m_table->y() + int(YearLabels::kLine));
    m_staticYearLabel->raise();
}

void HVDatePickerViewController::placeSpinWheel()
{
    if (!m_spinWheel || !m_spinWheel->parentWidget())
        return;
    // Centred in the bar's height: in a bar 36 high the wheel stands at (36 - 16) / 2 = 10.
    const QRect bar = m_spinWheel->parentWidget()->rect();
    m_spinWheel->move(kSpinWheelLeft, (bar.height() - kSpinWheelSize) / 2);
}

void HVDatePickerViewController::scrollToBottom()
{
    // Content shorter than the viewport would give a negative offset; it stays at 0 then.
    if (m_table)
        m_table->scrollToPoint(QPoint(0, std::max(0, m_table->contentHeight() - m_table->viewport()->height())));
}

void HVDatePickerViewController::scrollToEarliestSelectedDate()
{
    if (!m_table || m_logic.numberOfRows() == 0)
        return;
    const QDate earliest = m_logic.earliestDate();
    // The stored dates are day numbers counted from 1 January 1970, so day 31 is 1 February 1970.
    const QDate start = QDate(1970, 1, 1).addDays(storedRange().first);
    qint64 m = (qint64(start.year()) * 12 + start.month()) - (qint64(earliest.year()) * 12 + earliest.month());
    if (start.day() < earliest.day())
        --m; // whole months only
    // A start after the data goes to the last row; a start before it gives a negative row and so
    // the top of the list.
    const qint64 row = m < m_logic.numberOfRows() ? m : m_logic.numberOfRows() - 1;
    const int y = row >= 0 ? m_table->rectOfRow(int(row)).top() : 0;
    const QRect visible = m_table->visibleRect();
    // The list stays still when the row's top is in view already, so picking a visible range does
    // not make it jump.
    if (y >= visible.top() && y <= visible.top() + visible.height())
        return;
    m_table->scrollToPoint(QPoint(0, y));
}

void HVDatePickerViewController::reloadData()
{
    if (!m_table)
        return;
    // The range goes to the delegate first, because both the rows and the header's settings below
    // are made from it.
    readRange();
    m_table->reloadData();
    if (m_top)
        m_top->setFirstRow(m_logic.numberOfRows() > 0 ? m_delegate.rowSettings(0) : MonthRowSettings(),
                           m_logic.numberOfRows() > 0);
}

QList<CalendarMonthView*> HVDatePickerViewController::liveMonthViews() const
{
    // The cells are no QObject subclasses of their own (no meta-object): found by row, not
    // by findChildren, which would take any child widget for one.
    QList<CalendarMonthView*> months;
    if (!m_table)
        return months;
    // Rows without a widget at the moment are left out. They need no refresh, as they take their
    // settings from the delegate when they are built.
    for (QWidget* rowWidget : m_table->liveRowWidgets()) {
        const int row = m_table->rowForWidget(rowWidget);
        if (auto* cell = dynamic_cast<HVDatePickerTableCellView*>(m_table->viewAtRow(row, false)))
            months.append(cell->monthView());
    }
    return months;
}

void HVDatePickerViewController::refreshOverlays()
{
    if (!m_table)
        return;
    // Updates the delegate as well as the living views, so that rows which scroll into view later
    // show the same range as those changed here.
    readRange();
    const bool all = m_manager ? m_manager->allSelectedInDatePicker() : false;
    const auto [start, end] = storedRange();
    for (CalendarMonthView* month : liveMonthViews()) {
        month->setAllSelected(all);
        month->updateSelectionOverlays(start, end);
    }
}

void HVDatePickerViewController::reloadVisibleTileViews()
{
    if (!m_table)
        return;
    // The bands are brought up to date before the full redraw, which would otherwise draw the
    // tiles with the former range.
    refreshOverlays();
    for (CalendarMonthView* month : liveMonthViews())
        month->redrawAll();
    recalculateMovingYearLabelVisibility();
}

// ---- The day's tasks -----------------------------------------------------------------------------

void HVDatePickerViewController::showDayTasks(HVDate day, QWidget* view, QRect rect)
{
    // Shows the tasks of one day in a popover at `rect` of `view`. A day without entries opens
    // nothing and leaves a popover that is already open alone.
    const std::shared_ptr<const DatePickerSnapshot>& snapshot = m_delegate.snapshot();
    if (!snapshot || !view)
        return;
    // Turns the day number back into a calendar date, as the snapshot is asked by year, month and
    // day.
    const QDate date = QDate(1970, 1, 1).addDays(day);
    const DatePickerSnapshot::DayEntries entries = snapshot->entriesForDate(date.year(), date.month(), date.day());
    if (entries.size() == 0)
        return;
    QList<DayTaskEntry> dots;
    for (qsizetype i = 0; i < entries.size(); ++i)
        dots.append(DayTaskEntry{entries.at(i).taskID, entries.at(i).taskColor, std::nullopt});
    // Each task with time that day, also those a collapsed parent's dot stands for.
    HVDelegate* app = HVDelegate::applicationDelegate();
    const QList<DayTaskEntry> list = DayTaskRows::rows(dots, day, app ? app->managedObjectContext() : nullptr);
    // A popover still open for another day is closed by force before the same controller is given
    // new content and presented again.
    if (m_dayTasksPopover && m_dayTasksPopover->popoverIsVisible())
        m_dayTasksPopover->forceClosePopover();
    if (!m_dayTasksPopover)
        m_dayTasksPopover = new ArrowPopoverController(this);
    // The list is made once and reused for later days. If the factory returns none, nothing is
    // shown, and the next call asks it again because m_dayTasksWidget is still unset.
    if (!m_dayTasksWidget) {
        m_dayTasksContent = m_dayTasksFactory ? m_dayTasksFactory() : new DayTasksList;
        if (!m_dayTasksContent)
            return;
        m_dayTasksWidget = m_dayTasksContent->widget();
        m_dayTasksPopover->setContentViewController(m_dayTasksWidget);
    }
    // The entries go in before the size is asked for, so that the popover is measured for this
    // day's list and not the last one's.
    m_dayTasksContent->setEntries(list);
    m_dayTasksPopover->setContentSize(QSizeF(m_dayTasksContent->preferredSize()));
    m_dayTasksPopover->presentPopoverFromRect(QRectF(rect), view, ArrowPopover::ArrowUp, false);
}

void HVDatePickerViewController::closePopovers()
{
    // Covers both the add-timing popover, which belongs to the application delegate, and this
    // controller's own list of tasks. Either one is left alone unless it is showing.
    if (AddTimingPopoverInterface* popover = addTimingPopover(); popover && popover->isShown())
        popover->close();
    if (m_dayTasksPopover && m_dayTasksPopover->popoverIsVisible())
        m_dayTasksPopover->closePopover();
}

// ---- The range modes ----------------------------------------------------------------------------

void HVDatePickerViewController::showStoredMode()
{
    // The stored mode and the segment's position are two numberings; RangeModes translates between
    // them, so the stored number must not be used as a segment index.
    if (m_modeControl)
        m_modeControl->setSelectedSegment(RangeModes::segmentForStoredMode(HVUserDefaults2::timeIntervalDuration()),
                                          false);
}

int HVDatePickerViewController::rangeModeSegment() const
{
    // -1 when there was no title bar to put the control in.
    return m_modeControl ? m_modeControl->selectedSegment() : -1;
}

// Chooses a mode from code by the same path as a click: the control shows the segment, and the
// change itself follows through the scheduler.
void HVDatePickerViewController::selectRangeModeSegment(int segment)
{
    if (m_modeControl)
        m_modeControl->setSelectedSegment(segment);
    timeIntervalDurationSelected(segment);
}

void HVDatePickerViewController::timeIntervalDurationSelected(int segment)
{
    QPointer<HVDatePickerViewController> self(this);
    // Applied from the scheduler and not inside the control's signal, so the control has finished
    // handling the click before the list is redrawn and scrolled.
    Scheduler::shared().scheduleAfter(this, kModeChange, 0, [self, segment] {
        if (self)
            self->applyRangeMode(segment);
    });
}

void HVDatePickerViewController::applyRangeMode(int segment)
{
    // Left empty when the list has no rows, so that RangeModes can tell missing data from a real
    // last day; today is passed beside it.
    std::optional<HVDate> lastDay;
    if (m_logic.numberOfRows() > 0)
        lastDay = m_logic.latestCalendarDate().hvDate();
    if (RangeModes::apply(segment, lastDay, today())) {
        UserDefaults::standard().synchronize();
        // Segment 2 selects every day. The flag has to be set before the reload below, which reads
        // it back from the manager.
        if (m_manager)
            m_manager->setAllSelectedInDatePicker(segment == 2);
        if (segment == 0)
            scrollToBottom();
        reloadVisibleTileViews();
        if (segment == 1) {
            QPointer<HVDatePickerViewController> self(this);
            // The scroll waits 0.4 seconds after the redraw. It reads the stored range when it
            // runs, so a range changed in the meantime is the one it goes to.
            Scheduler::shared().scheduleAfter(this, kScrollToSelected, 0.4, [self] {
                if (self)
                    self->scrollToEarliestSelectedDate();
            });
        }
    }
    // Posted even when apply() returned false. The observer in the constructor answers it too, and
    // that is how the range text follows the new mode.
    NotificationCenter::defaultCenter().post(MainWindowNotifications::TimeIntervalChanged);
}

// ---- The range text -----------------------------------------------------------------------------

void HVDatePickerViewController::updateRangeText()
{
    // The column's resize and move handling relies on this method to lay out the widgets, so
    // layout() runs even when there is no title bar and so no label.
    if (!m_rangeLabel || !m_rangeText) {
        layout();
        return;
    }
    // Points are device-independent pixels here: the sizes are pixel sizes.
    QFont regular = m_rangeLabel->font();
    regular.setPixelSize(int(RangeText::kRegularPointSize));
    const auto [start, end] = storedRange();
    // The room beside the other header controls goes in, and the text comes back with the size
    // chosen for it, so a narrower gap can change both.
    const RangeText::Line line = m_rangeText->line(start, end, Clock::shared().now(), newDayHour(),
                                                   TextMeasurer::shared(), regular, rangeTextRoom());
    // The fit runs whenever a control of the header moves: a label given its own font or
    // text again repaints for nothing.
    if (const QFont font = RangeText::fontOfSize(regular, line.size); !(m_rangeLabel->font() == font))
        m_rangeLabel->setFont(font);
    if (m_rangeLabel->text() != line.text)
        m_rangeLabel->setText(line.text);
    // layout() reads this property to set the label lower for small type, so it has to be written
    // before that call.
    m_rangeLabel->setProperty("smallType", line.small);
    layout();
}

int HVDatePickerViewController::rangeTextLeft() const
{
    if (!m_titleBar || !m_column)
        return 0;
    // The column and the title bar need not be inside one another, so the position is taken to the
    // window and from there into the bar. A column 285 wide at x = 200 gives 200 + 285 + 12 = 497.
    const QPoint columnInBar = m_titleBar->mapFrom(m_titleBar->window(), m_column->mapTo(m_column->window(), QPoint()));
    return columnInBar.x() + m_column->width() + kRangeTextGap;
}

int HVDatePickerViewController::rangeTextRoom() const
{
    if (!m_titleBar || !m_rangeLabel)
        return kRangeTextWidth;
    const int left = rangeTextLeft();
    // Starts from the full 300 points, cut at the bar's end, and shrinks for each control in the
    // way. With the text at 497 and a button at 700, the right edge becomes 694 and the room 197.
    int right = std::min(left + kRangeTextWidth, m_titleBar->width());
    // The text's band: the bar's middle, where the controls of the other views stand.
    const int top = (37 - kRangeTextHeight) / 2;
    const int bottom = top + kRangeTextHeight + RangeText::kSmallTextDrop;
    for (QWidget* w : m_titleBar->findChildren<QWidget*>()) {
        // The picker's own label and mode control, with the control's inner widgets, must not take
        // room from the text they belong to.
        if (w == m_rangeLabel || (m_modeControl && (w == m_modeControl || m_modeControl->isAncestorOf(w))))
            continue;
        // What a user reaches there: fields and buttons.
        if (!w->isVisibleTo(m_titleBar) || (w->focusPolicy() == Qt::NoFocus && !qobject_cast<QAbstractButton*>(w)))
            continue;
        const QRect g(w->mapTo(m_titleBar, QPoint()), w->size());
        // Out of the way: controls that begin at or left of the text's start, and those wholly
        // above or below its band.
        if (g.left() <= left || g.bottom() < top || g.top() > bottom)
            continue;
        right = std::min(right, g.left() - kRangeTextGap / 2);
    }
    // A control close to the text's start would give a negative width; the room is 0 then.
    return std::max(0, right - left);
}

void HVDatePickerViewController::scheduleRangeTextFit()
{
    // One fit covers a whole burst of events, for instance several buttons moving in one layout of
    // the header. Later events find the fit scheduled and add nothing.
    if (Scheduler::shared().isScheduled(this, kRangeTextFitKey))
        return;
    QPointer<HVDatePickerViewController> self(this);
    Scheduler::shared().scheduleAfter(this, kRangeTextFitKey, 0.0, [self] {
        if (self)
            self->updateRangeText();
    });
}

void HVDatePickerViewController::watchTitleBarControls(QWidget* root)
{
    // Each widget once, when it comes into the strip: its children come later and are
    // watched as they come (their parent is watched by then).
    const auto watch = [this](QWidget* w) {
        if (w != m_rangeLabel && !(m_modeControl && (w == m_modeControl || m_modeControl->isAncestorOf(w))))
            w->installEventFilter(this);
    };
    // Called with the title bar itself at first and later with each added widget, whose present
    // descendants are taken along. Watching a widget twice is harmless, as Qt keeps a filter
    // object once per watched object.
    watch(root);
    for (QWidget* w : root->findChildren<QWidget*>())
        watch(w);
}

void HVDatePickerViewController::setDataDisplayShown(bool shown)
{
    // Affects the two title bar controls alone; the month list stays as it is.
    if (m_modeControl)
        m_modeControl->setVisible(shown);
    if (m_rangeLabel)
        m_rangeLabel->setVisible(shown);
}

void HVDatePickerViewController::rebuildHeader()
{
    // The first weekday goes into the logic before the labels are built from it, so that the
    // header's columns and the day tiles begin with the same day.
    m_logic.setFirstWeekday(HVCalendar::hvCalendar().firstWeekday());
    if (m_top)
        m_top->rebuild(QLocale(), m_logic.firstWeekday(), m_measurer);
}

void HVDatePickerViewController::layout()
{
    if (!m_column)
        return;
    const QRect r = m_column->rect();
    // A column narrower than the list and its margin (with the data display hidden the
    // window leaves it a point short) takes the point from the left margin, so the last
    // day column stays whole.
    const int left = std::clamp(r.width() - HVDatePickerTableCellView::kWidth, 0, kListLeft);
    if (m_container)
        m_container->setGeometry(r);
    // The header begins at the same left edge as the table, which keeps the weekday names over
    // their day columns when the margin shrinks.
    if (m_top)
        m_top->setGeometry(left, 0, r.width() - left, HVDatePickerTopView::kHeight);
    if (m_table)
        m_table->setGeometry(left, HVDatePickerTopView::kHeight, HVDatePickerTableCellView::kWidth,
                             std::max(0, r.height() - HVDatePickerTopView::kHeight));
    placeStaticYearLabel();
    if (m_titleBar && m_modeControl) {
        // Above the picker's column, centred on the month grid's day columns.
        const QPoint columnInBar = m_titleBar->mapFrom(m_titleBar->window(), m_column->mapTo(m_column->window(), QPoint()));
        const QSize size = m_modeControl->sizeHint();
        // The day columns start 60 points into the list and take 7 × 30 = 210. A control 90 wide
        // therefore begins (210 - 90) / 2 = 60 points to the right of the first one.
        const int x = columnInBar.x() + left + 60 + (7 * 30 - size.width()) / 2;
        m_modeControl->setGeometry(x, kModeControlTop, size.width(), size.height());
        if (m_rangeLabel) {
            const bool small = m_rangeLabel->property("smallType").toBool();
            // The text's normal top is (37 - 17) / 2 = 10; small type is set lower by the drop.
            // The label keeps its full width of 300, as the text itself has been fitted to the
            // free room.
            const int y = (37 - kRangeTextHeight) / 2 + (small ? RangeText::kSmallTextDrop : 0);
            m_rangeLabel->setGeometry(columnInBar.x() + r.width() + kRangeTextGap, y, kRangeTextWidth, kRangeTextHeight);
        }
        // Both controls share the title bar with widgets of other views, and this keeps them on
        // top, the mode control uppermost.
        raiseAboveTheOthers(m_rangeLabel, m_modeControl);
    }
}

// Watches the column, the bottom bar's container and the title bar's widgets without ever holding
// an event back: it returns false in all cases, so the watched widgets handle their events as
// usual.
bool HVDatePickerViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_column && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        updateRangeText();
    else if (watched == m_titleBar && event->type() == QEvent::Resize)
        updateRangeText();
    else if (m_titleBar && watched->isWidgetType()
             && (watched == m_titleBar || m_titleBar->isAncestorOf(static_cast<QWidget*>(watched)))) {
        // A control of another view in the header strip moved, came or went: the range
        // text takes the room it leaves.
        switch (event->type()) {
        case QEvent::ChildAdded:
            // A widget added deep inside the strip is reported by its parent, which is watched
            // already; the new one joins the watch here, so that its own moves and children are
            // noticed too.
            if (QObject* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType())
                watchTitleBarControls(static_cast<QWidget*>(child));
            scheduleRangeTextFit();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ChildRemoved:
            if (watched != m_titleBar)
                scheduleRangeTextFit();
            break;
        default: break;
        }
    }
    else if (watched == m_column && event->type() == QEvent::LocaleChange) {
        // The range text was made with the old locale and is replaced. The header comes before the
        // reload because the rows depend on the first weekday, and the text is written last with
        // the new object.
        m_rangeText = std::make_unique<RangeText>(QLocale(), HVCalendar::hvCalendar());
        rebuildHeader();
        reloadData();
        updateRangeText();
    } else if (m_bottomBar && watched == m_bottomBar->parentWidget() && event->type() == QEvent::Resize) {
        // The background fills its container, and the wheel is centred again for the new height.
        m_bottomBar->setGeometry(m_bottomBar->parentWidget()->rect());
        placeSpinWheel();
    }
    return false;
}
