#include "charts/bar/BarChartSettingsBar.h"

#include "charts/bar/HVBarChart.h"
#include "charts/display/HVToolbarSettingsButton.h"

#include "charts/data/ChartSettings.h"
#include "controls/buttons/HVPopUpButton.h"
#include "platform/Scheduler.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVariantAnimation>

namespace {
const QString kUnfoldHighlight = QStringLiteral("unfoldHighlight");
} // namespace

BarChartSettingsBar::BarChartSettingsBar(HVBarChart* chart, std::function<bool()> shiftHeld, QWidget* parent)
    : QWidget(parent), m_chart(chart), m_shiftHeld(std::move(shiftHeld))
{
    setObjectName(QStringLiteral("BarChartSettingsBar"));
    m_items = new QWidget(this);
    auto* layout = new QHBoxLayout(m_items);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_period = new HVPopUpButton(QStringLiteral("VerticalBarChart"), m_items);
    m_period->addItems({QStringLiteral("daily"), QStringLiteral("weekly"), QStringLiteral("monthly"),
                        QStringLiteral("yearly")});
    m_period->awakeFromNib();
    layout->addWidget(m_period);
    m_highlight = new HVPopUpButton(QStringLiteral("VerticalBarChartHighlight"), m_items);
    m_highlight->addItems({QStringLiteral("no highlight"), QStringLiteral("highlight weeks"),
                           QStringLiteral("highlight weekends")});
    m_highlight->awakeFromNib();
    layout->addWidget(m_highlight);
    m_rounding = new QCheckBox(tr("rounded"), m_items);
    m_rounding->setAccessibleName(tr("Use rounding"));
    m_rounding->setChecked(!ChartSettings::barChartDontUseRounding());
    m_rounding->hide();
    layout->addWidget(m_rounding);
    m_button = new HVToolbarSettingsButton(QStringLiteral("bar"), this);
    m_items->installEventFilter(this);

    setHighlightShown(ChartSettings::barChartMeasuringPeriod() == ChartPeriod::Daily, false);
    m_offset = chart && chart->showSettings() ? 1.0 : 0.0;

    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (m_chart)
            m_chart->toggleSettings();
    });
    connect(m_period, &HVPopUpButton::itemSelected, this, [this](int index) {
        setHighlightShown(index == 0, true);
        if (m_chart)
            m_chart->measuringPeriodChanged(index);
    });
    connect(m_highlight, &HVPopUpButton::itemSelected, this, [this](int index) {
        if (m_chart)
            m_chart->backgroundHighlightChanged(index);
    });
    connect(m_rounding, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_chart)
            m_chart->useRoundingClicked(checked);
    });
    if (chart) {
        connect(chart, &HVBarChart::showSettingsChanged, this, [this](bool shown) {
            followData();
            slideTo(shown ? 1.0 : 0.0);
        });
        connect(chart, &HVBarChart::dataApplied, this, [this] { followData(); });
    }
    followData();
    place();
}

BarChartSettingsBar::~BarChartSettingsBar()
{
    Scheduler::shared().cancelAll(this);
    if (m_slide)
        m_slide->stop();
}

double BarChartSettingsBar::buttonLeft(double offset, double itemsWidth, double leading)
{
    return 1.0 + offset * (leading + itemsWidth + kGap - 1.0);
}

double BarChartSettingsBar::itemsLeft(double offset, double itemsWidth, double leading)
{
    return buttonLeft(offset, itemsWidth, leading) - kGap - itemsWidth;
}

double BarChartSettingsBar::itemsWidth() const
{
    return m_items->sizeHint().width();
}

QSize BarChartSettingsBar::sizeHint() const
{
    return {int(kLeading + itemsWidth() + kGap + m_button->width() + 2), 24};
}

bool BarChartSettingsBar::isSliding() const
{
    return m_slide && m_slide->state() == QAbstractAnimation::Running;
}

void BarChartSettingsBar::slideTo(double target)
{
    if (m_slide)
        m_slide->stop();
    const bool slow = m_shiftHeld && m_shiftHeld();
    m_lastSlideDuration = slow ? 2.0 : 0.2;
    auto* slide = new QVariantAnimation(this);
    slide->setStartValue(m_offset);
    slide->setEndValue(target);
    slide->setDuration(int(m_lastSlideDuration * 1000));
    slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { showOffset(v.toDouble()); });
    m_slide = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void BarChartSettingsBar::showOffset(double offset)
{
    m_offset = offset;
    place();
}

void BarChartSettingsBar::finishAnimations()
{
    if (m_slide) {
        const double end = m_slide->endValue().toDouble();
        m_slide->stop();
        m_offset = end;
    }
    m_period->finishAnimations();
    m_highlight->finishAnimations();
    place();
}

void BarChartSettingsBar::setHighlightShown(bool shown, bool delayed)
{
    Scheduler::shared().cancel(this, kUnfoldHighlight);
    if (!shown) {
        m_highlightShown = false;
        m_highlight->hide();
        place();
        return;
    }
    if (m_highlightShown)
        return;
    m_highlightShown = true;
    const auto unfold = [this] {
        m_highlight->show();
        place();
    };
    if (delayed)
        Scheduler::shared().scheduleAfter(this, kUnfoldHighlight, 0.4, unfold);
    else
        unfold();
}

// The rounding box shows while the bar is shown and the data hold rounded times.
void BarChartSettingsBar::followData()
{
    const bool rounded = m_chart && m_chart->data() && m_chart->data()->hasRoundedTimes;
    m_rounding->setVisible(rounded && m_chart->showSettings());
    m_rounding->setChecked(!ChartSettings::barChartDontUseRounding());
    place();
}

void BarChartSettingsBar::place()
{
    m_items->adjustSize();
    const double w = itemsWidth();
    const int h = height();
    m_items->setGeometry(int(std::round(itemsLeft(m_offset, w, kLeading))), std::max(0, (h - 21) / 2), int(w), 21);
    m_items->setVisible(m_offset > 0.0);
    m_button->move(int(std::round(buttonLeft(m_offset, w, kLeading))), std::max(0, (h - m_button->height()) / 2));
}

bool BarChartSettingsBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_items && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void BarChartSettingsBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}
