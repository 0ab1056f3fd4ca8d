// The pie chart's settings bar in the main window's title bar: the view option pop-up,
// the "full task name" and "show legend" check boxes and the rounding check box (data with
// rounded times only), with the settings button beside them; it slides in and out as every
// chart's settings bar does (SlidingSettingsBar). The chart stores the choices; the bar
// shows them. Main thread only.
#pragma once

#include "charts/display/SlidingSettingsBar.h"

#include <QPointer>

class HVPieChart;
class HVPopUpButton;
class QCheckBox;

class PieChartSettingsBar : public SlidingSettingsBar
{
    Q_OBJECT
public:
    PieChartSettingsBar(HVPieChart* chart, std::function<bool()> shiftHeld, QWidget* parent = nullptr);

    HVPopUpButton* viewOptionPopUp() const { return m_viewOption; }
    QCheckBox* fullTaskNameCheckBox() const { return m_fullName; }
    QCheckBox* showLegendCheckBox() const { return m_legend; }
    QCheckBox* roundingCheckBox() const { return m_rounding; }

private:
    void followData();

    QPointer<HVPieChart> m_chart;
    HVPopUpButton* m_viewOption = nullptr;
    QCheckBox* m_fullName = nullptr;
    QCheckBox* m_legend = nullptr;
    QCheckBox* m_rounding = nullptr;
};
