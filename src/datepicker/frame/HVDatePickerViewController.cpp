#include "datepicker/frame/HVDatePickerViewController.h"

#include "datepicker/frame/HVDatePickerBottomBarView.h"
#include "datepicker/frame/HVDatePickerContainerView.h"
#include "datepicker/frame/HVDatePickerTopView.h"
#include "datepicker/state/HVDatePickerManager.h"
#include "datepicker/tiles/CalendarMonthView.h"
#include "datepicker/monthlist/HVDatePickerTableCellView.h"

#include "app/AppNotifications.h"
#include "app/MainWindowNotifications.h"
#include "controls/scroll/HVScroller.h"
#include "controls/table/RowTableView.h"
#include "model/HVUserDefaults2.h"
#include "util/HVCalendar.h"

#include "platform/NotificationCenter.h"
#include "platform/TextMeasurer.h"

#include <QEvent>
#include <QTimer>

namespace {

constexpr int kListLeft = 15;

} // namespace

HVDatePickerViewController::HVDatePickerViewController(const DatePickerHost& host, HVDatePickerManager* manager,
                                                       std::function<void()> allowClose, const TextMeasurer& measurer)
    : m_column(host.column),
      m_manager(manager),
      m_allowClose(std::move(allowClose)),
      m_measurer(measurer),
      m_delegate(m_logic, measurer)
{
    if (!m_column) {
        allowCloseOnce();
        return;
    }
    m_container = new HVDatePickerContainerView(m_column);
    m_top = new HVDatePickerTopView(m_column);
    m_table = new RowTableView(m_column);
    m_table->setObjectName(QStringLiteral("datePickerMonthList"));
    m_table->setAccessibleName(QStringLiteral("Months"));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->viewport()->setAutoFillBackground(false);
    m_table->setAutoFillBackground(false);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setDelegate(&m_delegate);
    // The knob is laid over the grid's right edge: a scroll bar beside it would take the
    // last day column's width from the 270-point month cells.
    new HVScroller(m_table);
    if (host.bottomBarContainer) {
        m_bottomBar = new HVDatePickerBottomBarView(host.bottomBarContainer);
        m_bottomBar->setGeometry(host.bottomBarContainer->rect());
        m_bottomBar->lower();
        m_bottomBar->show();
        host.bottomBarContainer->installEventFilter(this);
    }
    m_column->installEventFilter(this);
    m_container->show();
    m_top->show();
    m_table->show();
    rebuildHeader();
    layout();

    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, AppNotifications::HVRedrawDatePicker, nullptr, [this](const auto&) { refetch(); });
    center.addObserver(this, AppNotifications::ConsideredTasksChanged, nullptr, [this](const auto&) { refetch(); });
    center.addObserver(this, MainWindowNotifications::TimeIntervalChanged, nullptr,
                       [this](const auto&) { reloadVisibleTileViews(); });
    if (m_manager) {
        connect(m_manager, &HVDatePickerManager::redrawTrigger, this, [this] { showSnapshot(); });
        if (m_manager->snapshot()->generation() > 0)
            showSnapshot();
    }
    refetch();
    if (!m_manager)
        allowCloseOnce();
    else
        QTimer::singleShot(kAllowCloseLimitMs, this, [this] { allowCloseOnce(); });
}

void HVDatePickerViewController::allowCloseOnce()
{
    if (!m_allowClose)
        return;
    auto allow = std::move(m_allowClose);
    m_allowClose = nullptr;
    allow();
}

HVDatePickerViewController::~HVDatePickerViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_table)
        m_table->setDelegate(nullptr);
    delete m_table.data();
    delete m_top.data();
    delete m_container.data();
    delete m_bottomBar.data();
}

RowTableView* HVDatePickerViewController::tableView() const { return m_table.data(); }
HVDatePickerTopView* HVDatePickerViewController::topView() const { return m_top.data(); }
HVDatePickerContainerView* HVDatePickerViewController::containerView() const { return m_container.data(); }

void HVDatePickerViewController::refetch()
{
    if (m_manager)
        m_manager->refetch();
}

void HVDatePickerViewController::readRange()
{
    const bool all = m_manager ? m_manager->allSelectedInDatePicker() : false;
    m_delegate.setRange(HVUserDefaults2::generalStartDate(), HVUserDefaults2::generalEndDate(), all);
}

void HVDatePickerViewController::showSnapshot()
{
    if (!m_manager || !m_table)
        return;
    const std::shared_ptr<const DatePickerSnapshot> snapshot = m_manager->snapshot();
    const bool first = m_snapshotsShown == 0;
    m_logic.setEarliestDate(snapshot->earliestDate(), snapshot->latestDate());
    m_delegate.setSnapshot(snapshot);
    reloadData();
    ++m_snapshotsShown;
    if (first) {
        // The latest months are the ones of interest: the list opens at its end.
        m_table->scrollToPoint(QPoint(0, std::max(0, m_table->contentHeight() - m_table->viewport()->height())));
        allowCloseOnce();
    }
}

void HVDatePickerViewController::reloadData()
{
    if (!m_table)
        return;
    readRange();
    m_table->reloadData();
    if (m_top)
        m_top->setFirstRow(m_logic.numberOfRows() > 0 ? m_delegate.rowSettings(0) : MonthRowSettings(),
                           m_logic.numberOfRows() > 0);
}

void HVDatePickerViewController::reloadVisibleTileViews()
{
    if (!m_table)
        return;
    readRange();
    const bool all = m_manager ? m_manager->allSelectedInDatePicker() : false;
    for (QWidget* row : m_table->liveRowWidgets()) {
        for (auto* cell : row->findChildren<HVDatePickerTableCellView*>()) {
            CalendarMonthView* month = cell->monthView();
            month->setAllSelected(all);
            month->updateSelectionOverlays(HVUserDefaults2::generalStartDate(), HVUserDefaults2::generalEndDate());
            month->update();
        }
    }
}

void HVDatePickerViewController::rebuildHeader()
{
    m_logic.setFirstWeekday(HVCalendar::hvCalendar().firstWeekday());
    if (m_top)
        m_top->rebuild(QLocale(), m_logic.firstWeekday(), m_measurer);
}

void HVDatePickerViewController::layout()
{
    if (!m_column)
        return;
    const QRect r = m_column->rect();
    if (m_container)
        m_container->setGeometry(r);
    if (m_top)
        m_top->setGeometry(kListLeft, 0, r.width() - kListLeft, HVDatePickerTopView::kHeight);
    if (m_table)
        m_table->setGeometry(kListLeft, HVDatePickerTopView::kHeight, HVDatePickerTableCellView::kWidth,
                             std::max(0, r.height() - HVDatePickerTopView::kHeight));
}

bool HVDatePickerViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_column && event->type() == QEvent::Resize)
        layout();
    else if (watched == m_column && event->type() == QEvent::LocaleChange) {
        rebuildHeader();
        reloadData();
    } else if (m_bottomBar && watched == m_bottomBar->parentWidget() && event->type() == QEvent::Resize)
        m_bottomBar->setGeometry(m_bottomBar->parentWidget()->rect());
    return false;
}
