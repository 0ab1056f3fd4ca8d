/*
 * Builds the row of controls for the bar chart and keeps it in step with the chart. User choices
 * go straight to the chart, which stores them and redraws or fetches; the chart's signals come
 * back through followData(), which sets the rounding box from the current data and defaults. The
 * chart is held weakly, so each handler checks it before use.
 */
#include "charts/bar/BarChartSettingsBar.h"

#include "charts/bar/HVBarChart.h"
#include "charts/display/HVToolbarSettingsButton.h"

#include "charts/data/ChartSettings.h"
#include "controls/buttons/HVPopUpButton.h"
#include "platform/Scheduler.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace {
const QString kUnfoldHighlight = QStringLiteral("unfoldHighlight");
} // namespace

BarChartSettingsBar::BarChartSettingsBar(HVBarChart* chart, std::function<bool()> shiftHeld, QWidget* parent)
    : SlidingSettingsBar(QStringLiteral("BarChartSettingsBar"), QStringLiteral("bar"), std::move(shiftHeld), parent),
      m_chart(chart)
{
    QHBoxLayout* layout = itemsLayout();
    m_period = new HVPopUpButton(QStringLiteral("VerticalBarChart"), items());
    m_period->addItems({QStringLiteral("daily"), QStringLiteral("weekly"), QStringLiteral("monthly"),
                        QStringLiteral("yearly")});
    m_period->awakeFromNib();
    layout->addWidget(m_period);
    m_highlight = new HVPopUpButton(QStringLiteral("VerticalBarChartHighlight"), items());
    m_highlight->addItems({QStringLiteral("no highlight"), QStringLiteral("highlight weeks"),
                           QStringLiteral("highlight weekends")});
    m_highlight->awakeFromNib();
    layout->addWidget(m_highlight);
    m_rounding = new QCheckBox(tr("rounded"), items());
    m_rounding->setAccessibleName(tr("Use rounding"));
    m_rounding->setChecked(!ChartSettings::barChartDontUseRounding());
    m_rounding->hide();
    layout->addWidget(m_rounding);

    // m_highlightShown starts true, so for daily columns this call returns at once, and for other
    // periods it hides the pop-up without a delay.
    setHighlightShown(ChartSettings::barChartMeasuringPeriod() == ChartPeriod::Daily, false);
    setOffset(chart && chart->showSettings() ? 1.0 : 0.0);

    connect(settingsButton(), &QAbstractButton::clicked, this, [this] {
        if (m_chart)
            m_chart->toggleSettings();
    });
    connect(m_period, &HVPopUpButton::itemSelected, this, [this](int index) {
        // Index 0 is "daily", the first item added above; the item order must match the titles the
        // chart stores by index.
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

void BarChartSettingsBar::setHighlightShown(bool shown, bool delayed)
{
    // A pending unfold is cancelled first: switching to daily and, within 0.4 seconds, to weekly
    // would otherwise show the pop-up under weekly columns.
    Scheduler::shared().cancel(this, kUnfoldHighlight);
    if (!shown) {
        m_highlightShown = false;
        m_highlight->hide();
        place();
        return;
    }
    if (m_highlightShown)
        return;
    // Set before the delayed unfold has run, so a second request for daily columns does not start
    // over; highlightShown() is therefore true up to 0.4 seconds before the pop-up appears.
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
    // The data are asked for anew on each call, as the chart may have none yet or may have
    // replaced them.
    const bool rounded = m_chart && m_chart->data() && m_chart->data()->hasRoundedTimes;
    m_rounding->setVisible(rounded && m_chart->showSettings());
    m_rounding->setChecked(!ChartSettings::barChartDontUseRounding());
    place();
}
