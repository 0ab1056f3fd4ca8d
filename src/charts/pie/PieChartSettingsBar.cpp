/*
 * Builds the row of controls for the pie chart and keeps it in step with the chart. Each control
 * starts from the chart's present value and passes the user's choice back through a chart method.
 * The settings button only asks the chart to toggle; the bar slides when the chart signals
 * showSettingsChanged. The handlers test m_chart first because the chart may be gone before the
 * bar.
 */
#include "charts/pie/PieChartSettingsBar.h"

#include "charts/display/HVToolbarSettingsButton.h"
#include "charts/pie/HVPieChart.h"

#include "controls/buttons/HVPopUpButton.h"

#include <QCheckBox>
#include <QHBoxLayout>

PieChartSettingsBar::PieChartSettingsBar(HVPieChart* chart, std::function<bool()> shiftHeld, QWidget* parent)
    : SlidingSettingsBar(QStringLiteral("PieChartSettingsBar"), QStringLiteral("pie"), std::move(shiftHeld), parent),
      m_chart(chart)
{
    QHBoxLayout* layout = itemsLayout();
    m_viewOption = new HVPopUpButton(QStringLiteral("PieChart"), items());
    // The order of the items matters: viewOption() is used as an index into them, and the picked
    // index goes back to viewOptionChanged().
    m_viewOption->addItems({QStringLiteral("hours and minutes"), QStringLiteral("decimal hours"),
                            QStringLiteral("percentage")});
    m_viewOption->awakeFromNib();
    if (chart)
        m_viewOption->selectItemAtIndex(int(chart->viewOption()));
    layout->addWidget(m_viewOption);
    m_fullName = new QCheckBox(tr("full task name"), items());
    m_fullName->setChecked(chart && chart->showFullTaskName());
    layout->addWidget(m_fullName);
    m_legend = new QCheckBox(tr("show legend"), items());
    // The chart stores the opposite (hideLegend), so the value is negated; without a chart the box
    // starts checked.
    m_legend->setChecked(!chart || !chart->hideLegend());
    layout->addWidget(m_legend);
    m_rounding = new QCheckBox(tr("rounded"), items());
    m_rounding->setAccessibleName(tr("Use rounding"));
    m_rounding->setChecked(!chart || !chart->dontUseRounding());
    m_rounding->hide();
    layout->addWidget(m_rounding);
    // The bar starts at its end position, 1.0 shown or 0.0 hidden, without a slide.
    setOffset(chart && chart->showSettings() ? 1.0 : 0.0);

    connect(settingsButton(), &QAbstractButton::clicked, this, [this] {
        if (m_chart)
            m_chart->toggleSettings();
    });
    connect(m_viewOption, &HVPopUpButton::itemSelected, this, [this](int index) {
        if (m_chart)
            m_chart->viewOptionChanged(index);
    });
    // clicked, unlike toggled, is not emitted by setChecked(), so setting a box from code does not
    // report back to the chart.
    connect(m_fullName, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_chart)
            m_chart->showFullTaskNameClicked(checked);
    });
    connect(m_legend, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_chart)
            m_chart->showLegendClicked(checked);
    });
    connect(m_rounding, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_chart)
            m_chart->useRoundingClicked(checked);
    });
    if (chart) {
        connect(chart, &HVPieChart::showSettingsChanged, this, [this](bool shown) {
            // The rounding box is settled before the slide starts, so the row does not change its
            // make-up halfway.
            followData();
            slideTo(shown ? 1.0 : 0.0);
        });
        connect(chart, &HVPieChart::dataApplied, this, [this] { followData(); });
    }
    followData();
    place();
}

// The rounding box shows while the bar is shown and the data hold rounded times (switching
// it off keeps it: the data still hold them).
void PieChartSettingsBar::followData()
{
    const bool rounded = m_chart && m_chart->hasRoundedTimes();
    // With the chart gone, rounded is false and the second test is not reached, so the null
    // pointer is not used.
    m_rounding->setVisible(rounded && m_chart->showSettings());
    place();
}
