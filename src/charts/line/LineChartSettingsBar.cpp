/*
 * Builds the line chart's settings controls and keeps them in step with the chart. A user's click
 * or committed text goes to the chart, which owns the settings; the bar then reads the chart back
 * to decide what to show. Signals from the chart drive the other direction: a toggled panel slides
 * the bar, and newly applied data decides whether the rounding box appears. The chart is held
 * weakly, so the handlers check it before use.
 */
#include "charts/line/LineChartSettingsBar.h"

#include "charts/display/HVToolbarSettingsButton.h"
#include "charts/line/HVLineChart.h"

#include "charts/data/ChartSettings.h"
#include "controls/buttons/HVPopUpButton.h"
#include "platform/Feedback.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {
const QString kFadeInCustom = QStringLiteral("fadeInCustomAveragePeriod");
constexpr double kFadeInDelay = 0.75;
} // namespace

LineChartSettingsBar::LineChartSettingsBar(HVLineChart* chart, std::function<bool()> shiftHeld, QWidget* parent)
    : SlidingSettingsBar(QStringLiteral("LineChartSettingsBar"), QStringLiteral("line"), std::move(shiftHeld), parent),
      m_chart(chart)
{
    QHBoxLayout* layout = itemsLayout();
    m_average = new HVPopUpButton(QStringLiteral("LineChart"), items());
    m_average->addItems({tr("none"), tr("7 days"), tr("30 days"), tr("custom")});
    m_average->awakeFromNib();
    layout->addWidget(m_average);
    m_custom = new QLineEdit(items());
    m_custom->setObjectName(QStringLiteral("customAveragePeriod"));
    m_custom->setAccessibleName(tr("Days of the custom average"));
    m_custom->setFixedWidth(44);
    m_custom->setAlignment(Qt::AlignRight);
    layout->addWidget(m_custom);
    m_fill = new QCheckBox(tr("fill"), items());
    m_fill->setAccessibleName(tr("Fill the daily line"));
    layout->addWidget(m_fill);
    m_fillAverage = new QCheckBox(tr("fill average"), items());
    m_fillAverage->setAccessibleName(tr("Fill the average line"));
    layout->addWidget(m_fillAverage);
    m_rounding = new QCheckBox(tr("rounded"), items());
    m_rounding->setAccessibleName(tr("Use rounding"));
    // Starts hidden because its visibility depends on the data; followData decides it at the end
    // of the constructor and after later results.
    m_rounding->hide();
    layout->addWidget(m_rounding);

    if (chart) {
        m_fill->setChecked(!chart->noFill());
        m_fillAverage->setChecked(chart->fillAverage());
        m_rounding->setChecked(!chart->dontUseRounding());
        setOffset(chart->showSettings() ? 1.0 : 0.0);
        // The stored period, whatever item the pop-up found for it.
        m_custom->setText(QString::number(chart->averagePeriod()));
    }
    // The opening state is set directly, without the delayed appearance: item 3 is the custom one,
    // and items above 0 have an average to fill.
    m_customWanted = m_average->indexOfSelectedItem() == 3;
    m_custom->setVisible(m_customWanted);
    m_fillAverage->setVisible(m_average->indexOfSelectedItem() > 0);

    connect(settingsButton(), &QAbstractButton::clicked, this, [this] {
        if (m_chart)
            m_chart->toggleSettings();
    });
    connect(m_average, &HVPopUpButton::itemSelected, this, [this](int index) {
        if (!m_chart)
            return;
        m_chart->movingAverageIntervalChanged(index);
        followPeriod(true);
    });
    connect(m_custom, &QLineEdit::editingFinished, this, [this] { commitCustomField(); });
    // The boxes are wired to clicked, which Qt does not emit for setChecked, so updating a box
    // from code does not write the setting again.
    connect(m_fill, &QCheckBox::clicked, this, [this](bool on) {
        if (m_chart)
            m_chart->fillClicked(on);
    });
    connect(m_fillAverage, &QCheckBox::clicked, this, [this](bool on) {
        if (m_chart)
            m_chart->fillAverageClicked(on);
    });
    connect(m_rounding, &QCheckBox::clicked, this, [this](bool on) {
        if (m_chart)
            m_chart->useRoundingClicked(on);
    });
    if (chart) {
        connect(chart, &HVLineChart::showSettingsChanged, this, [this](bool shown) {
            // The rounding box's visibility also depends on the panel being open, so it is settled
            // before the slide starts.
            followData();
            slideTo(shown ? 1.0 : 0.0);
        });
        connect(chart, &HVLineChart::dataApplied, this, [this] { followData(); });
    }
    followData();
    place();
}

void LineChartSettingsBar::commitCustomField()
{
    if (!m_chart)
        return;
    if (!m_chart->customAveragePeriodChanged(m_custom->text())) {
        Feedback::shared().playRefusalSound();
        // With the custom item chosen the field returns to the period in use; otherwise that
        // period belongs to another item, so the stored custom one is shown.
        m_custom->setText(QString::number(m_chart->popUpIndex() == 3
                                              ? m_chart->averagePeriod()
                                              : UserDefaults::standard().integerForKey(LineChartKeys::CustomAveragePeriod)));
        return;
    }
    followPeriod(false);
}

// The custom field and the fill-average box follow the chosen item.
void LineChartSettingsBar::followPeriod(bool animated)
{
    const int index = m_chart ? m_chart->popUpIndex() : 0;
    // Drops a pending appearance first: choosing custom and then 7 days within 0.75 s would
    // otherwise bring the field back after it was hidden.
    Scheduler::shared().cancel(this, kFadeInCustom);
    m_customWanted = index == 3;
    if (m_customWanted) {
        m_custom->setText(QString::number(m_chart->averagePeriod()));
        // A field already on screen is not delayed again, and a committed text (animated false)
        // shows it at once.
        if (animated && !m_custom->isVisible()) {
            Scheduler::shared().scheduleAfter(this, kFadeInCustom, kFadeInDelay, [this] {
                m_custom->show();
                place();
            });
        } else {
            m_custom->show();
        }
    } else {
        m_custom->hide();
    }
    m_fillAverage->setVisible(index > 0);
    place();
}

void LineChartSettingsBar::followData()
{
    // Without a chart or a first result this is false, so the box stays hidden until data with
    // rounded times arrives.
    const bool rounded = m_chart && m_chart->data() && m_chart->data()->hasRoundedTimes;
    m_rounding->setVisible(rounded && m_chart->showSettings());
    m_rounding->setChecked(!ChartSettings::lineChartDontUseRounding());
    place();
}
