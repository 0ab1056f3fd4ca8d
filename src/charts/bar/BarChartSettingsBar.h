// The bar chart's settings bar in the main window's title bar: the period pop-up, the
// highlight pop-up (daily columns only) and the rounding check box (data with rounded
// times only), with the settings button beside them; it slides in and out as every chart's
// settings bar does (SlidingSettingsBar). The chart stores the choices; the bar shows them.
// Main thread only.
#pragma once

#include "charts/display/SlidingSettingsBar.h"

#include <QPointer>

class HVBarChart;
class HVPopUpButton;
class QCheckBox;

class BarChartSettingsBar : public SlidingSettingsBar
{
    Q_OBJECT
public:
    BarChartSettingsBar(HVBarChart* chart, std::function<bool()> shiftHeld, QWidget* parent = nullptr);

    HVPopUpButton* periodPopUp() const { return m_period; }
    HVPopUpButton* highlightPopUp() const { return m_highlight; }
    QCheckBox* roundingCheckBox() const { return m_rounding; }

    // Whether the highlight pop-up is unfolded (daily columns).
    bool highlightShown() const { return m_highlightShown; }

private:
    void setHighlightShown(bool shown, bool delayed);
    void followData();

    QPointer<HVBarChart> m_chart;
    HVPopUpButton* m_period = nullptr;
    HVPopUpButton* m_highlight = nullptr;
    QCheckBox* m_rounding = nullptr;
    bool m_highlightShown = true;
};
